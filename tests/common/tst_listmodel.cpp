// The list model: keys in one statement, rows page by page, ticks kept by key, rows gone meanwhile.
#include "ListModel.h"
#include "TestSupport.h"

#include <QTest>
#include <QTreeView>

using namespace korva;

class TestListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesAndOrder();
    void ticksFollowKeys();
    void rowGoneMeanwhile();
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

QTEST_MAIN(TestListModel)
#include "tst_listmodel.moc"
