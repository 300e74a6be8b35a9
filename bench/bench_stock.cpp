// Stock outside the till, on a store of 200,000 goods:
// - the stock update of a 20,000-line count against one bare transaction writing the same rows
//   (goal: within 2x);
// - the low-stock reminder (the keys of the goods below the threshold through the index on kc, then
//   the first page of rows the list shows) against the bare query returning every such row
//   (goal: within 2x); the bare query without the index is measured beside it.
#include "backoffice/stock/StockLogic.h"

#include "Db.h"
#include "ListModel.h"
#include "TestSupport.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace korva;
using namespace korva::desk;

namespace {

constexpr int kGoods = 200000;
constexpr int kCounted = 20000;
constexpr double kThreshold = 5;

QString code(int i) { return QString("69%1").arg(i, 11, 10, QChar('0')); }

struct Fixture {
    korva::test::Store store;
    QVector<PdRow> count;
    Fixture()
    {
        Transaction tx(store.db());
        QSqlQuery ins = sqlPrepare(store.db(), "INSERT INTO sp (id, spmc, splb, sj, kc, sc, lastjh) "
                                               "VALUES (:id, :mc, '食品', 2.5, :kc, 3, '2024-01-01 00:00:00')");
        // One goods in a hundred is below the threshold.
        for (int i = 0; i < kGoods; ++i)
            sqlRun(ins, {{":id", code(i)}, {":mc", QString("商品%1").arg(i)}, {":kc", i % 100 == 0 ? 2.0 : 50.0 + i % 7}});
        tx.commit();
        for (int i = 0; i < kCounted; ++i) count.append({code(i * 10 + 1), QString("商品%1").arg(i * 10 + 1), "食品", 0, 50.0 + i % 5});
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_StockUpdate(benchmark::State& state)
{
    Fixture& f = fixture();
    int turn = 0;
    for (auto _ : state) {
        for (PdRow& r : f.count) r.pdkc = 50 + (++turn % 5); // every row written anew
        const PdOutcome o = updateStock(f.store.db(), f.count, false, nowText());
        if (o.updated != kCounted) state.SkipWithError("rows not updated");
    }
}
BENCHMARK(BM_StockUpdate)->Unit(benchmark::kMillisecond);

// The floor: one transaction writing the same rows: the stock of the same 20,000 goods, and beside
// each the record of the stock it replaced (what keeps the stock derivable from the records).
void BM_BareStockUpdate(benchmark::State& state)
{
    Fixture& f = fixture();
    QSqlDatabase db = f.store.db();
    QSqlQuery upd(db);
    upd.prepare("UPDATE sp SET kc = :kc WHERE id = :id");
    QSqlQuery rec(db);
    rec.prepare("INSERT INTO kctz (spid, yskc, xkc, sl, ly, createtime) VALUES (:id, 50, :kc1, :kc2, '盘点', :t)");
    const QString now = nowText();
    int turn = 0;
    for (auto _ : state) {
        QSqlQuery(db).exec("BEGIN IMMEDIATE");
        for (const PdRow& r : f.count) {
            const double kc = 50.0 + (++turn % 5);
            rec.bindValue(":id", r.code);
            rec.bindValue(":kc1", kc);
            rec.bindValue(":kc2", kc - 50);
            rec.bindValue(":t", now);
            rec.exec();
            upd.bindValue(":kc", kc);
            upd.bindValue(":id", r.code);
            upd.exec();
        }
        QSqlQuery(db).exec("COMMIT");
    }
}
BENCHMARK(BM_BareStockUpdate)->Unit(benchmark::kMillisecond);

// What the reminder does before it shows: the keys, then the rows of the first page.
void BM_LowStockList(benchmark::State& state)
{
    Fixture& f = fixture();
    (void)f;
    PagedListModel model(lowStockCaptions(), kLowStockRowsSql, lowStockRow);
    for (auto _ : state) {
        model.setListing(lowStockListing(kThreshold));
        benchmark::DoNotOptimize(model.rowAt(0));
        if (model.rowCount() != kGoods / 100) state.SkipWithError("wrong rows");
    }
}
BENCHMARK(BM_LowStockList)->Unit(benchmark::kMillisecond);

void bareLowStock(benchmark::State& state, const char* sql)
{
    QSqlDatabase db = fixture().store.db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (auto _ : state) {
        q.bindValue(":t", kThreshold);
        q.exec();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(1));
            ++n;
        }
        q.finish();
        if (n != kGoods / 100) state.SkipWithError("wrong rows");
    }
}

// The bare query returning every goods below the threshold, through the index.
void BM_BareLowStock(benchmark::State& state)
{
    bareLowStock(state, "SELECT id, spmc, splb, kc, sc, lastjh FROM sp WHERE kc < :t");
}
BENCHMARK(BM_BareLowStock)->Unit(benchmark::kMillisecond);

// The same without the index: every goods read.
void BM_BareLowStockNoIndex(benchmark::State& state)
{
    bareLowStock(state, "SELECT id, spmc, splb, kc, sc, lastjh FROM sp NOT INDEXED WHERE kc < :t");
}
BENCHMARK(BM_BareLowStockNoIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    korva::bench::useOffscreenPlatform();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
