// The receipt: its text line by line, and its printing (to PDF files read back with pdftotext).
#include "Db.h"
#include "Prompt.h"
#include "Receipt.h"
#include "Sysinfo.h"
#include "TillTestSupport.h"
#include "UnitGL.h"

#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using korva::test::pdfText;
using korva::test::ScriptedPrompter;
using korva::test::squeezed;
using korva::test::Store;

namespace {

// Inserts one order row into con with czy fixed to 小王, which every expected receipt prints as its
// operator line; mbername is left empty, so any member shown must come from mber through mberid.
void addOrder(Store& s, const QString& conid, int st, const QString& mberid, double ysje, double ssje, double xj,
              double yl, double cz, const QString& time)
{
    s.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
           "VALUES (:id, :xj, :yl, :cz, :m, '', '小王', :t, :ys, :ss, :st)",
           {{":id", conid}, {":xj", xj}, {":yl", yl}, {":cz", cz}, {":m", mberid}, {":t", time}, {":ys", ysje},
            {":ss", ssje}, {":st", st}});
}

// Inserts one line into xiangxi. spid, zk, hyj, st and the time are the same for every line, so
// only name, quantity, price and amount vary between the receipts' goods rows.
void addLine(Store& s, const QString& conid, const QString& spmc, double sl, double dj, double je)
{
    s.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) "
           "VALUES (:id, 'X', :mc, :dj, :sl, 100, 0, :je, 1, '小王', '2026-03-01 10:00:00')",
           {{":id", conid}, {":mc", spmc}, {":dj", dj}, {":sl", sl}, {":je", je}});
}

// The receipt text uses CRLF line ends, so the expected texts are joined the same way.
QString lines(const QStringList& l) { return l.join("\r\n"); }

} // namespace

