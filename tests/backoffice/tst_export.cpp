// The list export: the workbook is read back by an independent reader (python3-openpyxl) and
// checked cell by cell, with its formats, the merged title, the file name rule and the failures.
#include "ListModel.h"
#include "TestSupport.h"
#include "backoffice/ExcelExport.h"
#include "backoffice/goods/UnitSpgl.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace korva;
using namespace korva::desk;

namespace {

// Reads the first sheet and prints what a user of the workbook would see: values with their type,
// number format, font size and boldness, the merged ranges, the column widths and the selection.
const char* kReader = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and c.number_format == 'General':
            continue
        cells[c.coordinate] = {
            'v': c.value, 't': type(c.value).__name__, 'fmt': c.number_format,
            'size': c.font.sz, 'bold': bool(c.font.b),
            'h': c.alignment.horizontal, 'vert': c.alignment.vertical}
widths = {k: d.width for k, d in ws.column_dimensions.items() if d.width}
sel = ws.sheet_view.selection[0].sqref if ws.sheet_view.selection else ''
print(json.dumps({'sheets': len(wb.worksheets), 'cells': cells,
                  'merged': [str(r) for r in ws.merged_cells.ranges],
                  'widths': widths, 'maxrow': ws.max_row, 'maxcol': ws.max_column,
                  'sel': str(sel)}))
)PY";

QJsonObject readBack(const QString& file)
{
    // Debian's own interpreter, where the distribution's openpyxl lives.
    const QString python = QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
    QProcess p;
    p.start(python, {"-c", kReader, file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "reader failed (is python3-openpyxl installed?):" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject cell(const QJsonObject& book, const QString& ref) { return book["cells"].toObject()[ref].toObject(); }

RowListModel* smallList()
{
    auto* m = new RowListModel({"商品编号", "商品名称", "售价", "条码", "备注"});
    m->setRows({
        ListRow{{"007", "可口可乐（大瓶装）", "2.5", "6920000000012345678", ""}, {}},
        ListRow{{"A-1", "Ball", "10", "0012", "有货"}, {}},
        ListRow{{"1e5", "=1+1", "-3", "000", " 空格 "}, {}},
    },
               {1, 2, 3});
    return m;
}

const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// The goods window on a store of `goods` goods (numbers G0000 ...), every goods listed.
struct GoodsWindow {
    TfrmSpgl w;
    explicit GoodsWindow(test::Store& s, int goods)
    {
        Transaction t(s.db());
        QSqlQuery q = sqlPrepare(s.db(), "insert into sp (id, spmc, sj) values (:id, :mc, 1)");
        for (int i = 0; i < goods; ++i) sqlRun(q, {{":id", QString::asprintf("G%04d", i)}, {":mc", QStringLiteral("商品%1").arg(i)}});
        t.commit();
        w.resize(1200, 700);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) qWarning("goods window not shown");
        w.listLb->setCurrentRow(0); // "所有类别"
        QTest::mouseClick(w.listLb->viewport(), Qt::LeftButton, {}, w.listLb->visualItemRect(w.listLb->item(0)).center());
    }
    void exportList() { w.btnSpExcel->click(); }
};

QString fileText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList folderFiles(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout();
    void pagedListInPages();
    void fileName_data();
    void fileName();
    void failures();
    void replaceQuestion_data();
    void replaceQuestion();
    void storeFilesRefused();
    void readFailure();
    void oneListing();
};

// The whole layout of a small list: title block, captions, every cell as text.
void TestExport::layout()
{
    QTemporaryDir dir;
    std::unique_ptr<RowListModel> m(smallList());
    const QString file = dir.filePath("goods.xlsx");
    const QString title = QStringLiteral("一个很长很长很长很长很长很长很长很长很长的标题，不会撑宽第一列");
    QCOMPARE(writeListWorkbook(*m, title, QString(), file, kNow), ExcelResult::Saved);
    const QJsonObject b = readBack(file);
    QVERIFY(!b.isEmpty());
    QCOMPARE(b["sheets"].toInt(), 1);

    // Row 1: the title merged over the five columns, bold 14, centred both ways; it is the selection.
    QCOMPARE(b["merged"].toArray(), QJsonArray({"A1:E1"}));
    QCOMPARE(cell(b, "A1")["v"].toString(), title);
    QCOMPARE(cell(b, "A1")["size"].toDouble(), 14.0);
    QVERIFY(cell(b, "A1")["bold"].toBool());
    QCOMPARE(cell(b, "A1")["h"].toString(), QString("center"));
    QCOMPARE(cell(b, "A1")["vert"].toString(), QString("center"));
    QCOMPARE(b["sel"].toString(), QString("A1:E1"));
    // Rows 2 and 3: the time and the (empty) subtitle in 14; row 4 empty.
    QCOMPARE(cell(b, "A2")["v"].toString(), QStringLiteral("生成时间:2026年03月04日  05:06:07"));
    QCOMPARE(cell(b, "A2")["size"].toDouble(), 14.0);
    QVERIFY(!cell(b, "A2")["bold"].toBool());
    QVERIFY(cell(b, "A3")["v"].isNull());
    for (const char* ref : {"A4", "B4", "C4", "D4", "E4"}) QVERIFY2(cell(b, ref).isEmpty(), ref);

    // Row 5: the captions in 10.
    const QStringList caps = m->captions();
    const QString cols = "ABCDE";
    for (int c = 0; c < 5; ++c) {
        const QJsonObject x = cell(b, cols[c] + QString("5"));
        QCOMPARE(x["v"].toString(), caps[c]);
        QCOMPARE(x["size"].toDouble(), 10.0);
    }
    // Rows 6..8: every cell text, exactly as the list shows it, in the text format "@".
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            const QString ref = cols[c] + QString::number(r + 6);
            const QJsonObject x = cell(b, ref);
            QCOMPARE(x["fmt"].toString(), QString("@"));
            QCOMPARE(x["size"].toDouble(), 10.0);
            const QString want = m->text(r, c);
            if (want.isEmpty()) {
                QVERIFY2(x["v"].isNull(), qPrintable(ref));
            } else {
                QCOMPARE(x["t"].toString(), QString("str"));
                QCOMPARE(x["v"].toString(), want);
            }
        }
    }
    QCOMPARE(b["maxrow"].toInt(), 8);
    QCOMPARE(b["maxcol"].toInt(), 5);

    // Widths follow the data: the bar code column is wider than the price column, and the long
    // title does not widen the first column.
    const QJsonObject w = b["widths"].toObject();
    QVERIFY(w["D"].toDouble() > w["C"].toDouble());
    QVERIFY(w["B"].toDouble() >= 18.0); // "可口可乐（大瓶装）": nine wide characters
    QVERIFY(w["A"].toDouble() < 15.0);
}

