// The list model: keys in one statement, rows page by page, ticks kept by key, rows gone meanwhile.
#include "ListModel.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeView>

using namespace korva;

class TestListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesAndOrder();
    void ticksFollowKeys();
    void rowGoneMeanwhile();
    void columnsFitted();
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
    QWidget w;
    w.resize(700, 300);
    auto* m = new RowListModel({"编号", "名称", "备注"}, &w);
    QTreeView* v = makeListView(&w, "lst", m, {40, 300, 80});
    v->resize(w.size());
    v->header()->setStretchLastSection(false);
    const auto fits = [&](int row, int column) {
        return v->sizeHintForIndex(m->index(row, column)).width() <= v->columnWidth(column);
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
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
}

QTEST_MAIN(TestListModel)
#include "tst_listmodel.moc"
