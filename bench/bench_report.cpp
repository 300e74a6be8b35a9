// The till's daily report on a store with 1,000,000 order lines over one year, against the raw
// indexed SQL of the same sums. The store is generated once and kept in /tmp.
//   build/bin/bench_report            (KORVA_BENCH_DIR overrides the cache folder)
#include "DailyReport.h"
#include "Db.h"
#include "Schema.h"
#include "Style.h"
#include "UnitRtj.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include "BenchSupport.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korva;

namespace {

// One million order lines, spread evenly over 2025, make up the store's xiangxi table.
constexpr int kLines = 1'000'000;
const QDate kFirstDay(2025, 1, 1);
const QDate kDay(2025, 7, 15); // a day in the middle of the year
const QString kOperator = QStringLiteral("收银员2");

// KORVA_BENCH_DIR, when set and not empty, replaces the default folder under the system temp path.
QString cacheDir()
{
    const QString env = qEnvironmentVariable("KORVA_BENCH_DIR");
    return env.isEmpty() ? QDir::tempPath() + "/korva_bench_report" : env;
}

// The "ready" file is created only after the commit and closeAllDbs. An interrupted generation
// therefore leaves no marker, and the next run removes the partial file and builds it again.
void generate(const QString& dir)
{
    QDir().mkpath(dir);
    const QString path = dir + "/" + kStoreFile;
    const QString ready = dir + "/ready";
    if (QFile::exists(ready) && QFile::exists(path)) return;
    QFile::remove(path);
    std::fprintf(stderr, "generating %d order lines in %s ...\n", kLines, qPrintable(path));
    createStoreFile(path, false);
    setAppDir(dir);
    {
    QSqlDatabase db = storeDb();
    // With a fixed seed, every generation writes the same orders.
    QRandomGenerator rng(20250715);
    Transaction t(db);
    // Goods prices are 1 + (i % 97) * 0.5, so they run from 1 to 49 in half steps.
    const int goods = 3000;
    {
        QSqlQuery q(db);
        q.prepare("INSERT INTO sp (id, spmc, splb, sj, hyj, kc) VALUES (?, ?, ?, ?, 0, 100)");
        for (int i = 0; i < goods; ++i) {
            q.addBindValue(QString::number(6900000000000LL + i));
            q.addBindValue(QStringLiteral("商品%1").arg(i));
            q.addBindValue(QStringLiteral("类别%1").arg(i % 20));
            q.addBindValue(1 + (i % 97) * 0.5);
            if (!q.exec()) throw DbError(q.lastError().text());
        }
        // The operators are 收银员0 to 收银员4, so kOperator is one of the five, and orders cycle
        // through them by order % 5.
        for (int i = 0; i < 5; ++i)
            sqlExec(db, "INSERT INTO czy (czyname, pwd, per) VALUES (:n, '', '1')", {{":n", QStringLiteral("收银员%1").arg(i)}});
    }
    QSqlQuery head(db), line(db);
    head.prepare("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st)"
                 " VALUES (?, ?, ?, ?, '', '', ?, ?, ?, ?, ?)");
    line.prepare("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime)"
                 " VALUES (?, ?, '', ?, ?, 100, 0, ?, ?, ?, ?)");
    // This is 365 for 2025.
    const int days = kFirstDay.daysTo(kFirstDay.addYears(1));
    int written = 0, order = 0;
    // Each order takes 1 to 5 lines. The inner loop also stops at kLines, so the last order may be
    // cut short.
    while (written < kLines) {
        ++order;
        const int nLines = 1 + int(rng.bounded(5));
        // Orders spread evenly over the year, between 08:00 and 22:00.
        const qint64 secs = qint64(double(written) / kLines * days * 86400);
        const QDate d = kFirstDay.addDays(secs / 86400);
        const int tod = 8 * 3600 + int((secs % 86400) * 14 / 24);
        const QString when = d.toString("yyyy-MM-dd") + QTime(0, 0).addSecs(tod).toString(" HH:mm:ss");
        const QString conid = QStringLiteral("%1").arg(order, 10, 10, QChar('0'));
        const QString czy = QStringLiteral("收银员%1").arg(order % 5);
        // About one order in 20 is left unsettled (st = 0), and the st = 1 filter in rawSums
        // leaves it out.
        const bool settled = rng.bounded(20) != 0;
        double sum = 0;
        for (int i = 0; i < nLines && written < kLines; ++i, ++written) {
            const int g = int(rng.bounded(goods));
            // The unit price uses the same formula as the goods' sj, so each line's price matches
            // its goods.
            const double dj = 1 + (g % 97) * 0.5, sl = 1 + rng.bounded(3);
            line.addBindValue(conid);
            line.addBindValue(QString::number(6900000000000LL + g));
            line.addBindValue(dj);
            line.addBindValue(sl);
            line.addBindValue(dj * sl);
            line.addBindValue(settled ? 1 : 0);
            line.addBindValue(czy);
            line.addBindValue(when);
            if (!line.exec()) throw DbError(line.lastError().text());
            sum += dj * sl;
        }
        // One order in three is paid entirely by card (ylfk); the others are all cash (xjfk). czfk
        // is always 0.
        const double card = rng.bounded(3) == 0 ? sum : 0;
        head.addBindValue(conid);
        head.addBindValue(sum - card);
        head.addBindValue(card);
        head.addBindValue(0.0);
        head.addBindValue(czy);
        head.addBindValue(when);
        head.addBindValue(sum);
        head.addBindValue(sum);
        head.addBindValue(settled ? 1 : 0);
        // The head is inserted after its lines because its totals are known only once the lines
        // are summed.
        if (!head.exec()) throw DbError(head.lastError().text());
    }
    t.commit();
    sqlExec(db, "ANALYZE");
    }
    closeAllDbs();
    QFile f(ready);
    f.open(QIODevice::WriteOnly);
}

// The same sums as the report, as plain indexed statements, rows only stepped through.
double rawSums(const QSqlDatabase& db, const QString& czy)
{
    // The day is the half-open range [kDay, kDay + 1), compared as text. This works because the
    // "yyyy-MM-dd HH:mm:ss" stamps sort as strings.
    const QString from = kDay.toString("yyyy-MM-dd"), to = kDay.addDays(1).toString("yyyy-MM-dd");
    Binds b{{":f", from}, {":t", to}};
    QString who;
    // An empty czy means all operators, so neither :c nor its condition is added.
    if (!czy.isEmpty()) {
        b.push_back({":c", czy});
        who = " AND czy = :c";
    }
    const QString where = " WHERE createtime >= :f AND createtime < :t AND st = 1" + who;
    // acc adds one column from each statement so that every result is consumed. The total is never
    // compared with the report.
    double acc = 0;
    QSqlQuery q = sqlExec(db, "SELECT conid, ssje, ylfk, czfk, mberid, czy FROM con" + where + " ORDER BY createtime DESC", b);
    while (q.next()) acc += q.value(1).toDouble();
    q = sqlExec(db, "SELECT spid, sum(sl), sum(je) FROM xiangxi" + where + " GROUP BY spid", b);
    while (q.next()) acc += q.value(2).toDouble();
    q = sqlExec(db, "SELECT count(*), sum(ylfk), sum(czfk), sum(ssje) FROM con" + where, b);
    while (q.next()) acc += q.value(3).toDouble();
    q = sqlExec(db, "SELECT sum(sl) FROM xiangxi" + where, b);
    while (q.next()) acc += q.value(0).toDouble();
    return acc;
}

void BM_DailyReport(benchmark::State& st)
{
    QSqlDatabase db = storeDb();
    for (auto _ : st) benchmark::DoNotOptimize(buildDailyReport(db, kDay, QString()));
}
BENCHMARK(BM_DailyReport)->Unit(benchmark::kMillisecond);

void BM_RawSums(benchmark::State& st)
{
    QSqlDatabase db = storeDb();
    for (auto _ : st) benchmark::DoNotOptimize(rawSums(db, QString()));
}
BENCHMARK(BM_RawSums)->Unit(benchmark::kMillisecond);

void BM_DailyReportOneOperator(benchmark::State& st)
{
    QSqlDatabase db = storeDb();
    for (auto _ : st) benchmark::DoNotOptimize(buildDailyReport(db, kDay, kOperator));
}
BENCHMARK(BM_DailyReportOneOperator)->Unit(benchmark::kMillisecond);

void BM_RawSumsOneOperator(benchmark::State& st)
{
    QSqlDatabase db = storeDb();
    for (auto _ : st) benchmark::DoNotOptimize(rawSums(db, kOperator));
}
BENCHMARK(BM_RawSumsOneOperator)->Unit(benchmark::kMillisecond);

// The whole window: the report built and its lists and labels filled.
void BM_RtjWindowRefresh(benchmark::State& st)
{
    TfrmRtj w;
    for (auto _ : st) {
        // Moving to the next day first makes the second setDate a real change. Setting the date it
        // already holds would emit no dateChanged.
        w.dtDay->setDate(kDay.addDays(1));
        w.dtDay->setDate(kDay);
    }
    // Each iteration sets the date twice, so twice the iterations are counted as items.
    st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_RtjWindowRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    korva::bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    setAppKind(AppKind::Till);
    // generate closes its connections before returning, so the folder is set again before main
    // opens its own db.
    generate(cacheDir());
    setAppDir(cacheDir());
    {
    QSqlDatabase db = storeDb();
    // One report is built up front to print the day's order and goods-line counts before timing
    // starts.
    const RtjReport r = buildDailyReport(db, kDay, QString());
    std::printf("store: %s lines, day %s: %lld orders, %lld goods lines\n",
                qPrintable(sqlValue(db, "SELECT count(*) FROM xiangxi").toString()),
                qPrintable(kDay.toString("yyyy-MM-dd")), (long long)r.orders.size(), (long long)r.goods.size());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // QString() stands for all operators. Each median is taken over 41 runs.
    for (const QString& czy : {QString(), kOperator}) {
        const double report = korva::bench::medianMs([&] { buildDailyReport(db, kDay, czy); }, 41);
        const double raw = korva::bench::medianMs([&] { rawSums(db, czy); }, 41);
        std::printf("%s: report %.2f ms, raw SQL %.2f ms, ratio %.2fx (goal: within 2x, under 100 ms)\n",
                    czy.isEmpty() ? "all operators" : "one operator", report, raw, report / raw);
    }
    }
    // This runs after the block ends, so db has already been released when the connections are
    // closed.
    closeAllDbs();
    return 0;
}
