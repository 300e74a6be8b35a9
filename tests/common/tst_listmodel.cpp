// The list model: keys in one statement, rows page by page, ticks kept by key, rows gone meanwhile.
#include "ListModel.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

using namespace korva;

class TestListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesAndOrder();
    void ticksFollowKeys();
    void rowGoneMeanwhile();
    void columnsFitted();
    void rowsMeasuredOnce();
    void widthSetByHandKept_data();
    void widthSetByHandKept();
    void onlyTheDraggedColumnKept();
};

namespace {
PagedListModel* goodsModel(QObject* parent)
{
    return new PagedListModel({"编号", "名称"}, "select rowid, id, spmc from sp where rowid in (%1)",
                              [](const QSqlRecord& r) {
                                  return ListRow{{r.value(1).toString(), r.value(2).toString()},
                                                 {r.value(1), r.value(2)}};
                              },
                              parent);
}

void fill(test::Store& s, int n)
{
    Transaction t(s.db());
    QSqlQuery q = sqlPrepare(s.db(), "insert into sp (id, spmc) values (:id, :mc)");
    for (int i = 0; i < n; ++i) sqlRun(q, {{":id", QString::asprintf("%05d", i)}, {":mc", QString("g%1").arg(i)}});
    t.commit();
}

// Counts, row by row, how often the view asks for the size of a cell: what measuring a row costs.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++asked[index.row()];
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable QHash<int, int> asked;
};

// One notch of the mouse wheel over the rows (down for a positive count).
void wheel(QTreeView* v, int notches)
{
    const QPoint at = v->viewport()->rect().center();
    QWheelEvent e(at, v->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &e);
    QCoreApplication::processEvents();
}

// Drags the right edge of a column's caption by dx pixels, as a user narrows or widens the column.
void dragColumnEdge(QTreeView* v, int column, int dx)
{
    QHeaderView* h = v->header();
    const QPoint edge(h->sectionViewportPosition(column) + h->sectionSize(column) - 1, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, edge);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(h->viewport(), edge + QPoint(dx * step / 4, 0));
        QCoreApplication::processEvents(); // the view lays itself out between the moves of a hand
    }
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, edge + QPoint(dx, 0));
    QCoreApplication::processEvents();
}

// A window showing one list of numbers, names and remarks, its columns given `widths`.
struct ListWindow {
    QWidget w;
    RowListModel* m;
    QTreeView* v;
    ListWindow(int width, const QList<int>& widths, bool stretchLast = false)
        : m(new RowListModel({"编号", "名称", "备注"}, &w)), v(makeListView(&w, "lst", m, widths))
    {
        w.resize(width, 300);
        v->resize(w.size());
        v->header()->setStretchLastSection(stretchLast);
    }
    bool shown()
    {
        w.show();
        return QTest::qWaitForWindowExposed(&w);
    }
};

QVector<ListRow> numberedRows(int n, const QString& name)
{
    QVector<ListRow> rows;
    for (int i = 0; i < n; ++i) rows.append({{QStringLiteral("69012345%1").arg(i, 5, 10, QChar('0')), name, ""}, {i}});
    return rows;
}
} // namespace

