// The goods window: listings, search, sort, categories, the goods dialog, the advanced search and
// the quantity price tiers, driven through the real widgets against a real store.
#include "KeyDriving.h"
#include "Numbers.h"
#include "Rights.h"
#include "Schema.h"
#include "Style.h"
#include "TestSupport.h"
#include "UnitInputStr.h"
#include "Readability.h"
#include "backoffice/goods/GoodsData.h"
#include "backoffice/goods/UnitAESp.h"
#include "backoffice/goods/UnitAdvSch.h"
#include "backoffice/goods/UnitSpdz.h"
#include "backoffice/goods/UnitSpgl.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// The message the goods dialog shows when a numeric box does not parse. The rows for a blank sale
// price, a fractional stock, a non-number sold count and a comma price all expect it.
const QString kNumbers = QStringLiteral("售价、进价、会员价、库存量、售出量请填入数值！其中售价为必填项！");

// A small catalogue whose texts try the searches: quotes, '%', '_', letter case.
void smallCatalogue(Store& s)
{
    // The doubled quote is SQL escaping, so the stored name is cat's. The third category has the
    // same text as the list's first entry, so listings and categories can show that it is treated
    // as a real category.
    s.exec("insert into splb (lbmc) values ('饮料'), ('cat''s'), ('所有类别')");
    // Each goods tries one search or display case: a '%' in A100's name, a '_' in a_b's number,
    // quotes in o'k's number, name and article number, upper case in ABC, and a negative stock.
    // The stocks 2.5, 3.5 and 0.35 try the whole-number display, and A100's remarks are NULL.
    s.exec("insert into sp (id, spmc, huohao, splb, jj, sj, hyj, kc, guige, booldz, booljf, sc, createtime, lastjh, ps)"
           " values"
           " ('A100', '水杯100%', 'H1', 'cat''s', 1, 9.9, 0, 2.5, '500ml', 1, 1, 0.5, '2026-12-01 00:00:00', '2026-12-02 08:30:00', NULL),"
           " ('a_b', 'x12y', '12', '饮料', 0.35, 3, 2.8, 3.5, '', 1, 0, 7, '2026-12-01 09:00:00', '', ''),"
           " ('B12', 'Yoyo', 'H12', '饮料', 2, 5.5, 0, 0.35, '1L', 0, 1, 0, '2026-12-01 09:00:00', '', 'ps'),"
           " ('o''k', '引号''s', 'Q''', '', 1, 1, 0, 10, '500ml', 0, 0, 0, '2026-12-01 09:00:00', '', ''),"
           " ('ABC', 'abc大写', '', '所有类别', 1, 2, 0, -4, '', 1, 1, 0, '2026-12-01 09:00:00', '', '')");
}

// Reads the goods number of every listed row in model order, so the comparisons check the
// listing's order as well as its content.
QStringList ids(const TfrmSpgl& w)
{
    QStringList out;
    // spid is read per row from the model, not from the view, so rows scrolled out of sight still
    // count.
    for (int r = 0; r < w.spModel->rowCount(); ++r) out << w.spModel->spid(r);
    return out;
}

void clickRow(QListWidget* l, int row)
{
    // Scroll first: for an item outside the viewport, visualItemRect lies outside it and the click
    // would miss.
    l->scrollToItem(l->item(row));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

// Clicks the first column of a row the way a user would, so selection and any click handling run
// as in real use.
void selectRow(QTreeView* v, int row)
{
    const QModelIndex i = v->model()->index(row, 0);
    v->scrollTo(i);
    // The click goes to the viewport at the cell's centre, after the scroll has brought the cell
    // into view.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
}

void clickHeader(QTreeView* v, int column)
{
    QHeaderView* h = v->header();
    // sectionViewportPosition allows for horizontal scrolling, so the click lands on the middle of
    // the section even when the column is scrolled.
    const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

// Answers the next one-line input with this text (empty: cancel).
std::function<void(QDialog*)> answer(const QString& text)
{
    // Each handler queued on ScriptedPrompter.dialogs handles the next dialog. An empty text
    // presses cancel; any other text is typed and confirmed through the dialog's own slots.
    return [text](QDialog* d) {
        auto* in = qobject_cast<TfrmInputStr*>(d);
        QVERIFY(in);
        if (text.isEmpty()) {
            in->btnCCClick();
            return;
        }
        in->editInput->setText(text);
        in->btnOKClick();
    };
}

// Shows the goods window and waits until it is exposed, because the helpers above click by
// coordinates and need real geometry.
struct Window {
    TfrmSpgl w;
    Window()
    {
        w.resize(1300, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
};

// Another program on the same store file (a till, another back office): its own connection.
struct OtherProgram {
    QString name = QStringLiteral("other");
    QSqlDatabase db;
    // Opens a second named connection to the same store file: ConnStr when it is set, otherwise
    // the store file in the program folder.
    OtherProgram() { db = openDb(name, ConnStr.isEmpty() ? appDir() + kStoreFile : ConnStr); }
    ~OtherProgram()
    {
        // The handle is dropped first so that no copy held here still uses the connection when it
        // is closed by name.
        db = {};
        closeDb(name);
    }
    // Statements run on this connection alone, as another program's writes would, outside the
    // window's connection.
    void exec(const QString& sql, const Binds& b = {}) { sqlExec(db, sql, b); }
};


// The texts of the first sheet of a workbook, row by row from row 5 (the captions) on, read back
// by an independent reader.
QList<QStringList> workbookRows(const QString& file)
{
    // Loads the first worksheet with openpyxl. It takes cell A1 as the title and every row from
    // row 5 on, with empty cells as empty strings, and prints both as one JSON object.
    const char* reader = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [['' if c is None else str(c) for c in r] for r in ws.iter_rows(min_row=5, values_only=True)]
print(json.dumps({'title': ws['A1'].value, 'rows': rows}))
)PY";
    QProcess p;
    // Uses /usr/bin/python3 when it exists, otherwise whatever python3 the search path finds.
    p.start(QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3"), {"-c", reader, file});
    // On a timeout or a failing reader the result is empty, so the caller's size comparison fails
    // instead of indexing into nothing.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "workbook reader failed:" << p.readAllStandardError();
        return {};
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QList<QStringList> out;
    // Element 0 holds the title alone; the rows from row 5 follow, so element 1 holds the captions
    // and element 2 the first goods.
    out << QStringList{o["title"].toString()};
    for (const QJsonValue& r : o["rows"].toArray()) {
        QStringList cells;
        for (const QJsonValue& c : r.toArray()) cells << c.toString();
        out << cells;
    }
    return out;
}

} // namespace

// Each test builds its own Store and goods window, so no listing or prompt carries over between
// tests.
class TestGoods : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setAppKind(AppKind::Desk); }
    // Several tests switch the operator to "clerk" to take rights away. Resetting to the admin
    // before each test keeps the others at full rights.
    void init() { CzyName = kAdminName; }

    void listings_data();
    void listings();
    void cellTexts();
    void sortMarks();
    void rightsPerTab_data();
    void rightsPerTab();
    void categories();
    void categoryByKeys();
    void goodsDialogTabOrder();
    void goodsDialogChecks_data();
    void goodsDialogChecks();
    void addSeveralInTurn();
    void editKeepsTheTillsWork();
    void editOfDeletedGoods();
    void addRace();
    void deleteWithTiers();
    void advancedSearch_data();
    void advancedSearch();
    void advancedSearchChecks();
    void advancedSearchCancelByKeys();
    void tiers();
    void exportGoods();
    void readable();
};

// ---------------------------------------------------------------- listings

void TestGoods::listings_data()
{
    // "row" clicks that entry of the category list; "find" types the text into the search box and
    // presses Enter.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // The expected lists are in table order: an unsorted listing keeps the order in which
    // smallCatalogue inserted the goods.
    const QStringList all{"A100", "a_b", "B12", "o'k", "ABC"};
    QTest::newRow("all goods, first entry") << "row" << "0" << all;
    QTest::newRow("category") << "row" << "1" << QStringList{"a_b", "B12"};
    QTest::newRow("category with a quote") << "row" << "2" << QStringList{"A100"};
    // Entry 3 is the real category with the first entry's text, and only ABC belongs to it.
    QTest::newRow("a category named like the first entry") << "row" << "3" << QStringList{"ABC"};
    QTest::newRow("empty search") << "find" << "" << all;
    // "12" is found in a_b's name x12y and its whole article number 12, and in B12's number. B12's
    // article number H12 would not match alone, because article numbers are compared whole.
    QTest::newRow("number and name anywhere, article number whole") << "find" << "12" << QStringList{"a_b", "B12"};
    // H1 equals A100's article number. B12's H12 contains it but is not listed, which shows
    // article numbers are not searched as substrings.
    QTest::newRow("article number whole only") << "find" << "H1" << QStringList{"A100"};
    // If '%' acted as a wildcard, "0%" would also match A100's number and other texts containing
    // 0. Only the name 水杯100% contains it literally.
    QTest::newRow("percent taken literally") << "find" << "0%" << QStringList{"A100"};
    // As a wildcard '_' would match any single character and so every goods; only a_b holds it
    // literally.
    QTest::newRow("underscore taken literally") << "find" << "_" << QStringList{"a_b"};
    // The quote is bound as a value, so it neither breaks the statement nor matches anything but
    // o'k.
    QTest::newRow("quote") << "find" << "'" << QStringList{"o'k"};
    QTest::newRow("quote in an article number") << "find" << "Q'" << QStringList{"o'k"};
    QTest::newRow("letter case") << "find" << "abc" << QStringList{"ABC"};
    // The article number H12 matches h12 whole, with letter case ignored.
    QTest::newRow("letter case of an article number") << "find" << "h12" << QStringList{"B12"};
    QTest::newRow("nothing") << "find" << "zzz" << QStringList{};
}

void TestGoods::listings()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    TfrmSpgl& w = win.w;
    // The list holds the first entry plus the three categories of smallCatalogue.
    QCOMPARE(w.listLb->item(0)->text(), QString("所有类别"));
    QCOMPARE(w.listLb->count(), 4);
    if (how == "row") {
        clickRow(w.listLb, text.toInt());
    } else {
        w.editSp->setText(text);
        w.editSp->setFocus();
        QTest::keyClick(w.editSp, Qt::Key_Return); // Enter in the box searches
    }
    QCOMPARE(ids(w), expected);
    QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join('|')));
    // The remembered listing lists the same goods again.
    w.ShowSpList(w.SpListSql, true);
    QCOMPARE(ids(w), expected);
}