// A long list read in pages from the store: every row arrives, in order, and a list without rows
// gives the title block and the captions only.
void TestExport::pagedListInPages()
{
    test::Store s;
    {
        Transaction t(s.db());
        QSqlQuery q = sqlPrepare(s.db(), "insert into sp (id, spmc) values (:id, :mc)");
        for (int i = 0; i < 1000; ++i)
            sqlRun(q, {{":id", QString::asprintf("%06d", i)}, {":mc", QStringLiteral("商品%1").arg(i)}});
        t.commit();
    }
    PagedListModel m({"编号", "名称"}, "select rowid, id, spmc from sp where rowid in (%1)", [](const QSqlRecord& r) {
        return ListRow{{r.value(1).toString(), r.value(2).toString()}, {r.value(1), r.value(2)}};
    });
    m.setListing({"select rowid from sp order by id desc", {}});
    QVERIFY(m.rowCount() > 2 * PagedListModel::kPageSize);

    const QString file = QDir(s.dir()).filePath("all.xlsx");
    QCOMPARE(writeListWorkbook(m, "商品信息", QString(), file, kNow), ExcelResult::Saved);
    QJsonObject b = readBack(file);
    QCOMPARE(b["maxrow"].toInt(), 1005);
    QCOMPARE(cell(b, "A6")["v"].toString(), QString("000999"));
    QCOMPARE(cell(b, "B6")["v"].toString(), QStringLiteral("商品999"));
    QCOMPARE(cell(b, "A1005")["v"].toString(), QString("000000"));
    QCOMPARE(cell(b, "A300")["v"].toString(), QString::asprintf("%06d", 999 - 294));

    m.clear();
    QCOMPARE(writeListWorkbook(m, "商品信息", QString(), file, kNow), ExcelResult::Saved);
    b = readBack(file);
    QCOMPARE(b["maxrow"].toInt(), 5);
    QCOMPARE(cell(b, "B5")["v"].toString(), QStringLiteral("名称"));
    QCOMPARE(b["merged"].toArray(), QJsonArray({"A1:B1"}));
}

