// Scan to priced line on a store of 1,000,000 goods: the till's lookup of one goods number
// (goods, tier at the unit's position and largest tier in one statement) against a bare SQLite
// primary-key lookup of the same goods on the same file. Goal: within 3x.
//
// The store is generated once into $KORVA_BENCH_DIR (default /tmp/korva-bench-scan) and reused.
#include "Db.h"
#include "Pricing.h"
#include "SaleList.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <map>

using namespace korva;

namespace {

constexpr int kGoods = 1'000'000;

QString goodsId(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

QString benchDir()
{
    const QString d = qEnvironmentVariable("KORVA_BENCH_DIR", QStringLiteral("/tmp/korva-bench-scan"));
    QDir().mkpath(d);
    return d;
}

// Builds the store unless a complete one is there: one transaction of bound inserts.
void ensureStore()
{
    const QString dir = benchDir();
    if (korva::bench::reuseStore(dir, "SELECT count(*) FROM sp", kGoods)) return;
    std::fprintf(stderr, "generating %d goods in %s ...\n", kGoods, qPrintable(dir));
    QSqlDatabase db = storeDb();
    Transaction tx(db);
    QSqlQuery sp(db), tier(db);
    sp.prepare("INSERT INTO sp (id, spmc, huohao, splb, jj, sj, hyj, kc, guige, booldz, booljf, sc, createtime, lastjh, ps) "
               "VALUES (:id, :mc, :hh, '饮料', 1, :sj, :hyj, 100, '500ml', 1, 1, 0, :t, :t, '')");
    tier.prepare("INSERT INTO spdz (spid, sl, dj) VALUES (:id, :sl, :dj)");
    const QString now = nowText();
    for (int i = 0; i < kGoods; ++i) {
        const QString id = goodsId(i);
        sp.bindValue(":id", id);
        sp.bindValue(":mc", QStringLiteral("商品%1").arg(i));
        sp.bindValue(":hh", QStringLiteral("HH%1").arg(i));
        sp.bindValue(":sj", 1.0 + i % 500 / 10.0);
        sp.bindValue(":hyj", i % 3 ? 0.0 : 0.9 + i % 500 / 10.0);
        sp.bindValue(":t", now);
        if (!sp.exec()) throw DbError(sp.lastError().text());
        if (i % 50 == 0) { // every 50th goods has two tiers
            for (int k : {3, 6}) {
                tier.bindValue(":id", id);
                tier.bindValue(":sl", k);
                tier.bindValue(":dj", 0.5 + k / 10.0);
                if (!tier.exec()) throw DbError(tier.lastError().text());
            }
        }
    }
    tx.commit();
    sqlExec(db, "ANALYZE");
}

// Goods numbers to look up, in a random order that both benchmarks share.
const QStringList& sample()
{
    static QStringList ids = [] {
        QStringList out;
        QRandomGenerator rng(42);
        for (int i = 0; i < 65536; ++i) out << goodsId(int(rng.bounded(kGoods)));
        return out;
    }();
    return ids;
}

std::map<std::string, double> g_ns; // ns per lookup, by benchmark

// What the sale screen does for a scanned goods number: the store connection (the window checks
// that its prepared lookups still belong to it), the quantity already in the list, the priced line.
void BM_ScanToPricedLine(benchmark::State& state)
{
    Pricer pricer(storeDb());
    SaleListModel list;
    const QStringList& ids = sample();
    int i = 0;
    for (auto _ : state) {
        const QString& t = ids[i++ & 0xFFFF];
        const QSqlDatabase db = storeDb();
        if (db.connectionName() != pricer.db().connectionName()) state.SkipWithError("connection changed");
        auto line = pricer.plainLine(t, list.quantityOf(t), QString());
        if (!line) state.SkipWithError("goods not found");
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_ScanToPricedLine)->Unit(benchmark::kMicrosecond);

// The floor: sqlite3 itself, one prepared primary-key select of the same goods on the same file.
void BM_BarePrimaryKey(benchmark::State& state)
{
    sqlite3* db = nullptr;
    const QByteArray path = (benchDir() + "/" + kStoreFile).toUtf8();
    // Opened as the till opens it (read-write, so the WAL index is shared and pages stay cached).
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open");
        return;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, spmc, sj, hyj FROM sp WHERE id = ?1", -1, &st, nullptr);
    std::vector<QByteArray> ids;
    for (const QString& s : sample()) ids.push_back(s.toUtf8());
    int i = 0;
    for (auto _ : state) {
        const QByteArray& t = ids[i++ & 0xFFFF];
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("goods not found");
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
        benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_BarePrimaryKey)->Unit(benchmark::kMicrosecond);

// Whether a run gave up (SkipWithError): the library's flag for it is error_occurred up to 1.7 and
// skipped from 1.8 on.
template <class R>
bool gaveUp(const R& r)
{
    if constexpr (requires { r.error_occurred; }) return r.error_occurred;
    else return r.skipped != decltype(r.skipped){};
}

// Keeps each benchmark's time per lookup for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !gaveUp(r))
                g_ns[r.benchmark_name()] = r.GetAdjustedRealTime() * 1000.0; // reported in µs
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    korva::bench::useOffscreenPlatform();
    QCoreApplication app(argc, argv);
    ensureStore();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto scan = g_ns.find("BM_ScanToPricedLine");
    const auto bare = g_ns.find("BM_BarePrimaryKey");
    if (scan != g_ns.end() && bare != g_ns.end() && bare->second > 0)
        std::printf("scan-to-priced-line / bare primary-key lookup = %.2fx (goal: within 3x)\n", scan->second / bare->second);
    closeAllDbs();
    return 0;
}