void TestGoods::cellTexts()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 0);
    const ListModel* m = win.w.spModel;
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c) captions << m->headerData(c, Qt::Horizontal).toString();
    // Fifteen columns, in the order the cell lists of rowAt follow.
    QCOMPARE(captions, (QStringList{"商品编号", "商品名称", "商品货号", "进价（元）", "售价（元）", "会员价（元）",
                                    "库存量", "规格", "类别", "是否打折", "是否积分", "售出量", "添加时间",
                                    "最后进货时间", "备注信息"}));
    // A stock of 2.5 is shown as 2, the yes/no flags as 是/否, a midnight creation time as the date
    // alone, and NULL remarks as an empty text. Prices keep their decimals.
    QCOMPARE(m->rowAt(0).cells, (QStringList{"A100", "水杯100%", "H1", "1", "9.9", "0", "2", "500ml", "cat's", "是",
                                             "是", "0", "2026-12-01", "2026-12-02 08:30:00", ""}));
    // A stock of 3.5 is shown as 4, while 2.5 above became 2, so halves go to the even whole
    // number. A time other than midnight keeps its clock time.
    QCOMPARE(m->rowAt(1).cells, (QStringList{"a_b", "x12y", "12", "0.35", "3", "2.8", "4", "", "饮料", "是", "否", "7",
                                             "2026-12-01 09:00:00", "", ""}));
    QCOMPARE(m->text(2, 6), QString("0"));  // 0.35
    QCOMPARE(m->text(4, 6), QString("-4"));
    QCOMPARE(m->text(2, 14), QString("ps"));
    // Only the text is rounded; value() still gives the stored 2.5, so sorting and exports can use
    // the real number.
    QCOMPARE(m->value(0, 6).toDouble(), 2.5); // the real number stays behind the text
}

// ---------------------------------------------------------------- sort

void TestGoods::sortMarks()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    TfrmSpgl& w = win.w;
    const auto caption = [&](int c) { return w.spModel->headerData(c, Qt::Horizontal).toString(); };

    // Nothing listed yet: a click changes nothing, not even the marks.
    clickHeader(w.lvwSp, 4);
    // With nothing listed the click neither sorts nor adds a mark.
    QCOMPARE(caption(4), QString("售价（元）"));
    QCOMPARE(w.spModel->rowCount(), 0);

    clickRow(w.listLb, 1); // 饮料: a_b (3), B12 (5.5)
    clickHeader(w.lvwSp, 4);
    // The first click sets the ↑ mark and lists the highest price first: B12 at 5.5 before a_b at
    // 3.
    QCOMPARE(caption(4), QString("售价（元） ↑"));
    QCOMPARE(ids(w), (QStringList{"B12", "a_b"}));
    clickHeader(w.lvwSp, 4);
    // A second click on the same column flips to ↓ with the lowest price first; a third flips
    // back.
    QCOMPARE(caption(4), QString("售价（元） ↓"));
    QCOMPARE(ids(w), (QStringList{"a_b", "B12"}));
    clickHeader(w.lvwSp, 4);
    QCOMPARE(caption(4), QString("售价（元） ↑"));
    QCOMPARE(ids(w), (QStringList{"B12", "a_b"}));
    // The remembered listing has no order clause.
    QVERIFY(!w.SpListSql.sql.contains("order by"));

    // Another column takes the mark over.
    clickHeader(w.lvwSp, 1);
    // Only one column carries a mark: sorting by the name removes the mark from the price.
    QCOMPARE(caption(4), QString("售价（元）"));
    QCOMPARE(caption(1), QString("商品名称 ↑"));
    QCOMPARE(ids(w), (QStringList{"B12", "a_b"})); // Yoyo, x12y: letter case aside

    // The remarks have no sort: the marks go, the rows stay as they are.
    clickHeader(w.lvwSp, 2);
    clickHeader(w.lvwSp, 2); // huohao ascending: 12, H12
    QCOMPARE(ids(w), (QStringList{"a_b", "B12"}));
    // The remarks column has no sort. Its click clears the marks from every column and leaves the
    // rows in their present order.
    clickHeader(w.lvwSp, 14);
    QCOMPARE(caption(2), QString("商品货号"));
    QCOMPARE(caption(14), QString("备注信息"));
    QCOMPARE(ids(w), (QStringList{"a_b", "B12"}));

    // Over a search with bound values the sort still binds them.
    w.editSp->setText("'");
    // The search binds the quote as a value. The sort that follows has to re-run the remembered
    // statement with those same binds to find o'k again.
    w.btnFind->click();
    clickHeader(w.lvwSp, 0);
    QCOMPARE(ids(w), QStringList{"o'k"});
    QCOMPARE(caption(0), QString("商品编号 ↑"));
    // A new listing (here a category; also the listing again after a goods was saved) is in table
    // order, so no mark stays behind.
    clickRow(w.listLb, 1);
    QCOMPARE(caption(0), QString("商品编号"));
    QVERIFY(prompts.shown.isEmpty());
}