void TestExport::fileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("plain") << "report" << "report.xlsx";
    QTest::newRow("right suffix") << "report.xlsx" << "report.xlsx";
    QTest::newRow("upper case") << "report.XLSX" << "report.XLSX.xlsx";
    QTest::newRow("old suffix") << "report.xls" << "report.xls.xlsx";
    QTest::newRow("dot only") << "report." << "report..xlsx";
    QTest::newRow("chinese") << QStringLiteral("商品信息") << QStringLiteral("商品信息.xlsx");
}

// Through the export as a button calls it: the dialog's title and filter, the saved name, the message.
void TestExport::fileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    std::unique_ptr<RowListModel> m(smallList());
    test::ScriptedPrompter p;
    p.files << dir.filePath(chosen);
    QVERIFY(ListViewToExcel(m.get(), "商品信息", nullptr));
    const QString file = dir.filePath(saved);
    QVERIFY(QFile::exists(file));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据已成功导出至：") + file});
    QCOMPARE(p.shown[0].icon, MsgIcon::Info);
    QCOMPARE(p.shown[0].caption, QStringLiteral("提示"));
    // Nothing but the workbook is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{saved});
    QCOMPARE(cell(readBack(file), "A1")["v"].toString(), QStringLiteral("商品信息"));
}

// Cancel, a folder that cannot be written, a row shorter than the list: the right message and no file;
// a workbook that was there before stays as it was.
void TestExport::failures()
{
    QTemporaryDir dir;
    std::unique_ptr<RowListModel> m(smallList());
    test::ScriptedPrompter p;

    // Cancelled dialog: nothing shown, nothing written.
    QVERIFY(!ListViewToExcel(m.get(), "t", nullptr));
    QVERIFY(p.shown.isEmpty());

    // Folders that cannot be written (also for root): a kernel folder, a missing one, a file as folder.
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& chosen : {QString("/proc/korva-export"), dir.filePath("missing/x"), dir.filePath("plain/x")}) {
        p.clear();
        p.files << chosen;
        QVERIFY(!ListViewToExcel(m.get(), "t", nullptr));
        QCOMPARE(p.texts(), QStringList{QStringLiteral("数据导出失败：") + chosen + ".xlsx"});
        QVERIFY(!QFile::exists(chosen + ".xlsx"));
    }

    // A row with fewer cells than the list has columns: no file, and an older workbook survives.
    const QString file = dir.filePath("old.xlsx");
    QCOMPARE(writeListWorkbook(*m, "旧的", QString(), file, kNow), ExcelResult::Saved);
    m->appendRow(ListRow{{"only", "two"}, {}}, 99);
    p.clear();
    p.files << file;
    QVERIFY(!ListViewToExcel(m.get(), "新的", nullptr));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据为能全部导出")});
    QCOMPARE(cell(readBack(file), "A1")["v"].toString(), QStringLiteral("旧的"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.xlsx", "plain"}));

    // A cell longer than a worksheet cell can hold.
    m->removeRowAt(3);
    m->appendRow(ListRow{{QString(40000, 'x'), "", "", "", ""}, {}}, 100);
    p.clear();
    p.files << dir.filePath("long");
    QVERIFY(!ListViewToExcel(m.get(), "t", nullptr));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据为能全部导出")});
    QVERIFY(!QFile::exists(dir.filePath("long.xlsx")));
}

void TestExport::replaceQuestion_data()
{
    // The folder holds the workbook "商品.xlsx" made before and a plain file "报表". Names typed in
    // the dialog, the answers to questions, then what is shown (%1 the folder) and which file gets
    // the new workbook.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("written");
    const QString ask = QStringLiteral("商品.xlsx 已存在。\n您想要替换它吗？");
    const QString done = QStringLiteral("数据已成功导出至：%1/");
    QTest::newRow("suffix added, replace") << QStringList{"商品"} << QList<bool>{true} << QStringList{ask, done + "商品.xlsx"}
                                           << "商品.xlsx";
    QTest::newRow("suffix added, keep, dialog cancelled")
        << QStringList{"商品"} << QList<bool>{false} << QStringList{ask} << "";
    QTest::newRow("suffix added, keep, another name")
        << QStringList{"商品", "商品2"} << QList<bool>{false} << QStringList{ask, done + "商品2.xlsx"} << "商品2.xlsx";
    // The dialog itself asked about the name it was given.
    QTest::newRow("typed with its suffix") << QStringList{"商品.xlsx"} << QList<bool>{} << QStringList{done + "商品.xlsx"}
                                           << "商品.xlsx";
    QTest::newRow("typed name exists, written one not")
        << QStringList{"报表"} << QList<bool>{} << QStringList{done + "报表.xlsx"} << "报表.xlsx";
}

// The name asked about is the name written: a workbook is replaced only when the user said so,
// with one question for it, No first.
void TestExport::replaceQuestion()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, shown);
    QFETCH(QString, written);
    test::Store s;
    QTemporaryDir dir;
    std::unique_ptr<RowListModel> old(smallList());
    QCOMPARE(writeListWorkbook(*old, "旧的", QString(), dir.filePath("商品.xlsx"), kNow), ExcelResult::Saved);
    QFile plain(dir.filePath("报表"));
    QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("keep") == 4);
    plain.close();
    GoodsWindow win(s, 3);
    QCOMPARE(win.w.spModel->rowCount(), 3);

    test::ScriptedPrompter p;
    for (const QString& t : typed) p.files << dir.filePath(t);
    p.answers = answers;
    win.exportList();
    for (QString& t : shown) t.replace("%1", dir.path());
    QCOMPARE(p.texts(), shown);
    for (const test::Shown& box : p.shown) {
        if (box.icon != MsgIcon::Question) continue;
        QCOMPARE(box.caption, QStringLiteral("导出为Excel文档"));
        QVERIFY(box.noFirst);
    }
    QVERIFY(p.files.isEmpty() && p.answers.isEmpty());

    QStringList files{"商品.xlsx", "报表"};
    if (!written.isEmpty() && !files.contains(written)) files << written;
    files.sort();
    QCOMPARE(folderFiles(dir.path()), files);
    QCOMPARE(cell(readBack(dir.filePath("商品.xlsx")), "A1")["v"].toString(), written == "商品.xlsx" ? "商品信息" : "旧的");
    QCOMPARE(fileText(dir.filePath("报表")), QString("keep"));
    if (!written.isEmpty()) {
        const QJsonObject b = readBack(dir.filePath(written));
        QCOMPARE(cell(b, "A1")["v"].toString(), QStringLiteral("商品信息"));
        QCOMPARE(b["maxrow"].toInt(), 5 + 3);
    }
}