class TestReceipt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the serial, the top and bottom texts, xbj and the full expected text. The
    // rows share one layout: the top text's lines, the order head, a name line and a figures line
    // per goods line, the totals, a blank line, the bottom text, then one "-" and CRLF per unit of
    // xbj. With xbj 2 the tail is "谢谢惠顾-", "-", "".
    void text_data()
    {
        QTest::addColumn<QString>("conid");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("bottom");
        QTest::addColumn<int>("xbj");
        QTest::addColumn<QString>("expected");

        QTest::newRow("member, discount, two-line top")
            << "A1" << "欢迎光临\r\n本店地址" << "谢谢惠顾" << 2
            << lines({"欢迎光临", "本店地址", "*****************************", "流水单号：A1", "操作员：小王",
                      "日期时间：2026-03-01 10:15:30", "*****************************", "商品名称   数量  单价  金额",
                      "牛肉干", "           2.00 12.50 25.00", "称重苹果", "           0.35  6.00  2.10",
                      "牛肉干", "           5.00 25.00 125.00", "*****************************", "会员卡号：M1",
                      "会员积分：37", "实收金额：140.00", "应收金额：152.10", "打折比率：92.04%", "优惠金额：12.10",
                      "找零金额：10.00", "", "谢谢惠顾-", "-", ""});
        // A midnight time prints the date alone. An empty top still gives one empty line, and xbj
        // 3 with an empty bottom leaves three lines of "-".
        QTest::newRow("no member, midnight, empty texts, empty bottom")
            << "A2" << "" << "" << 3
            << lines({"", "*****************************", "流水单号：A2", "操作员：小王", "日期时间：2026-03-02",
                      "*****************************", "商品名称   数量  单价  金额", "可乐", "           1.00  3.00  3.00",
                      "*****************************", "实收金额：3.00", "应收金额：3.00", "打折比率：100.00%",
                      "优惠金额：0.00", "找零金额：0.00", "", "-", "-", "-", ""});
        // GONE has no mber row, but its id still prints, with 0 points. An order without lines
        // goes from the column heads straight to the closing stars. A bottom ending in CRLF adds
        // one empty line, and xbj 0 adds nothing more.
        QTest::newRow("member deleted, nothing due, no lines")
            << "A3" << "顶部" << "底部\r\n" << 0
            << lines({"顶部", "*****************************", "流水单号：A3", "操作员：小王", "日期时间：2026-03-03 08:00:01",
                      "*****************************", "商品名称   数量  单价  金额", "*****************************",
                      "会员卡号：GONE", "会员积分：0", "实收金额：0.00", "应收金额：0.00", "打折比率：100.00%",
                      "优惠金额：0.00", "找零金额：0.00", "", "底部", ""});
        // Money in whole cents, half up on the decimal value, as it was charged.
        QTest::newRow("a line of half a cent, charged in whole cents")
            << "A4" << "" << "" << 0
            << lines({"", "*****************************", "流水单号：A4", "操作员：小王", "日期时间：2026-03-04 09:00:00",
                      "*****************************", "商品名称   数量  单价  金额", "铅笔", "           1.00  2.68  2.68",
                      "*****************************", "实收金额：2.68", "应收金额：2.68", "打折比率：100.00%",
                      "优惠金额：0.00", "找零金额：0.00", "", ""});
        // The line's je of 5.225 prints as 5.23 while its price prints as 5.50. The 10 paid in
        // cash less 5.23 leaves 4.77 change.
        QTest::newRow("a head holding half a cent")
            << "A5" << "" << "" << 0
            << lines({"", "*****************************", "流水单号：A5", "操作员：小王", "日期时间：2026-03-05 09:00:00",
                      "*****************************", "商品名称   数量  单价  金额", "橙汁", "           1.00  5.50  5.23",
                      "*****************************", "实收金额：5.23", "应收金额：5.23", "打折比率：100.00%",
                      "优惠金额：0.00", "找零金额：4.77", "", ""});
    }
    void text()
    {
        QFETCH(QString, conid);
        QFETCH(QString, top);
        QFETCH(QString, bottom);
        QFETCH(int, xbj);
        QFETCH(QString, expected);
        // Every row builds all five orders in a fresh store and reads back only the one named by
        // conid.
        Store store;
        store.exec("INSERT INTO mber (id, mbername, jf) VALUES ('M1', '张三', 37)");
        addOrder(store, "A1", 1, "M1", 152.1, 140, 100, 50, 0, "2026-03-01 10:15:30");
        addLine(store, "A1", "牛肉干", 2, 12.5, 25);
        addLine(store, "A1", "称重苹果", 0.35, 6, 2.1);
        addLine(store, "A1", "牛肉干", 5, 25, 125);
        addOrder(store, "A2", 1, "", 3, 3, 1.1, 1.9, 0, "2026-03-02 00:00:00"); // pays 3 to the cent
        addLine(store, "A2", "可乐", 1, 3, 3);
        addOrder(store, "A3", 1, "GONE", 0, 0, 0, 0, 0, "2026-03-03 08:00:01");
        // A4 stores 2.675 both as ysje and as the line. The double nearest 2.675 lies just below
        // it, so rounding the binary value would print 2.67 instead of the expected 2.68.
        addOrder(store, "A4", 1, "", 2.675, 2.68, 0, 2.68, 0, "2026-03-04 09:00:00");
        addLine(store, "A4", "铅笔", 1, 2.675, 2.675);
        addOrder(store, "A5", 1, "", 5.225, 5.225, 10, 0, 0, "2026-03-05 09:00:00");
        addLine(store, "A5", "橙汁", 1, 5.5, 5.225);
        // The result may hold no text at all, so it is checked before being dereferenced.
        const auto t = receiptText(store.db(), conid, top, bottom, xbj);
        QVERIFY(t);
        QCOMPARE(*t, expected);
    }

    // Only an order with st 1 gives a receipt. A held order with st 0, an unknown serial and a
    // serial full of quote characters must each yield no text.
    void onlySettledOrders()
    {
        Store store;
        addOrder(store, "H1", 0, "", 3, 3, 0, 0, 0, "2026-03-02 10:00:00");
        QVERIFY(!receiptText(store.db(), "H1", "", "", 0));
        QVERIFY(!receiptText(store.db(), "NONE", "", "", 0));
        QVERIFY(!receiptText(store.db(), "x' OR '1'='1", "", "", 0));
    }

    // PrintXp with a count of 3 must write three PDF files and show no prompt. Each file, read
    // back through pdftotext and squeezed, must match what receiptText builds from the stored top
    // and bottom texts with xbj 1.
    void printsToPdf()
    {
        Store store;
        addOrder(store, "P1", 1, "", 25, 25, 30, 0, 0, "2026-03-01 10:15:30");
        addLine(store, "P1", "牛肉干", 1, 25, 25);
        SetLocalSysinfo("printer", "小票机");
        SetSysinfo("dingbu", "欢迎光临");
        SetSysinfo("dibu", "谢谢惠顾");
        // Xbj is a global, set to match the xbj of 1 passed to receiptText below.
        Xbj = 1;
        QTemporaryDir dir;
        // Sending the PDFs to a temporary directory means receiptPdfFiles counts only this test's
        // files. The path is reset to empty at the end.
        setReceiptPdfDir(dir.path());
        ScriptedPrompter prompts;
        QVERIFY(PrintXp("P1", 3));
        QVERIFY(prompts.shown.isEmpty());
        const QStringList files = receiptPdfFiles();
        QCOMPARE(files.size(), 3);
        const auto expected = receiptText(store.db(), "P1", "欢迎光临", "谢谢惠顾", 1);
        for (const QString& f : files) {
            const auto text = pdfText(f);
            QVERIFY(text);
            QCOMPARE(*text, squeezed(*expected));
        }
        // A held order or an unknown serial prints nothing and says nothing.
        QVERIFY(!PrintXp("NONE"));
        // Still three: the failed call wrote no file.
        QCOMPARE(receiptPdfFiles().size(), 3);
        QVERIFY(prompts.shown.isEmpty());
        setReceiptPdfDir(QString());
    }

    // An empty printer setting makes PrintXp fail even though three copies were asked for. It
    // shows exactly one prompt, with no icon and the caption 提示, and writes no PDF.
    void noPrinterSaidOnce()
    {
        Store store;
        addOrder(store, "P1", 1, "", 25, 25, 30, 0, 0, "2026-03-01 10:15:30");
        SetLocalSysinfo("printer", "");
        QTemporaryDir dir;
        setReceiptPdfDir(dir.path());
        ScriptedPrompter prompts;
        QVERIFY(!PrintXp("P1", 3));
        QCOMPARE(prompts.texts(), QStringList{"没有设置打印机！"});
        QCOMPARE(prompts.shown.first().icon, MsgIcon::None);
        QCOMPARE(prompts.shown.first().caption, QString("提示"));
        QVERIFY(receiptPdfFiles().isEmpty());
        setReceiptPdfDir(QString());
    }

    // A printer name that does not exist makes PrintXp fail with a single warning that quotes the
    // name.
    void printerErrorIsReported()
    {
        Store store;
        addOrder(store, "P1", 1, "", 25, 25, 30, 0, 0, "2026-03-01 10:15:30");
        SetLocalSysinfo("printer", "没有这台打印机");
        ScriptedPrompter prompts;
        QVERIFY(!PrintXp("P1", 2));
        QCOMPARE(prompts.texts(), QStringList{"打印小票失败：找不到打印机“没有这台打印机”。"});
        QCOMPARE(prompts.shown.first().icon, MsgIcon::Warn);
    }
};

QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