// ---------------------------------------------------------------- rights

void TestGoods::rightsPerTab_data()
{
    // Right n is the n-th character of the 11-character text: "00010000000" has only character 4
    // set, and "11101111111" has every character except 4.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("per");
    QTest::addColumn<bool>("granted");
    // Tab 1 needs right 4, tab 2 right 5, tab 3 right 6 and tab 4 right 7.
    QTest::newRow("records with right 4") << 1 << "00010000000" << true;
    QTest::newRow("records without") << 1 << "11101111111" << false;
    QTest::newRow("stock-taking without right 5") << 2 << "11110111111" << false;
    QTest::newRow("stock changes with right 6") << 3 << "00000100000" << true;
    QTest::newRow("suppliers without right 7") << 4 << "11111101111" << false;
    QTest::newRow("suppliers with right 7") << 4 << "00000010000" << true;
    // No rights: a null text, the operators table not readable when the tab is chosen.
    QTest::newRow("stock-taking, rights unreadable") << 2 << QString() << false;
}

void TestGoods::rightsPerTab()
{
    QFETCH(int, tab);
    QFETCH(QString, per);
    QFETCH(bool, granted);
    Store s;
    // One supplier, so the supplier model's row count shows whether the suppliers tab was loaded.
    s.exec("insert into ghs (ghsname) values ('甲')");
    s.exec("insert into czy (czyname, pwd, per) values ('clerk', '', :p)", {{":p", per}});
    CzyName = "clerk";
    ScriptedPrompter prompts;
    Window win;
    // The operators table is renamed after the window is built but before the tab changes, so
    // reading the rights fails at the moment of the choice.
    if (per.isNull()) s.exec("alter table czy rename to czy_away");
    win.w.pageSp->setCurrentIndex(tab);
    // A refused or failed choice puts the tab back to 0, the goods list.
    QCOMPARE(win.w.pageSp->currentIndex(), granted ? tab : 0);
    if (per.isNull()) {
        // The data error alone, not a refusal the operator may not deserve.
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().caption, QString("数据库错误"));
        return;
    }
    QCOMPARE(prompts.texts(), granted ? QStringList{} : QStringList{kNoRightText});
    if (tab == 4) QCOMPARE(win.w.ghsModel->rowCount(), granted ? 1 : 0);
}

// ---------------------------------------------------------------- categories

void TestGoods::categories()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    TfrmSpgl& w = win.w;

    // Add: stored as typed; a name that exists, letter case aside, is refused; a cancel says nothing.
    prompts.dialogs << answer(QStringLiteral("新'类%")) << answer("CAT'S") << answer({});
    w.btnAddLb->click();
    w.btnAddLb->click();
    w.btnAddLb->click();
    // Every click opens the input, but only two messages follow, because the cancel reports
    // nothing.
    QCOMPARE(prompts.dialogTitles, (QStringList{"添加新商品类别", "添加新商品类别", "添加新商品类别"}));
    QCOMPARE(prompts.texts(), (QStringList{"商品类别添加成功！", "您输入的商品类别名称已经存在！"}));
    // Only the first answer was stored, so the list grows from 4 to 5 entries, with the new name
    // last.
    QCOMPARE(w.listLb->count(), 5);
    QCOMPARE(w.listLb->item(4)->text(), QString("新'类%"));
    prompts.clear();

    // The first entry is not a category.
    w.btnDelLb->click(); // nothing selected
    clickRow(w.listLb, 0);
    w.btnDelLb->click();
    // Both with no selection and with the first entry selected, the same message comes and nothing
    // is asked.
    QCOMPARE(prompts.texts(), (QStringList{"您没有选择要删除的商品类别！", "您没有选择要删除的商品类别！"}));
    prompts.clear();

    // "No" keeps everything.
    clickRow(w.listLb, 1);
    // The next confirmation is answered No, so nothing is deleted.
    prompts.answers << false;
    w.btnDelLb->click();
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].caption, QString("确认删除类别"));
    QCOMPARE(prompts.shown[0].text, QString("您确实要删除商品类别[饮料]吗？（选定此类别的商品的商品类别将自动为空。）"));
    QVERIFY(prompts.shown[0].noFirst);
    // The question is asked with noFirst set, and after the No both goods of the category still
    // have it.
    QCOMPARE(s.value("select count(*) from sp where splb = '饮料'").toInt(), 2);

    // "Yes": the goods lose the category and the category goes; the list is not reloaded.
    clickRow(w.listLb, 1);
    const QStringList shown = ids(w);
    prompts.answers << true;
    w.btnDelLb->click();
    // a_b and B12 lose their category and join o'k, which had none, making three goods with an
    // empty category.
    QCOMPARE(s.value("select count(*) from sp where splb = ''").toInt(), 3);
    QCOMPARE(s.value("select count(*) from splb where lbmc = '饮料'").toInt(), 0);
    // The entry is removed from the list in place, so cat's moves up to row 1.
    QCOMPARE(w.listLb->item(1)->text(), QString("cat's"));
    // The goods list is not listed again: its rows and cell texts still show the old category
    // until the next listing.
    QCOMPARE(w.spModel->text(0, 8), QString("饮料"));
    QCOMPARE(ids(w), shown);

    // A real category named like the first entry is deleted like any other.
    clickRow(w.listLb, 2);
    // After the removal above, the real category with the first entry's text sits at row 2.
    QCOMPARE(w.listLb->item(2)->text(), QString("所有类别"));
    prompts.answers << true;
    w.btnDelLb->click();
    // ABC loses that category just as goods of any other category would, and splb keeps only cat's
    // and the category added earlier.
    QCOMPARE(s.value("select splb from sp where id = 'ABC'").toString(), QString());
    QCOMPARE(s.value("select count(*) from splb").toInt(), 2);
}