// A name that leads to one of the store's own files is refused before anything is asked or written.
void TestExport::storeFilesRefused()
{
    test::Store s;
    GoodsWindow win(s, 3);
    const QString store = QDir(s.dir()).filePath(kStoreFile);
    QVERIFY(QFile::exists(store + "-wal") && QFile::exists(store + "-shm"));
    QTemporaryDir dir;
    for (const QString& target : {store, store + "-wal", store + "-shm", QDir(s.dir()).filePath(kConfFile)}) {
        const QString link = dir.filePath("库.xlsx");
        QFile::remove(link);
        QVERIFY(QFile::link(target, link));
        for (const QString& typed : {QString("库"), QString("库.xlsx")}) {
            test::ScriptedPrompter p;
            p.files << dir.filePath(typed);
            p.answers << true;
            win.exportList();
            QCOMPARE(p.texts(), QStringList{QStringLiteral("数据导出失败：") + link});
            QCOMPARE(QFileInfo(link).symLinkTarget(), target);
            QCOMPARE(folderFiles(dir.path()), QStringList{"库.xlsx"});
        }
    }
    QCOMPARE(s.value("pragma integrity_check").toString(), QString("ok"));
    QCOMPARE(s.value("select count(*) from sp").toInt(), 3);
}

// A list whose rows cannot be read ends in "数据导出失败：" with no file of its own, and a workbook
// made before under that name stays as it was: through the goods window when the goods table is
// gone, and for a list whose third page fails while the rows are stepped.
void TestExport::readFailure()
{
    test::Store s;
    test::ScriptedPrompter p; // also for the list on screen, which cannot read its rows either
    GoodsWindow win(s, 600);
    QCOMPARE(win.w.spModel->rowCount(), 600);
    QTemporaryDir dir;
    const QString file = dir.filePath("商品.xlsx");
    std::unique_ptr<RowListModel> old(smallList());
    QCOMPARE(writeListWorkbook(*old, "旧的", QString(), file, kNow), ExcelResult::Saved);

    RawConnection other(QDir(s.dir()).filePath(kStoreFile), RawConnection::ReadWrite);
    other.exec("alter table sp rename to sp_gone");
    p.clear();
    p.files << file;
    win.exportList();
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据导出失败：") + file});
    QCOMPARE(cell(readBack(file), "A1")["v"].toString(), QStringLiteral("旧的"));
    QCOMPARE(folderFiles(dir.path()), QStringList{"商品.xlsx"});

    // Pages of 256 rows: the rows past 600 stop the engine with an overflow.
    PagedListModel m({"编号", "名称"},
                     "select rowid, id, case when rowid > 600 then abs(-9223372036854775807 - 1) else spmc end"
                     " from sp_gone where rowid in (%1)",
                     [](const QSqlRecord& r) { return ListRow{{r.value(1).toString(), r.value(2).toString()}, {}}; });
    m.setListing({"select rowid from sp_gone order by rowid", {}});
    s.exec("insert into sp_gone (id, spmc) values ('X1', 'x'), ('X2', 'y')");
    m.setListing({"select rowid from sp_gone order by rowid", {}});
    QCOMPARE(m.rowCount(), 602);
    QCOMPARE(writeListWorkbook(m, "商品信息", QString(), file, kNow), ExcelResult::ReadFailed);
    p.clear();
    p.files << file;
    QVERIFY(!ListViewToExcel(&m, "商品信息", nullptr));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据导出失败：") + file});
    QCOMPARE(cell(readBack(file), "A1")["v"].toString(), QStringLiteral("旧的"));
    QCOMPARE(folderFiles(dir.path()), QStringList{"商品.xlsx"});
    other.exec("alter table sp_gone rename to sp");
}

