/*
 * Builds a settled order's receipt as CR LF text from its head in con, its lines in xiangxi and
 * the member's points, and prints it. PrintXp reads the printer name and the store's top and
 * bottom texts. It then builds the text once and prints each copy as its own document through
 * printDocument, stopping at the first failure. setReceiptPdfDir switches printDocument to
 * numbered PDF files and records each path in g_pdfFiles until the next call resets them.
 */
#include "Receipt.h"
#include "Checkout.h"
#include "Db.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Sysinfo.h"
#include "UnitGL.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

namespace korva {

namespace {

// Shared by printDocument and setReceiptPdfDir: an empty dir means printing on the named printer.
QString g_pdfDir;
QStringList g_pdfFiles;

const QString kCrLf = QStringLiteral("\r\n");
const QString kStars = QStringLiteral("*****************************");

// "%4f" / "%5f": two decimals, right-aligned in at least `width` columns.
QString column(double v, int width) { return moneyText(v).rightJustified(width, QLatin1Char(' ')); }
// Money columns in whole cents, as the amount charged below them.
QString moneyColumn(double v, int width) { return column(roundCents(v), width); }

QFont receiptFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                   QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("monospace")});
    // The typewriter hint and the fixed-width families keep the receipt's space-padded columns in
    // line.
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(9);
    return f;
}

// One document with the text at the top-left corner. Empty: printed; else why not.
QString printDocument(const QString& printerName, const QString& text)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!g_pdfDir.isEmpty()) {
        // Files are numbered by how many were already written, so the third document since
        // setReceiptPdfDir is receipt-3.pdf. The path is recorded before painting begins.
        const QString path = QDir(g_pdfDir).filePath(QStringLiteral("receipt-%1.pdf").arg(g_pdfFiles.size() + 1));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        g_pdfFiles << path;
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
        // A printer name the system does not know is reported, and nothing is printed.
        if (info.isNull()) return QStringLiteral("找不到打印机“%1”。").arg(printerName);
        printer.setPrinterName(printerName);
        if (!printer.isValid()) return QStringLiteral("打印机“%1”不可用。").arg(printerName);
    }
    printer.setDocName(QStringLiteral("小票"));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return QStringLiteral("无法在打印机“%1”上开始打印。").arg(printerName);
    painter.setFont(receiptFont());
    QString plain = text;
    // drawText breaks lines at a newline, so the text's CR LF endings become plain newlines.
    plain.replace(kCrLf, QStringLiteral("\n"));
    const QRect page = painter.viewport();
    painter.drawText(QRect(0, 0, page.width(), page.height()), Qt::AlignLeft | Qt::AlignTop, plain);
    if (!painter.end()) return QStringLiteral("打印机“%1”未能完成打印。").arg(printerName);
    return {};
}

} // namespace