// The category list lists the goods of the entry selected with the arrow keys as with a click;
// a click lists once.
void TestGoods::categoryByKeys()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    TfrmSpgl& w = win.w;
    // Every listing resets the model, so counting resets counts the listings.
    QSignalSpy listings(w.spModel, &QAbstractItemModel::modelReset);
    clickRow(w.listLb, 1);
    QCOMPARE(listings.size(), 1);
    QCOMPARE(ids(w), (QStringList{"a_b", "B12"}));

    // Activates the window so that key events reach the list.
    korva::test::activate(w.listLb);
    w.listLb->setFocus();
    QTest::keyClick(w.listLb, Qt::Key_Down);
    // Down moves from 饮料 to cat's, and the goods list follows at once without a click.
    QCOMPARE(w.listLb->currentRow(), 2);
    QCOMPARE(ids(w), QStringList{"A100"});
    QTest::keyClick(w.listLb, Qt::Key_Down);
    QCOMPARE(ids(w), QStringList{"ABC"});
    QTest::keyClick(w.listLb, Qt::Key_Home);
    QCOMPARE(ids(w).size(), 5);
    QTest::keyClick(w.listLb, Qt::Key_Up); // already at the top: nothing new
    // One click, two Downs and Home make four listings; Up at the top changes no row and lists
    // nothing.
    QCOMPARE(listings.size(), 4);
    QVERIFY(prompts.shown.isEmpty());
}

// ---------------------------------------------------------------- goods dialog

// Tab goes through the boxes in the order of the form: the sale price right after the category.
void TestGoods::goodsDialogTabOrder()
{
    Store s;
    ScriptedPrompter prompts;
    Window win;
    QStringList order;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAESp*>(d);
        // The round of 16 Tab presses starts from the number box. The expected order ends back at
        // editID, so these widgets form a closed chain.
        QVERIFY(korva::test::tabTo(dlg->editID));
        order = korva::test::tabRound(16);
        // Enter on the focused cancel button closes the dialog.
        QVERIFY(korva::test::tabTo(dlg->btnCC));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!dlg->isVisible());
    };
    win.w.btnAdd->click();
    QCOMPARE(order, (QStringList{"editName", "editHuohao", "editGuige", "comLb", "editSj", "editJj", "editHyj", "editKc",
                                 "editSc", "editPs", "chkDz", "chkJf", "chkClose", "btnOK", "btnCC", "editID"}));
}

void TestGoods::goodsDialogChecks_data()
{
    // Boxes: id, sj, jj, hyj, kc, sc; then the message ("" when stored) and the stored kc, sc.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("kc");
    QTest::addColumn<double>("sc");
    // The number boxes are, in order, id, sale price, purchase price, member price, stock and sold
    // count.
    QTest::newRow("plain") << QStringList{"N1", "3.5", "2", "3", "10", "0"} << "" << 10.0 << 0.0;
    // Only the number and the sale price are required; empty optional boxes are stored as 0.
    QTest::newRow("empty optional boxes store 0") << QStringList{"N1", "3", "", "", "", ""} << "" << 0.0 << 0.0;
    QTest::newRow("negative stock") << QStringList{"N1", "3", "", "", "-2", ""} << "" << -2.0 << 0.0;
    // Blanks around the numbers are trimmed before parsing, so " 7 " stores a stock of 7.
    QTest::newRow("blanks around numbers") << QStringList{"N1", " 3 ", " 1", "", " 7 ", ""} << "" << 7.0 << 0.0;
    QTest::newRow("no goods number") << QStringList{"", "3", "", "", "", ""} << "商品编号和商品售价不能为空！" << 0.0 << 0.0;
    QTest::newRow("no sale price") << QStringList{"N1", "", "", "", "", ""} << "商品编号和商品售价不能为空！" << 0.0 << 0.0;
    // A sale price of blanks gets past the emptiness check, unlike a truly empty one, but then
    // fails the number check.
    QTest::newRow("sale price of blanks") << QStringList{"N1", "  ", "", "", "", ""} << kNumbers << 0.0 << 0.0;
    // The stock must be a whole number here, even though stocks changed by sales may hold
    // fractions.
    QTest::newRow("fractional stock") << QStringList{"N1", "3", "", "", "1.5", ""} << kNumbers << 0.0 << 0.0;
    QTest::newRow("sold count no number") << QStringList{"N1", "3", "", "", "", "x"} << kNumbers << 0.0 << 0.0;
    // A comma is not taken as a decimal point.
    QTest::newRow("price no number") << QStringList{"N1", "3", "1,5", "", "", ""} << kNumbers << 0.0 << 0.0;
    QTest::newRow("existing number") << QStringList{"A100", "3", "", "", "", ""} << "商品编号不能重复！" << 0.0 << 0.0;
    // The duplicate check ignores letter case, so a100 clashes with A100.
    QTest::newRow("existing number, other letter case") << QStringList{"a100", "3", "", "", "", ""}
                                                         << "商品编号不能重复！" << 0.0 << 0.0;
    // A quote in the number is accepted and stored, being bound as a value.
    QTest::newRow("quote in the number") << QStringList{"x'1", "3", "", "", "", ""} << "" << 0.0 << 0.0;
}

void TestGoods::goodsDialogChecks()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(double, kc);
    QFETCH(double, sc);
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 0);
    // Any refusal must leave this count unchanged.
    const int before = s.value("select count(*) from sp").toInt();
    bool stillOpen = false;
    QString focused;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAESp*>(d);
        QVERIFY(dlg);
        QCOMPARE(dlg->lblShow->text(), QString("提示：红色项目不能为空。"));
        // A new goods starts with a sold count of 0, both flags ticked and keep-open unticked.
        QCOMPARE(dlg->editSc->text(), QString("0"));
        QVERIFY(dlg->chkDz->isChecked() && dlg->chkJf->isChecked() && !dlg->chkClose->isChecked());
        QCOMPARE(dlg->comLb->count(), 4); // three categories and the empty entry
        dlg->editID->setText(boxes[0]);
        dlg->editName->setText(QStringLiteral("新品'"));
        // Entry 1 is cat's, as the stored category checked below shows.
        dlg->comLb->setCurrentIndex(1);
        dlg->editSj->setText(boxes[1]);
        dlg->editJj->setText(boxes[2]);
        dlg->editHyj->setText(boxes[3]);
        dlg->editKc->setText(boxes[4]);
        dlg->editSc->setText(boxes[5]);
        // Unticking the points flag must store booljf as 0 while the discount flag stays 1.
        dlg->chkJf->setChecked(false);
        dlg->editPs->setFocus();
        // F5 saves just as the OK button does.
        QTest::keyClick(dlg->editPs, Qt::Key_F5);
        stillOpen = dlg->isVisible();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // On a refusal the dialog stays open and the sale price box shows the trimmed text.
        if (stillOpen) QCOMPARE(dlg->editSj->text(), boxes[1].trimmed());
        // Escape closes the dialog after a refusal; after a save the dialog is already gone.
        QTest::keyClick(dlg->editPs, Qt::Key_Escape);
    };
    win.w.btnAdd->click();
    QCOMPARE(prompts.dialogTitles, QStringList{"添加新商品"});
    if (!message.isEmpty()) {
        QCOMPARE(prompts.texts(), QStringList{message});
        QVERIFY(stillOpen);
        // After a duplicate number the focus returns to the number box so that it can be retyped.
        if (message == "商品编号不能重复！") QCOMPARE(focused, QString("editID"));
        QCOMPARE(s.value("select count(*) from sp").toInt(), before);
        return;
    }
    QVERIFY(prompts.shown.isEmpty());
    QVERIFY(!stillOpen);
    QSqlQuery q = s.exec("select spmc, splb, sj, kc, sc, booldz, booljf, createtime, lastjh from sp where id = :id",
                         {{":id", boxes[0]}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("新品'"));
    QCOMPARE(q.value(1).toString(), QString("cat's"));
    QCOMPARE(q.value(2).toDouble(), toDouble(boxes[1]).value());
    QCOMPARE(q.value(3).toDouble(), kc);
    QCOMPARE(q.value(4).toDouble(), sc);
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toInt(), 0);
    // A new goods gets a creation time, and its last-purchase time is set to the same stamp.
    QVERIFY(!q.value(7).toString().isEmpty());
    QCOMPARE(q.value(8).toString(), q.value(7).toString());
    // The list is listed again from the remembered listing.
    QCOMPARE(ids(win.w).last(), boxes[0]);
}