void TestListModel::pagesAndOrder()
{
    test::Store s;
    fill(s, 1000);
    PagedListModel* m = goodsModel(this);
    m->setListing({"select rowid from sp where spmc like :p order by id desc", {{":p", "g%"}}});
    QCOMPARE(m->rowCount(), 1000);
    QCOMPARE(m->text(0, 0), QString("00999"));
    QCOMPARE(m->text(999, 1), QString("g0"));
    QCOMPARE(m->text(PagedListModel::kPageSize, 0), QString::asprintf("%05d", 999 - PagedListModel::kPageSize));
    QCOMPARE(m->rowOfKey(m->keyAt(500)), 500);
    QCOMPARE(m->data(m->index(1, 1)).toString(), QString("g998"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("名称"));
    m->clear();
    QCOMPARE(m->rowCount(), 0);
    delete m;
}

void TestListModel::ticksFollowKeys()
{
    test::Store s;
    fill(s, 10);
    PagedListModel* m = goodsModel(this);
    m->setCheckable(true);
    m->setListing({"select rowid from sp order by id", {}});
    m->setData(m->index(3, 0), Qt::Checked, Qt::CheckStateRole);
    m->setChecked(7, true);
    QCOMPARE(m->checkedKeys().size(), 2);
    m->setListing({"select rowid from sp order by id desc", {}});
    QVERIFY(m->isChecked(9 - 3));
    QCOMPARE(m->data(m->index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    m->removeRowAt(2);
    QCOMPARE(m->checkedKeys().size(), 1);
    delete m;
}

void TestListModel::rowGoneMeanwhile()
{
    test::Store s;
    fill(s, 3);
    PagedListModel* m = goodsModel(this);
    m->setListing({"select rowid from sp order by id", {}});
    s.exec("delete from sp where id = '00001'");
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->text(0, 0), QString("00000"));
    QCOMPARE(m->text(1, 0), QString());
    m->refresh();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->text(1, 0), QString("00002"));
    delete m;
}

// The columns of a list view widen to the texts of their rows, in the view's font: the rows listed
// first, rows added later and rows scrolled to; never below the width given, and a free text only so far.
void TestListModel::columnsFitted()
{
    ListWindow lw(700, {40, 300, 80});
    RowListModel* m = lw.m;
    QTreeView* v = lw.v;
    const auto fits = [&](int row, int column) {
        return v->sizeHintForIndex(m->index(row, column)).width() <= v->columnWidth(column);
    };
    QVERIFY(lw.shown());
    m->appendRow({{"6901234500011", "可乐", QString(200, QChar(0x5907))}, {0}});
    QCoreApplication::processEvents();
    QVERIFY(fits(0, 0));
    QCOMPARE(v->columnWidth(1), 300);
    QCOMPARE(v->columnWidth(2), kFittedWidthMax);
    m->appendRow({{"6901234500028", QString(30, QChar(0x6c34)), ""}, {1}});
    QCoreApplication::processEvents();
    QVERIFY(v->columnWidth(1) > 300);
    QVERIFY(fits(1, 1));

    QVector<ListRow> rows;
    for (int i = 0; i < 1000; ++i) rows.append({{QStringLiteral("69012345%1").arg(i, 5, 10, QChar('0')), "可乐", ""}, {i}});
    rows[900].cells[0] = "6901234500900-20250310"; // far down, longer than any row above it
    m->setRows(rows);
    QCoreApplication::processEvents();
    QVERIFY(fits(0, 0));
    QVERIFY(!fits(900, 0));
    v->scrollTo(m->index(900, 0));
    QCoreApplication::processEvents();
    QVERIFY(fits(900, 0));
    // The program narrows a column (a window laying out its columns): the next fitting widens it again.
    v->setColumnWidth(0, 40);
    QVERIFY(!fits(900, 0));
    wheel(v, 1);
    QVERIFY(fits(900, 0));
}

// A scroll measures only the rows it brings into view: the first rows of the listing, measured when
// it was listed, are not measured again, nor are rows scrolled back to. A row whose cells change is.
// A text met before in its column is not measured again either.
void TestListModel::rowsMeasuredOnce()
{
    ListWindow lw(500, {40, 100, 80}, true);
    RowListModel* m = lw.m;
    QTreeView* v = lw.v;
    auto* counter = new CountingDelegate(v);
    v->setItemDelegate(counter);
    QVector<ListRow> rows = numberedRows(1000, "可乐");
    rows[700].cells[1] = QString(20, QChar(0x6c34)); // far down, wider than any row above it
    m->setRows(rows);
    QVERIFY(lw.shown());
    QCoreApplication::processEvents();
    QVERIFY(counter->asked.value(5) > 0); // a first row
    QCOMPARE(counter->asked.value(500), 0);

    // Down the list notch by notch to row 700 and on, then back up.
    counter->asked.clear();
    const int widthBefore = v->columnWidth(1);
    while (v->indexAt(QPoint(0, 0)).row() < 720) wheel(v, 1);
    for (int r = 0; r < 128; ++r) QCOMPARE(counter->asked.value(r), 0);
    for (int r = 200; r < 720; ++r) QCOMPARE(counter->asked.value(r), r == 700 ? 2 : 1);
    QVERIFY(v->columnWidth(1) > widthBefore);
    QVERIFY(v->sizeHintForIndex(m->index(700, 1)).width() <= v->columnWidth(1));
    counter->asked.clear();
    while (v->indexAt(QPoint(0, 0)).row() > 400) wheel(v, -1);
    QCOMPARE(counter->asked.size(), 0);

    // A row in view changes: it is measured anew, and its column widens to it.
    const int row = v->indexAt(QPoint(0, 10)).row();
    m->updateRow(row, {{"6901234599999", QString(30, QChar(0x6c34)), ""}, {row}});
    QCoreApplication::processEvents();
    QCOMPARE(counter->asked.value(row), 2);
    QVERIFY(v->sizeHintForIndex(m->index(row, 1)).width() <= v->columnWidth(1));

    // A click on a row, then Page Down held: the rows in view where the keys stop are measured, each once.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QCoreApplication::processEvents();
    counter->asked.clear();
    for (int i = 0; i < 30; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(v, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(v, &release);
    QCoreApplication::processEvents();
    const int top = v->indexAt(QPoint(0, 0)).row();
    QVERIFY(top > 760); // below every row scrolled to before
    for (int r = top; r < top + 5; ++r) QCOMPARE(counter->asked.value(r), 1);
}

void TestListModel::widthSetByHandKept_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("scroll") << "scroll";
    QTest::newRow("update") << "update";
    QTest::newRow("new listing") << "listing";
    QTest::newRow("font") << "font";
}

// A column the user narrowed (or widened) by dragging its caption's edge keeps that width whatever
// the list does next; the columns the user left alone are still fitted.
void TestListModel::widthSetByHandKept()
{
    QFETCH(QString, then);
    ListWindow lw(700, {40, 100, 80});
    RowListModel* m = lw.m;
    QTreeView* v = lw.v;
    QVector<ListRow> rows = numberedRows(1000, QString(12, QChar(0x6c34)));
    rows[900].cells[0] = "6901234500900-20250310";
    rows[900].cells[1] = QString(24, QChar(0x6c34));
    m->setRows(rows);
    QVERIFY(lw.shown());
    QCoreApplication::processEvents();
    const int fitted = v->columnWidth(1);
    QVERIFY(fitted > 100);

    dragColumnEdge(v, 1, -60);
    const int byHand = v->columnWidth(1);
    QCOMPARE(byHand, fitted - 60);
    dragColumnEdge(v, 2, 40);
    QCOMPARE(v->columnWidth(2), 120);

    const int numberWidth = v->columnWidth(0);
    if (then == "scroll") {
        v->scrollTo(m->index(900, 0));
        wheel(v, 1);
    } else if (then == "update") {
        m->updateRow(0, {{"6901234500000-20250310", QString(24, QChar(0x6c34)), QString(20, QChar(0x5907))}, {0}});
    } else if (then == "listing") {
        QVector<ListRow> longer = numberedRows(10, QString(24, QChar(0x6c34)));
        longer[0].cells[0] = "6901234500000-20250310";
        longer[0].cells[2] = QString(20, QChar(0x5907));
        m->setRows(longer);
    } else {
        QFont f = v->font();
        f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 3 / 2 : 20);
        v->setFont(f);
    }
    QCoreApplication::processEvents();
    QCOMPARE(v->columnWidth(1), byHand);
    QCOMPARE(v->columnWidth(2), 120);
    QVERIFY(v->columnWidth(0) > numberWidth); // the number column, left alone, widened to its longer text
}

// A click on a caption resizes nothing, and the last column that the view stretches when another
// is dragged was not resized by the user: both stay fitted.
void TestListModel::onlyTheDraggedColumnKept()
{
    ListWindow lw(500, {40, 100, 80}, true);
    RowListModel* m = lw.m;
    QTreeView* v = lw.v;
    m->setRows(numberedRows(10, "可乐"));
    QVERIFY(lw.shown());
    QCoreApplication::processEvents();
    QHeaderView* h = v->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 10, h->height() / 2));
    dragColumnEdge(v, 1, -30);
    const int stretched = v->columnWidth(2);

    QVector<ListRow> longer = numberedRows(10, "可乐");
    longer[3].cells[0] = "6901234500003-20250310";
    longer[3].cells[2] = QString(60, QChar(0x5907));
    m->setRows(longer);
    QCoreApplication::processEvents();
    QVERIFY(v->sizeHintForIndex(m->index(3, 0)).width() <= v->columnWidth(0));
    QVERIFY(stretched < kFittedWidthMax);
    QCOMPARE(v->columnWidth(2), kFittedWidthMax);
}

QTEST_MAIN(TestListModel)
#include "tst_listmodel.moc"