// The pages of a long list are read as one listing: a change committed by another program while
// the export runs shows in none of its rows.
void TestExport::oneListing()
{
    test::Store s;
    {
        Transaction t(s.db());
        QSqlQuery q = sqlPrepare(s.db(), "insert into sp (id, spmc) values (:id, :mc)");
        for (int i = 0; i < 1000; ++i) sqlRun(q, {{":id", QString::asprintf("%04d", i)}, {":mc", QStringLiteral("名%1").arg(i)}});
        t.commit();
    }
    bool changed = false;
    PagedListModel m({"编号", "名称"}, "select rowid, id, spmc from sp where rowid in (%1)", [&](const QSqlRecord& r) {
        if (!changed) { // a till renames every goods while the first page is read
            changed = true;
            RawConnection(QDir(s.dir()).filePath(kStoreFile), RawConnection::ReadWrite).exec("update sp set spmc = '改了'");
        }
        return ListRow{{r.value(1).toString(), r.value(2).toString()}, {}};
    });
    m.setListing({"select rowid from sp order by rowid", {}});

    QTemporaryDir dir;
    test::ScriptedPrompter p;
    p.files << dir.filePath("all");
    QVERIFY(ListViewToExcel(&m, "商品信息", nullptr));
    QVERIFY(changed);
    const QJsonObject b = readBack(dir.filePath("all.xlsx"));
    QCOMPARE(b["maxrow"].toInt(), 1005);
    for (int i = 0; i < 1000; ++i) QCOMPARE(cell(b, QString("B%1").arg(i + 6))["v"].toString(), QStringLiteral("名%1").arg(i));
    // The list shows the change once its rows are read again.
    QCOMPARE(m.text(999, 1), QStringLiteral("改了"));
}

KORVA_DESK_TEST_MAIN(TestExport)
#include "tst_export.moc"