void TestGoods::addSeveralInTurn()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 1);
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAESp*>(d);
        // With keep-open ticked a save leaves the dialog open for the next goods, as the checks
        // below expect.
        dlg->chkClose->setChecked(true);
        // Entry 0 is 饮料, the category the two saved goods store.
        dlg->comLb->setCurrentIndex(0);
        dlg->editID->setFocus();
        QTest::keyClicks(dlg->editID, "N1");
        QTest::keyClick(dlg->editID, Qt::Key_Return); // Enter moves on to the name
        QCOMPARE(QApplication::focusWidget(), dlg->editName);
        QVERIFY(dlg->isVisible());
        dlg->editSj->setText("2");
        dlg->editSc->setText("4");
        QTest::keyClick(dlg->editName, Qt::Key_F5);
        // After a save that keeps the dialog open, the number and the sold count are cleared, the
        // category stays and the focus returns to the number box.
        QCOMPARE(dlg->lblShow->text(), QString("提示：商品编号为[N1]的商品添加成功！"));
        QCOMPARE(dlg->editID->text(), QString());
        QCOMPARE(dlg->editSc->text(), QString());
        QCOMPARE(dlg->comLb->currentText(), QString("饮料"));
        QCOMPARE(QApplication::focusWidget(), dlg->editID);
        // The goods list is not refreshed after such a save: the listing still holds 饮料's two
        // original goods.
        QCOMPARE(ids(win.w).size(), 2); // not listed again while the dialog stays
        dlg->editID->setText("N2");
        dlg->editSj->setText("3");
        dlg->btnOK->click();
        QVERIFY(dlg->isVisible());
        dlg->btnCC->click();
    };
    win.w.btnAdd->click();
    // N2's sold count was left empty and is stored as 0. Sold counts are stored as real numbers,
    // hence 4.0 and 0.0.
    QCOMPARE(s.value("select group_concat(splb || ':' || sc) from sp where id in ('N1', 'N2')").toString(),
             QString("饮料:4.0,饮料:0.0"));
    // The count stays at two even after cancel closes the dialog following these saves.
    QCOMPARE(ids(win.w).size(), 2);
    QVERIFY(prompts.shown.isEmpty());
}

void TestGoods::editKeepsTheTillsWork()
{
    Store s;
    smallCatalogue(s);
    // The dialog shows the stock 12.75 as 13 and the sold count 0.5 as 0. The fixed times must
    // survive the edit.
    s.exec("update sp set kc = 12.75, sc = 0.5, createtime = '2020-01-02 03:04:05', lastjh = '2021-02-03 04:05:06'"
           " where id = 'a_b'");
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 0);
    // Row 1 of the full listing is a_b.
    selectRow(win.w.lvwSp, 1);
    OtherProgram till;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAESp*>(d);
        QVERIFY(dlg);
        QVERIFY(!dlg->editID->isEnabled());
        QCOMPARE(dlg->editID->text(), QString("a_b"));
        // The stock and sold count boxes show rounded figures, so writing them back unchanged
        // would lose the till's fractions.
        QCOMPARE(dlg->editKc->text(), QString("13"));
        QCOMPARE(dlg->editSc->text(), QString("0"));
        QCOMPARE(dlg->editJj->text(), QString("0.35"));
        QCOMPARE(dlg->comLb->currentText(), QString("饮料"));
        QVERIFY(dlg->chkDz->isChecked());
        QVERIFY(!dlg->chkJf->isChecked());
        // A till sells 1.25 while the dialog is open.
        till.exec("update sp set kc = kc - :q, sc = sc + :q where id = 'a_b'", {{":q", 1.25}});
        dlg->editName->setText(QStringLiteral("改名"));
        dlg->chkClose->setChecked(true);
        QTest::keyClick(dlg->editName, Qt::Key_F5);
        QCOMPARE(dlg->lblShow->text(), QString("提示：商品信息修改成功！"));
        // Another sale, then a stock typed by hand: only that box is written.
        till.exec("update sp set kc = kc - :q, sc = sc + :q where id = 'a_b'", {{":q", 1.0}});
        // After the second sale the stored stock is 10.5. Typing 20 writes the stock alone, over
        // that value.
        dlg->editKc->setText("20");
        dlg->btnOK->click();
        QCOMPARE(s.value("select kc from sp where id = 'a_b'").toDouble(), 20.0);
        // The third sale brings the stock to 19. The next save leaves the box at the 20 already
        // saved, so it writes no stock, and 19 stays.
        till.exec("update sp set kc = kc - :q, sc = sc + :q where id = 'a_b'", {{":q", 1.0}});
        dlg->chkClose->setChecked(false);
        dlg->btnOK->click(); // the box still shows the 20 saved: the later sale stays
        QVERIFY(!dlg->isVisible());
    };
    win.w.btnEdit->click();
    QCOMPARE(prompts.dialogTitles, QStringList{"修改商品信息"});
    QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join('|')));
    QSqlQuery q = s.exec("select spmc, kc, sc, createtime, lastjh from sp where id = 'a_b'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("改名"));
    QCOMPARE(q.value(1).toDouble(), 19.0);
    QCOMPARE(q.value(2).toDouble(), 3.75); // 0.5 + 1.25 + 1 + 1: never rounded to the 0 shown
    QCOMPARE(q.value(3).toString(), QString("2020-01-02 03:04:05"));
    QCOMPARE(q.value(4).toString(), QString("2021-02-03 04:05:06"));
    QCOMPARE(win.w.spModel->text(1, 1), QString("改名"));
}