std::optional<QString> receiptText(const QSqlDatabase& db, const QString& lsdh, const QString& top,
                                   const QString& bottom, int xbj)
{
    // st <> 0 admits only settled heads, so a held order gives nullopt.
    QSqlQuery head = sqlExec(db,
                             "SELECT ssje, ysje, xjfk, ylfk, czfk, czy, mberid, createtime FROM con "
                             "WHERE conid = :id AND st <> 0",
                             {{":id", lsdh}});
    if (!head.next()) return std::nullopt;
    // Every amount in whole cents: what was charged, the lines' sum beside it, the change.
    const double ssje = roundCents(head.value(0).toDouble());
    const double ysje = roundCents(head.value(1).toDouble());
    // The change is worked out by changeOf from the sum of the three payment columns against the
    // amount charged.
    const double change = changeOf(head.value(2).toDouble() + head.value(3).toDouble() + head.value(4).toDouble(), ssje);
    const QString czy = head.value(5).toString();
    const QString mberid = head.value(6).toString();
    const QString createtime = head.value(7).toString();
    head.finish();

    qint64 points = 0;
    if (!mberid.isEmpty()) {
        const QVariant jf = sqlValue(db, "SELECT jf FROM mber WHERE id = :id", {{":id", mberid}});
        // A card with no mber row leaves the points at 0.
        if (jf.isValid()) points = jf.toLongLong();
    }

    QString t;
    t += top + kCrLf;
    t += kStars + kCrLf;
    t += QStringLiteral("流水单号：") + lsdh + kCrLf;
    t += QStringLiteral("操作员：") + czy + kCrLf;
    t += QStringLiteral("日期时间：") + storedTimeText(createtime) + kCrLf;
    t += kStars + kCrLf;
    t += QStringLiteral("商品名称   数量  单价  金额") + kCrLf;
    // Lines come in the order they were written. Each takes two receipt lines: its name, then
    // quantity, price and amount padded under the header.
    QSqlQuery lines = sqlExec(db, "SELECT spmc, sl, dj, je FROM xiangxi WHERE conid = :id ORDER BY id", {{":id", lsdh}});
    while (lines.next()) {
        t += lines.value(0).toString() + kCrLf;
        // Example: quantity 1.5, price 8 and amount 12 give 11 spaces, then "1.50", " 8.00" and
        // "12.00". rightJustified does not cut a longer text.
        t += QString(11, QLatin1Char(' ')) + column(lines.value(1).toDouble(), 4) + QLatin1Char(' ')
             + moneyColumn(lines.value(2).toDouble(), 5) + QLatin1Char(' ') + moneyColumn(lines.value(3).toDouble(), 5) + kCrLf;
    }
    t += kStars + kCrLf;
    if (!mberid.isEmpty()) {
        t += QStringLiteral("会员卡号：") + mberid + kCrLf;
        t += QStringLiteral("会员积分：") + QString::number(points) + kCrLf;
    }
    t += QStringLiteral("实收金额：") + moneyText(ssje) + kCrLf;
    t += QStringLiteral("应收金额：") + moneyText(ysje) + kCrLf;
    // Nothing was due: no discount to speak of.
    t += QStringLiteral("打折比率：") + (ysje == 0 ? moneyText(100) : moneyText(ssje / ysje * 100)) + QStringLiteral("%") + kCrLf;
    // Example: ysje 20.00 and ssje 18.00 give a rate of 90.00 above and a saving of 2.00 here.
    t += QStringLiteral("优惠金额：") + moneyText(ysje - ssje) + kCrLf;
    t += QStringLiteral("找零金额：") + moneyText(change) + kCrLf + kCrLf;
    t += bottom;
    // Adds xbj lines of a single dash; a value of 0 or less adds none.
    for (int i = 0; i < xbj; ++i) t += QStringLiteral("-") + kCrLf;
    return t;
}

bool PrintXp(const QString& lsdh, int copies)
{
    // No copies asked: true, without reading settings or the database.
    if (copies <= 0) return true;
    try {
        // Read on every call and kept in the global PrinterName.
        PrinterName = GetLocalSysinfo("printer");
        const QString top = GetSysinfo("dingbu");
        const QString bottom = GetSysinfo("dibu");
        if (PrinterName.isEmpty()) {
            MsgPlain(QStringLiteral("没有设置打印机！"), nullptr, QStringLiteral("提示"));
            return false;
        }
        const auto text = receiptText(storeDb(), lsdh, top, bottom, Xbj);
        // No settled head: false, and the cashier sees no message.
        if (!text) return false;
        for (int i = 0; i < copies; ++i) {
            // The first failing copy ends the loop, so no later copy is tried.
            const QString err = printDocument(PrinterName, *text);
            if (!err.isEmpty()) {
                MsgWarn(QStringLiteral("打印小票失败：") + err, nullptr, QStringLiteral("提示"));
                return false;
            }
        }
        return true;
    } catch (const DbError& e) {
        showDbError(e);
        return false;
    }
}

void setReceiptPdfDir(const QString& dir)
{
    // Clearing the list restarts file numbering at receipt-1.pdf.
    g_pdfDir = dir;
    g_pdfFiles.clear();
}

QStringList receiptPdfFiles() { return g_pdfFiles; }

} // namespace korva
