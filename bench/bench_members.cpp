// Members on a store of 500,000 members: the members window's search (the keys of the listing in
// one statement and the first page of rows the view shows) by card number, telephone and name,
// against the bare query of the same text on the same file; and the batch creation of 100,000
// cards against one bare transaction of the same inserts. Goal: within 2x each.
//
// The store is generated once into $KORVA_BENCH_DIR (default /tmp/korva-bench-members) and reused.
#include "backoffice/members/Members.h"
#include "Db.h"
#include "ListModel.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korva;
using namespace korva::desk;

namespace {

constexpr int kMembers = 500'000;
constexpr int kBatch = 100'000;

QString benchDir()
{
    const QString d = qEnvironmentVariable("KORVA_BENCH_DIR", QStringLiteral("/tmp/korva-bench-members"));
    QDir().mkpath(d);
    return d;
}

QString memberId(int i) { return QStringLiteral("HY%1").arg(i, 7, 10, QLatin1Char('0')); }
QString memberTel(int i) { return QStringLiteral("139%1").arg(qint64(i) * 7919 % 100000000, 8, 10, QLatin1Char('0')); }
QString memberName(int i)
{
    static const QString family = QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨");
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");
    return QString(family[i % family.size()]) + given[(i / 16) % given.size()] + given[(i / 7) % given.size()];
}

void ensureStore()
{
    const QString dir = benchDir();
    if (korva::bench::reuseStore(dir, "SELECT count(*) FROM mber", kMembers)) return;
    std::fprintf(stderr, "generating %d members in %s ...\n", kMembers, qPrintable(dir));
    QSqlDatabase db = storeDb();
    // The telephone and name indexes are filled in random order: a large cache keeps the
    // transaction from spilling the same pages to the WAL over and over.
    sqlExec(db, "PRAGMA cache_size = -400000");
    Transaction tx(db);
    QSqlQuery q(db);
    q.prepare("INSERT INTO mber (id, mbername, tel, email, addr, ye, jf, createtime, gqrq) "
              "VALUES (?, ?, ?, '', '', 100, 10, '2026-01-01 08:00:00', '2027-01-01 08:00:00')");
    for (int i = 0; i < kMembers; ++i) {
        q.bindValue(0, memberId(i));
        q.bindValue(1, memberName(i));
        q.bindValue(2, memberTel(i));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    tx.commit();
    sqlExec(db, "PRAGMA cache_size = -2000");
    sqlExec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlExec(db, "ANALYZE");
    std::fprintf(stderr, "store ready\n");
}

// What the window does: the listing's keys, then the first page of rows for the view.
void searchWindow(benchmark::State& state, const QString& text)
{
    ensureStore();
    PagedListModel model(memberCaptions(), memberRowsSql(), memberRow);
    qint64 rows = 0;
    for (auto _ : state) {
        model.setListing(memberSearchSql(text));
        benchmark::DoNotOptimize(model.rowAt(0));
        rows = model.rowCount();
    }
    state.counters["rows"] = double(rows);
}

// The bare query: the same text on the same file, every row stepped through, first cells read.
void searchBare(benchmark::State& state, const QString& text)
{
    ensureStore();
    QSqlDatabase db = storeDb();
    const QString pattern = QStringLiteral("%") + likeEscaped(text) + QStringLiteral("%");
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare("SELECT id FROM mber WHERE id LIKE ? ESCAPE '\\' OR mbername LIKE ? ESCAPE '\\' "
                  "OR tel LIKE ? ESCAPE '\\'");
        q.bindValue(0, pattern);
        q.bindValue(1, pattern);
        q.bindValue(2, pattern);
        q.exec();
        rows = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

const QString kByCard = QStringLiteral("HY04321");
const QString kByTel = QStringLiteral("13900433");
const QString kByName = QStringLiteral("周伟");

void BM_SearchCard_Window(benchmark::State& s) { searchWindow(s, kByCard); }
void BM_SearchCard_Bare(benchmark::State& s) { searchBare(s, kByCard); }
void BM_SearchTel_Window(benchmark::State& s) { searchWindow(s, kByTel); }
void BM_SearchTel_Bare(benchmark::State& s) { searchBare(s, kByTel); }
void BM_SearchName_Window(benchmark::State& s) { searchWindow(s, kByName); }
void BM_SearchName_Bare(benchmark::State& s) { searchBare(s, kByName); }

void dropBatch(const QSqlDatabase& db)
{
    sqlExec(db, "DELETE FROM mber WHERE id >= 'PL' AND id < 'PM'");
}

void BM_BatchCreate_Unit(benchmark::State& state)
{
    ensureStore();
    QSqlDatabase db = storeDb();
    BatchCreate req;
    req.cards = {QStringLiteral("PL"), 1, kBatch, 6};
    req.amount = 50;
    req.ps = QStringLiteral("批量");
    req.gqrq = QStringLiteral("2027-01-01 08:00:00");
    for (auto _ : state) {
        const BatchOutcome out = batchCreate(db, req, nowText());
        if (out.status != BatchOutcome::Done || out.count != kBatch) state.SkipWithError("batch refused");
        state.PauseTiming();
        dropBatch(db);
        state.ResumeTiming();
    }
}

void BM_BatchCreate_Bare(benchmark::State& state)
{
    ensureStore();
    QSqlDatabase db = storeDb();
    for (auto _ : state) {
        QSqlQuery begin(db);
        begin.exec("BEGIN IMMEDIATE");
        QSqlQuery q(db);
        q.prepare("INSERT INTO mber (id, mbername, tel, email, addr, sryue, srri, xfcs, jf, ydhjf, ljcz, ye, boolguoqi, "
                  "gqrq, st, zk, createtime, ps) VALUES (?, '', '', '', '', 1, 1, 0, 0, 0, 0, ?, ?, ?, 0, 100, ?, ?)");
        const QString now = nowText();
        for (int n = 1; n <= kBatch; ++n) {
            q.bindValue(0, QStringLiteral("PL") + QString::asprintf("%06d", n));
            q.bindValue(1, 50.0);
            q.bindValue(2, 0);
            q.bindValue(3, QStringLiteral("2027-01-01 08:00:00"));
            q.bindValue(4, now);
            q.bindValue(5, QStringLiteral("批量"));
            q.exec();
        }
        QSqlQuery commit(db);
        commit.exec("COMMIT");
        state.PauseTiming();
        dropBatch(db);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SearchCard_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCard_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTel_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTel_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchName_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchName_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchCreate_Unit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BatchCreate_Bare)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    korva::bench::useOffscreenPlatform();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeAllDbs();
    return 0;
}