void TestGoods::editOfDeletedGoods()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 1);
    selectRow(win.w.lvwSp, 0);
    OtherProgram other;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAESp*>(d);
        // The goods vanish through another connection while the dialog is open, so the save finds
        // no row to change.
        other.exec("delete from sp where id = 'a_b'");
        dlg->editKc->setText("99");
        dlg->btnOK->click();
        QVERIFY(!dlg->isVisible());
    };
    // Double-click opens the edit too.
    const QModelIndex i = win.w.spModel->index(0, 0);
    QTest::mouseDClick(win.w.lvwSp->viewport(), Qt::LeftButton, {}, win.w.lvwSp->visualRect(i).center());
    QCOMPARE(prompts.dialogTitles, QStringList{"修改商品信息"});
    QCOMPARE(prompts.texts(), QStringList{"此商品已被删除，修改没有保存！"});
    QCOMPARE(s.value("select count(*) from sp where id = 'a_b'").toInt(), 0);
    // After the failed save the list is listed again, without a_b.
    QCOMPARE(ids(win.w), QStringList{"B12"});

    // No selection: the edit says so; the delete says nothing.
    win.w.lvwSp->clearSelection();
    prompts.clear();
    win.w.btnEdit->click();
    // The edit and the delete are both pressed with no selection; only the edit gives a message.
    win.w.btnDel->click();
    QCOMPARE(prompts.texts(), QStringList{"您没有选中任何商品！"});
}

void TestGoods::addRace()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    OtherProgram other;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAESp*>(d);
        dlg->editID->setText("new1");
        dlg->editSj->setText("1");
        // Another back office adds the same number meanwhile, in other letters.
        other.exec("insert into sp (id, spmc, sj) values ('NEW1', '别处', 2)");
        dlg->btnOK->click();
        QVERIFY(dlg->isVisible());
        dlg->btnCC->click();
    };
    win.w.btnAdd->click();
    QCOMPARE(prompts.texts(), QStringList{"商品编号不能重复！"});
    // The query for 'new1' returns NEW1, so the number column compares without letter case, and
    // the dialog's goods were never stored.
    QCOMPARE(s.value("select group_concat(id) from sp where id = 'new1'").toString(), QString("NEW1"));
    // The constraint behind the check: a row that slips past it is refused the same way.
    GoodsInput twin;
    twin.id = "New1";
    // addGoods itself reports DuplicateId for a third spelling, without the dialog's check.
    QCOMPARE(int(addGoods(s.db(), twin)), int(GoodsSave::DuplicateId));
    // Even with that index dropped, a raw insert in other letters still fails, so the refusal
    // comes from the number column itself.
    s.exec("drop index if exists sp_spmc"); // no effect on the key
    QVERIFY_THROWS_EXCEPTION(DbError, s.exec("insert into sp (id) values ('nEw1')"));
}

void TestGoods::deleteWithTiers()
{
    Store s;
    smallCatalogue(s);
    // a_b has tiers under two spellings of its number; B12's tier must survive the deletion.
    s.exec("insert into spdz (spid, sl, dj) values ('a_b', 2, 2.5), ('A_B', 3, 2), ('B12', 2, 5)");
    s.exec("insert into jthjl (spid, sl) values ('a_b', 5)");
    s.exec("insert into kcyd (spid, sl) values ('a_b', 1)");
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 1);
    selectRow(win.w.lvwSp, 0);
    // The first question is answered No and the second Yes, one per delete click.
    prompts.answers << false << true;
    win.w.btnDel->click();
    QCOMPARE(s.value("select count(*) from sp where id = 'a_b'").toInt(), 1);
    win.w.btnDel->click();
    QCOMPARE(prompts.shown.size(), 2);
    QCOMPARE(prompts.shown[1].text, QString("您确实要删除选中商品吗？"));
    QCOMPARE(prompts.shown[1].caption, QString("删除确认"));
    QCOMPARE(s.value("select count(*) from sp where id = 'a_b'").toInt(), 0);
    // Both of a_b's tiers are removed, so tier numbers are matched without letter case; B12's tier
    // stays.
    QCOMPARE(s.value("select group_concat(spid) from spdz").toString(), QString("B12"));
    // One row in each of these two tables still names a_b: the deletion does not touch them.
    QCOMPARE(s.value("select count(*) from jthjl").toInt() + s.value("select count(*) from kcyd").toInt(), 2);
    QCOMPARE(ids(win.w), QStringList{"B12"});

    // Without right 3 nothing is asked or deleted.
    s.exec("insert into czy (czyname, pwd, per) values ('clerk', '', '11011111111')");
    CzyName = "clerk";
    prompts.clear();
    selectRow(win.w.lvwSp, 0);
    win.w.btnDel->click();
    win.w.btnEdit->click();
    win.w.btnAdd->click();
    // Each refusal comes before any dialog or question, and B12 stays.
    QCOMPARE(prompts.texts(), (QStringList{kNoRightText, kNoRightText, kNoRightText}));
    QCOMPARE(s.value("select count(*) from sp where id = 'B12'").toInt(), 1);
}

// ---------------------------------------------------------------- advanced search

void TestGoods::advancedSearch_data()
{
    // Criteria: "dz jf [guige=..] [lb=index] [kc=from..to]"
    QTest::addColumn<bool>("dz");
    QTest::addColumn<bool>("jf");
    QTest::addColumn<QString>("guige");  // "-": not ticked
    QTest::addColumn<int>("lb");         // -1: not ticked
    QTest::addColumn<QString>("kc1");    // "-": not ticked
    QTest::addColumn<QString>("kc2");
    QTest::addColumn<QStringList>("expected");
    // With both flags ticked only goods with both flags set are listed: A100 and ABC, but not a_b,
    // whose points flag is 0.
    QTest::newRow("defaults") << true << true << "-" << -1 << "-" << "" << QStringList{"A100", "ABC"};
    QTest::newRow("no discount") << false << true << "-" << -1 << "-" << "" << QStringList{"B12"};
    QTest::newRow("neither flag") << false << false << "-" << -1 << "-" << "" << QStringList{"o'k"};
    // An empty specification text searches for goods with an empty specification, not for any
    // specification.
    QTest::newRow("empty specification") << true << true << "" << -1 << "-" << "" << QStringList{"ABC"};
    // The specification is compared without letter case. o'k also has 500ml but fails the flags.
    QTest::newRow("specification, letter case") << true << true << "500ML" << -1 << "-" << "" << QStringList{"A100"};
    QTest::newRow("specification with a quote") << true << true << "5'" << -1 << "-" << "" << QStringList{};
    // Entry 0 of the category box is 饮料. With the points flag off only a_b is listed.
    QTest::newRow("category") << true << false << "-" << 0 << "-" << "" << QStringList{"a_b"};
    QTest::newRow("category with a quote") << true << true << "-" << 1 << "-" << "" << QStringList{"A100"};
    // The bounds are trimmed and inclusive: A100 at exactly 2.5 is listed.
    QTest::newRow("stock range") << true << true << "-" << -1 << " 2.5 " << "3" << QStringList{"A100"};
    QTest::newRow("negative stock") << true << true << "-" << -1 << "-10" << "0" << QStringList{"ABC"};
    // Reversed bounds simply match nothing, with no message.
    QTest::newRow("bounds the wrong way round") << true << true << "-" << -1 << "10" << "0" << QStringList{};
}

void TestGoods::advancedSearch()
{
    QFETCH(bool, dz);
    QFETCH(bool, jf);
    QFETCH(QString, guige);
    QFETCH(int, lb);
    QFETCH(QString, kc1);
    QFETCH(QString, kc2);
    QFETCH(QStringList, expected);
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAdvSch*>(d);
        QVERIFY(dlg);
        // The three optional criteria stay disabled until their boxes are ticked, and no category
        // is selected at first.
        QVERIFY(!dlg->editGuige->isEnabled() && !dlg->comLb->isEnabled() && !dlg->editKc1->isEnabled());
        QCOMPARE(dlg->comLb->currentIndex(), -1);
        // click() toggles the box, so a box is clicked only when its state differs from the row's.
        if (dlg->chkDz->isChecked() != dz) dlg->chkDz->click();
        if (dlg->chkJf->isChecked() != jf) dlg->chkJf->click();
        if (guige != "-") {
            dlg->chkGuige->click();
            QVERIFY(dlg->editGuige->isEnabled());
            dlg->editGuige->setText(guige);
        }
        if (lb >= 0) {
            dlg->chkLb->click();
            QVERIFY(dlg->comLb->isEnabled());
            dlg->comLb->setCurrentIndex(lb);
        }
        if (kc1 != "-") {
            dlg->chkKc->click();
            QVERIFY(dlg->editKc1->isEnabled() && dlg->editKc2->isEnabled());
            dlg->editKc1->setText(kc1);
            dlg->editKc2->setText(kc2);
        }
        dlg->btnFind->setFocus();
        // Enter on the focused Find button searches and closes the dialog.
        QTest::keyClick(dlg->btnFind, Qt::Key_Return);
        QVERIFY(!dlg->isVisible());
    };
    win.w.btnAdvFind->click();
    QCOMPARE(prompts.dialogTitles, QStringList{"高级查询"});
    QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join('|')));
    QCOMPARE(ids(win.w), expected);
    // The result is remembered: the sort works on it.
    if (expected.size() > 1) {
        clickHeader(win.w.lvwSp, 0);
        QStringList desc = expected;
        std::sort(desc.begin(), desc.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) > 0;
        });
        QCOMPARE(ids(win.w), desc);
    }
}

void TestGoods::advancedSearchChecks()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAdvSch*>(d);
        dlg->chkLb->click();
        // Ticking the category box moves the focus into the combo.
        QCOMPARE(QApplication::focusWidget(), dlg->comLb);
        dlg->btnFind->click();
        QVERIFY(dlg->isVisible());
        // Find with no category chosen refuses and leaves the focus on the combo.
        QCOMPARE(QApplication::focusWidget(), dlg->comLb);
        dlg->chkLb->click();
        QVERIFY(!dlg->comLb->isEnabled());
        dlg->chkKc->click();
        dlg->editKc1->setText(" 1 ");
        // An empty upper bound is refused, but the lower bound is trimmed in its box before the
        // refusal.
        dlg->btnFind->click(); // empty upper bound
        QCOMPARE(dlg->editKc1->text(), QString("1"));
        dlg->editKc2->setText("x");
        dlg->btnFind->click();
        QVERIFY(dlg->isVisible());
        // Escape closes the dialog after the refusals without searching.
        QTest::keyClick(dlg->editKc2, Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
    };
    win.w.btnAdvFind->click();
    // One category refusal and two stock refusals, one for the empty bound and one for "x".
    QCOMPARE(prompts.texts(), (QStringList{"请您选择类别！", "请您正确输入库存！", "请您正确输入库存！"}));
    QCOMPARE(win.w.spModel->rowCount(), 0);
    // Since nothing was searched, nothing is listed and no listing is remembered.
    QVERIFY(win.w.SpListSql.isEmpty());

    // Without right 2 neither search runs.
    s.exec("insert into czy (czyname, pwd, per) values ('clerk', '', '10111111111')");
    CzyName = "clerk";
    prompts.clear();
    win.w.btnAdvFind->click();
    win.w.btnFind->click();
    QCOMPARE(prompts.texts(), (QStringList{kNoRightText, kNoRightText}));
    QVERIFY(prompts.dialogs.isEmpty());
}

// Enter on the cancel button reached with Tab closes the search without searching.
void TestGoods::advancedSearchCancelByKeys()
{
    Store s;
    smallCatalogue(s);
    ScriptedPrompter prompts;
    Window win;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAdvSch*>(d);
        QVERIFY(korva::test::tabTo(dlg->btnCC));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!dlg->isVisible());
    };
    win.w.btnAdvFind->click();
    QCOMPARE(prompts.dialogTitles, QStringList{"高级查询"});
    QCOMPARE(win.w.spModel->rowCount(), 0);
    // Cancelling lists nothing and remembers no listing.
    QVERIFY(win.w.SpListSql.isEmpty());
}

// ---------------------------------------------------------------- tiers

void TestGoods::tiers()
{
    Store s;
    smallCatalogue(s);
    // A tier of goods that do not exist. The tier dialog lists it anyway, with an empty name, so
    // its list is not limited to the selected goods.
    s.exec("insert into spdz (spid, sl, dj) values ('gone', 2, 1)");
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 1);

    // The menu offers its entries only on a selected goods.
    win.w.popLeftPopup();
    QVERIFY(!win.w.mnuJth->isEnabled() && !win.w.mnuSetZk->isEnabled());
    // In the 饮料 listing, row 1 is B12.
    selectRow(win.w.lvwSp, 1); // B12
    win.w.popLeftPopup();
    QVERIFY(win.w.mnuJth->isEnabled() && win.w.mnuSetZk->isEnabled());

    QStringList infoShown;
    QList<QStringList> listed;
    prompts.dialogs << [&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmSpdz*>(d);
        QVERIFY(dlg);
        infoShown << dlg->lblInfo->text();
        const auto rows = [&] {
            QStringList out;
            // Each tier row is joined as goods number, goods name, quantity and unit price.
            for (int r = 0; r < dlg->tbModel->rowCount(); ++r) out << dlg->tbModel->rowAt(r).cells.join(',');
            return out;
        };
        listed << rows();
        // Added; refused twice over; a cancel at either prompt says nothing.
        prompts.dialogs << answer("3") << answer("9.5");
        prompts.dialogs << answer("3") << answer("8");
        prompts.dialogs << answer("x");
        prompts.dialogs << answer("4") << answer("abc");
        prompts.dialogs << answer("4") << answer("-1");
        prompts.dialogs << answer({});
        prompts.dialogs << answer("5") << answer({});
        for (int i = 0; i < 7; ++i) dlg->btnAdd->click();
        listed << rows();
        // Delete: nothing selected, then the tier of another goods, without a question.
        dlg->btnDel->click();
        selectRow(dlg->lvwTb, 0);
        // Row 0 is the tier of the missing goods. It is deleted without a question, even though it
        // does not belong to B12.
        dlg->btnDel->click();
        listed << rows();
        QTest::keyClick(dlg->lvwTb, Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
    };
    win.w.mnuSetZk->trigger();
    QCOMPARE(prompts.dialogTitles.first(), QString("商品打折设置"));
    QCOMPARE(infoShown, QStringList{"商品编号：B12   商品名称：Yoyo"});
    QCOMPARE(listed[0], QStringList{"gone,,2,1"});
    QCOMPARE(listed[1], (QStringList{"gone,,2,1", "B12,Yoyo,3,9.5"}));
    QCOMPARE(listed[2], QStringList{"B12,Yoyo,3,9.5"});
    // Four refusals from the additions, then the message from the delete with nothing selected.
    QCOMPARE(prompts.texts(), (QStringList{"此数量相对应的单价已经设置！", "商品购买数量输入不正确！",
                                           "商品单价输入不正确！", "商品单价输入不正确！", "没有选中任何项目！"}));
    // Only B12's tier is left, with the quantity stored as the real number 3.0.
    QCOMPARE(s.value("select group_concat(spid || ':' || sl || ':' || dj) from spdz").toString(), QString("B12:3.0:9.5"));
}


// ---------------------------------------------------------------- export

void TestGoods::exportGoods()
{
    Store s;
    smallCatalogue(s);
    {
        // The 300 extra goods go in under one transaction and one commit.
        Transaction t(s.db());
        QSqlQuery q = sqlPrepare(s.db(), "insert into sp (id, spmc, sj, kc) values (:id, :mc, 1, 0.5)");
        // Numbers P000 to P299, each with a stock of 0.5, which the list shows as 0.
        for (int i = 0; i < 300; ++i) sqlRun(q, {{":id", QString::asprintf("P%03d", i)}, {":mc", QString("品%1").arg(i)}});
        t.commit();
    }
    ScriptedPrompter prompts;
    Window win;
    QTemporaryDir dir;

    // An empty list has nothing to export.
    win.w.btnSpExcel->click();
    QCOMPARE(prompts.texts(), QStringList{"没有任何数据！"});
    prompts.clear();

    clickRow(win.w.listLb, 0);
    // Sorting by number with the ↑ mark puts P299 first and A100 last, so the export must follow
    // the list's order rather than the table's.
    clickHeader(win.w.lvwSp, 0);
    // The save dialog is answered with a path without an extension; the message shows that .xlsx
    // is added.
    prompts.files << dir.filePath("goods");
    win.w.btnSpExcel->click();
    QCOMPARE(prompts.texts(), QStringList{"数据已成功导出至：" + dir.filePath("goods.xlsx")});
    const QList<QStringList> rows = workbookRows(dir.filePath("goods.xlsx"));
    // The title row, the caption row and 305 goods: the five of smallCatalogue and the 300 added.
    QCOMPARE(rows.size(), 1 + 1 + 305);
    QCOMPARE(rows[0], QStringList{"商品信息"});
    // The captions are written as the list shows them, sort mark included.
    QCOMPARE(rows[1].value(0), QString("商品编号 ↑"));
    QCOMPARE(rows[1].value(14), QString("备注信息"));
    // Every row as the list shows it, past the pages on screen, in the list's order.
    for (int r = 0; r < 305; ++r) QCOMPARE(rows[2 + r], win.w.spModel->rowAt(r).cells);
    // P299 has an empty article number, purchase and member prices of 0, a sale price of 1, and
    // its 0.5 stock written as the list shows it.
    QCOMPARE(rows[2].mid(0, 7), (QStringList{"P299", "品299", "", "0", "1", "0", "0"}));
    QCOMPARE(rows.last().value(0), QString("A100"));
}

// ---------------------------------------------------------------- look

void TestGoods::readable()
{
    Store s(true);
    // A supplier with long texts fills the suppliers tab that is checked below.
    s.exec("INSERT INTO ghs (ghsname, lxr, tel, email, website, addr, zhxx, ps) VALUES (:n, '王建国', '13812345678', "
           ":e, 'www.hualian-supply.com.cn', :a, '工商银行北京朝阳支行 6222020200112233445', '每周二、周五上午送货')",
           {{":n", korva::test::kLongCompany}, {":e", korva::test::kLongEmail}, {":a", korva::test::kLongAddress}});
    // A goods of the first category with a long name, and a quantity price of it for the tiers dialog.
    s.exec("INSERT INTO sp (id, spmc, huohao, splb, jj, sj, kc, guige, createtime, lastjh) VALUES ('6901234509998', :n, "
           "'YL0099', '饮料', 30, 39.9, 12, '550ml×24', '2026-03-01 09:00:00', '2026-03-01 09:00:00')",
           {{":n", korva::test::kLongGoodsName}});
    s.exec("INSERT INTO spdz (spid, sl, dj) VALUES ('6901234509998', 3, 35.9)");
    ScriptedPrompter prompts;
    Window win;
    clickRow(win.w.listLb, 1); // a category whose goods fit on screen: every cell is looked at whole
    selectRow(win.w.lvwSp, 1);
    // The price caption then carries a sort mark, which must fit in its header too.
    clickHeader(win.w.lvwSp, 4);
    selectRow(win.w.lvwSp, 2);
    // When the variable is set, the window's image is saved for looking at by eye.
    if (qEnvironmentVariableIsSet("KORVA_GRAB")) win.w.grab().save("/tmp/spgl_grab.png");
    korva::test::expectReadable(&win.w);
    // Tab 4 shows the supplier added above.
    win.w.pageSp->setCurrentIndex(4);
    korva::test::expectReadable(&win.w);
    win.w.pageSp->setCurrentIndex(0);

    selectRow(win.w.lvwSp, 1);
    // The three handlers take the edit dialog, the advanced search and the tier dialog, in the
    // order these are opened below.
    prompts.dialogs << [](QDialog* d) { korva::test::expectReadable(d); };
    win.w.btnEdit->click();
    prompts.dialogs << [](QDialog* d) {
        auto* dlg = qobject_cast<TfrmAdvSch*>(d);
        korva::test::expectReadable(d);
        dlg->chkLb->click();
        // Ticking both boxes enables the category and stock widgets so they are checked in their
        // enabled look too.
        dlg->chkKc->click();
        korva::test::expectReadable(d);
    };
    win.w.btnAdvFind->click();
    prompts.dialogs << [](QDialog* d) { korva::test::expectReadable(d); };
    win.w.popLeftPopup();
    win.w.mnuSetZk->trigger();
    // Each dialog was opened once, in order, and none of them reported a message.
    QCOMPARE(prompts.dialogTitles, (QStringList{"修改商品信息", "高级查询", "商品打折设置"}));
    QVERIFY(prompts.shown.isEmpty());
}

KORVA_DESK_TEST_MAIN(TestGoods)
#include "tst_goods.moc"
