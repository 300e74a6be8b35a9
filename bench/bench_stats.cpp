// The back office's statistics on a store of 10,000,000 order lines in 2,000,000 orders over five
// years (2021 to 2025), against the same statements run bare on SQLite, and the purge of one year
// while a till checks out beside it. The store is generated once with bare SQLite inserts and
// kept in /tmp (KORVA_BENCH_DIR overrides the folder; KORVA_BENCH_ORDERS makes a smaller one).
//   build/bin/bench_stats
#include "Checkout.h"
#include "Db.h"
#include "Schema.h"
#include "Style.h"
#include "backoffice/stats/Tongji.h"
#include "backoffice/stats/UnitTongji.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <vector>

using namespace korva;
using namespace korva::desk;

namespace {

// First day of the generated span; the orders are spread evenly over kYears years from here, so
// the span ends before 2026-01-01.
const QDate kFirstDay(2021, 1, 1);
constexpr int kYears = 5;
constexpr int kGoods = 5000;

qint64 orderCount()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so any
    // value that is not a positive integer falls back to the full 2,000,000 orders.
    const qint64 n = qEnvironmentVariableIntValue("KORVA_BENCH_ORDERS");
    return n > 0 ? n : 2'000'000;
}

QString cacheDir()
{
    const QString env = qEnvironmentVariable("KORVA_BENCH_DIR");
    return env.isEmpty() ? QDir::tempPath() + "/korva_bench_stats" : env;
}

// Goods g in [0, kGoods) gets a 13-digit numeric id; the till in runTill builds its goods ids with
// the same function, so it sells goods that exist in the store.
QString goodsId(int g) { return QString::number(6900000000000LL + g); }

// Treats OK, DONE and ROW as success, so it can wrap prepare, exec and step results alike; any
// other code prints SQLite's message and ends the whole process.
void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

// Three to seven lines per order (five on average), 5% of the orders held, one order in fifty with
// a return record; orders spread evenly over the five years, between 08:00 and 22:00.
void generate(const QString& dir)
{
    QDir().mkpath(dir);
    const QString path = dir + "/" + kStoreFile;
    const QString ready = dir + "/ready";
    // The ready marker is written only after the indexes and ANALYZE are done, so a store file
    // left by an interrupted run is not enough: it is removed and generated again.
    if (QFile::exists(ready) && QFile::exists(path)) return;
    QFile::remove(path);
    const qint64 orders = orderCount();
    std::fprintf(stderr, "generating %lld orders in %s ...\n", (long long)orders, qPrintable(path));
    QElapsedTimer clock;
    clock.start();
    // The schema comes from createStoreFile; the library's connections are then closed before the
    // rows are written through a bare SQLite handle.
    createStoreFile(path, false);
    closeAllDbs();

    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    // With no journal and no syncing, a crash leaves a damaged file, but the missing ready marker
    // makes the next run start over.
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    // A negative cache_size is a size in KiB, so this asks for about a gigabyte of page cache.
    exec(db, "PRAGMA cache_size=-1000000");
    // Indexes are built once at the end, which is far quicker than keeping them during the inserts.
    for (const char* ix : {"con_createtime", "xiangxi_conid", "xiangxi_createtime", "xiangxi_spid", "thjl_conid",
                           "thjl_createtime"})
        exec(db, QByteArray("DROP INDEX ").append(ix).constData());
    exec(db, "BEGIN");
    sqlite3_stmt *sp = nullptr, *head = nullptr, *line = nullptr, *ret = nullptr;
    // Every goods gets a stock of 1e9. Prices follow g % 97: for g = 100, g % 97 = 3, so jj = 0.6
    // + 3 * 0.4 = 1.8 and sj = 1 + 3 * 0.5 = 2.5.
    check(sqlite3_prepare_v2(db, "INSERT INTO sp (id, spmc, splb, jj, sj, kc) VALUES (?, ?, ?, ?, ?, 1e9)", -1, &sp, nullptr), db, "sp");
    for (int g = 0; g < kGoods; ++g) {
        const QByteArray id = goodsId(g).toUtf8(), name = QStringLiteral("商品%1").arg(g).toUtf8(),
                         lb = QStringLiteral("类别%1").arg(g % 30).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since these QByteArrays are destroyed at
        // the end of each pass.
        sqlite3_bind_text(sp, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(sp, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(sp, 3, lb.constData(), int(lb.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(sp, 4, 0.6 + (g % 97) * 0.4);
        sqlite3_bind_double(sp, 5, 1 + (g % 97) * 0.5);
        check(sqlite3_step(sp), db, "sp step");
        sqlite3_reset(sp);
    }
    // Thirty categories, matching the g % 30 given to each goods above.
    for (int c = 0; c < 30; ++c)
        exec(db, QStringLiteral("INSERT INTO splb (lbmc) VALUES ('类别%1')").arg(c).toUtf8().constData());
    for (int c = 0; c < 5; ++c)
        exec(db, QStringLiteral("INSERT INTO czy (czyname, pwd, per) VALUES ('收银员%1', '', '1')").arg(c).toUtf8().constData());
    // xjfk gets the order's sum only when the order is settled and 0 when held; ysje and ssje both
    // get the sum.
    check(sqlite3_prepare_v2(db, "INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st)"
                                 " VALUES (?, ?, 0, 0, '', '', ?, ?, ?, ?, ?)", -1, &head, nullptr), db, "con");
    check(sqlite3_prepare_v2(db, "INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime)"
                                 " VALUES (?, ?, '', ?, ?, 100, 0, ?, ?, ?, ?)", -1, &line, nullptr), db, "xiangxi");
    check(sqlite3_prepare_v2(db, "INSERT INTO thjl (conid, spid, spmc, dj, sl, zk, hyj, je, czy, createtime)"
                                 " VALUES (?, ?, '', ?, 1, 100, 0, ?, ?, ?)", -1, &ret, nullptr), db, "thjl");
    // Five years from 2021 with 2024 a leap year: 365 * 5 + 1 = 1826 days.
    const int days = kFirstDay.daysTo(kFirstDay.addYears(kYears));
    // The day strings are formatted once here instead of once per order.
    std::vector<QByteArray> dayText(days);
    for (int d = 0; d < days; ++d) dayText[d] = kFirstDay.addDays(d).toString("yyyy-MM-dd").toUtf8();
    std::vector<QByteArray> czy(5), gid(kGoods);
    for (int c = 0; c < 5; ++c) czy[c] = QStringLiteral("收银员%1").arg(c).toUtf8();
    for (int g = 0; g < kGoods; ++g) gid[g] = goodsId(g).toUtf8();
    // A fixed seed for the shift-and-xor generator below, so every generation writes the same
    // rows.
    quint64 rng = 88172645463325252ULL;
    auto next = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return rng;
    };
    // conid holds 10 digits plus the terminator, and when holds "yyyy-MM-dd hh:mm:ss" (19
    // characters) plus the terminator.
    char conid[16], when[24];
    for (qint64 i = 0; i < orders; ++i) {
        // Order i's offset in seconds from kFirstDay, in even steps over the span: with 2,000,000
        // orders that is about 1,095 orders a day.
        const double at = double(i) / orders * days * 86400.0;
        const int d = int(at / 86400);
        // The second within the day is squeezed into 14 hours starting at 08:00: half a day
        // (43,200 s) becomes 28,800 + 25,200 = 54,000, i.e. 15:00:00.
        const int tod = 8 * 3600 + int((at - d * 86400.0) * 14 / 24);
        std::snprintf(when, sizeof when, "%s %02d:%02d:%02d", dayText[d].constData(), tod / 3600, tod / 60 % 60, tod % 60);
        // Zero-padding i + 1 to ten digits makes the text order of conid match the numeric order.
        std::snprintf(conid, sizeof conid, "%010lld", (long long)i + 1);
        const int c = int(i % 5);
        // One order in twenty (i % 20 == 7) is held with st = 0; its lines get the same st.
        const int settled = i % 20 != 7;
        // Because 7 and 5 share no factor, i * 7 % 5 takes every value 0 to 4 once in each five
        // orders: i = 0..4 gives 3, 5, 7, 4, 6 lines, five on average.
        const int n = 3 + int(i * 7 % 5);
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            const int g = int(next() % kGoods);
            // The line's unit price uses the same formula as the goods' sj, and the quantity is 1
            // to 3.
            const double dj = 1 + (g % 97) * 0.5, sl = 1 + double(next() % 3);
            // SQLITE_STATIC is enough because conid, when and the cached arrays stay in place, and
            // each is rebound before the next step.
            sqlite3_bind_text(line, 1, conid, -1, SQLITE_STATIC);
            sqlite3_bind_text(line, 2, gid[g].constData(), int(gid[g].size()), SQLITE_STATIC);
            sqlite3_bind_double(line, 3, dj);
            sqlite3_bind_double(line, 4, sl);
            sqlite3_bind_double(line, 5, dj * sl);
            sqlite3_bind_int(line, 6, settled);
            sqlite3_bind_text(line, 7, czy[c].constData(), int(czy[c].size()), SQLITE_STATIC);
            sqlite3_bind_text(line, 8, when, -1, SQLITE_STATIC);
            check(sqlite3_step(line), db, "line");
            sqlite3_reset(line);
            sum += dj * sl;
        }
        sqlite3_bind_text(head, 1, conid, -1, SQLITE_STATIC);
        sqlite3_bind_double(head, 2, settled ? sum : 0);
        sqlite3_bind_text(head, 3, czy[c].constData(), int(czy[c].size()), SQLITE_STATIC);
        sqlite3_bind_text(head, 4, when, -1, SQLITE_STATIC);
        sqlite3_bind_double(head, 5, sum);
        sqlite3_bind_double(head, 6, sum);
        sqlite3_bind_int(head, 7, settled);
        check(sqlite3_step(head), db, "head");
        sqlite3_reset(head);
        // Since a multiple of 50 is never 7 mod 20, every order with i % 50 == 0 passes the
        // settled test, so one order in fifty gets a single return record.
        if (settled && i % 50 == 0) {
            const int g = int(next() % kGoods);
            sqlite3_bind_text(ret, 1, conid, -1, SQLITE_STATIC);
            sqlite3_bind_text(ret, 2, gid[g].constData(), int(gid[g].size()), SQLITE_STATIC);
            sqlite3_bind_double(ret, 3, 1);
            sqlite3_bind_double(ret, 4, 1);
            sqlite3_bind_text(ret, 5, czy[c].constData(), int(czy[c].size()), SQLITE_STATIC);
            sqlite3_bind_text(ret, 6, when, -1, SQLITE_STATIC);
            check(sqlite3_step(ret), db, "ret");
            sqlite3_reset(ret);
        }
        if (i % 500000 == 499999) std::fprintf(stderr, "  %lld orders, %.0f s\n", (long long)i + 1, clock.elapsed() / 1000.0);
    }
    sqlite3_finalize(sp);
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    sqlite3_finalize(ret);
    // The statements are finalized before the single transaction over all inserts is committed.
    exec(db, "COMMIT");
    std::fprintf(stderr, "  rows written in %.0f s; indexes ...\n", clock.elapsed() / 1000.0);
    exec(db, "CREATE INDEX con_createtime ON con(createtime)");
    exec(db, "CREATE INDEX xiangxi_conid ON xiangxi(conid)");
    exec(db, "CREATE INDEX xiangxi_createtime ON xiangxi(createtime)");
    exec(db, "CREATE INDEX xiangxi_spid ON xiangxi(spid)");
    exec(db, "CREATE INDEX thjl_conid ON thjl(conid)");
    exec(db, "CREATE INDEX thjl_createtime ON thjl(createtime)");
    // ANALYZE runs after the indexes exist, so the planner has statistics for the queries measured
    // below.
    exec(db, "ANALYZE");
    // The store is left in WAL mode, which lets readers run while a writer is active.
    exec(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
    std::fprintf(stderr, "  store ready in %.0f s\n", clock.elapsed() / 1000.0);
    // The marker file is empty; generate only checks that it exists.
    QFile f(ready);
    f.open(QIODevice::WriteOnly);
}

// ---- the same statements, run bare on SQLite, rows stepped through and summed --------------

sqlite3* g_bare = nullptr;

// Prepares the statement on every call, binds the texts to parameters 1, 2 and so on, and steps
// through every row. Text columns go to DoNotOptimize and every other column is summed as a
// double, so each column is read and the work is not optimized away.
double bareRun(const char* sql, const std::vector<QByteArray>& texts)
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(g_bare, sql, -1, &st, nullptr), g_bare, sql);
    for (size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, texts[i].constData(), int(texts[i].size()), SQLITE_STATIC);
    double acc = 0;
    int rc;
    const int cols = sqlite3_column_count(st);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            else acc += sqlite3_column_double(st, c);
        }
    }
    // After the loop rc is SQLITE_DONE on success, which check accepts; an error ends the process.
    check(rc, g_bare, "step");
    sqlite3_finalize(st);
    return acc;
}

const QDate kMonth(2024, 7, 1); // the day tab's month
const QDate kYearStart(2024, 1, 1), kYearEnd(2024, 12, 31);

double bareMonths()
{
    // The half-open range [2024-01-01, 2025-01-01) covers kYearStart through kYearEnd whole, and
    // the "yyyy-MM" prefix groups only settled orders by month.
    return bareRun("SELECT substr(createtime, 1, 7) AS k, sum(ssje) FROM con WHERE st = 1 AND createtime >= ? "
                   "AND createtime < ? GROUP BY k",
                   {"2024-01-01", "2025-01-01"});
}

double bareYears()
{
    return bareRun("SELECT substr(createtime, 1, 4) AS k, sum(ssje) FROM con WHERE st = 1 AND createtime >= ? "
                   "AND createtime < ? GROUP BY k",
                   {"2021-01-01", "2026-01-01"});
}

double bareDay()
{
    // Two queries for the month: the rowids of its settled orders, newest first, then one sum per
    // day. main pairs this with the listing plus dayStats.
    const std::vector<QByteArray> r{"2024-07-01", "2024-08-01"};
    return bareRun("SELECT rowid FROM con WHERE st = 1 AND createtime >= ? AND createtime < ? "
                   "ORDER BY createtime DESC, rowid DESC", r)
        + bareRun("SELECT substr(createtime, 1, 10) AS d, sum(ssje) FROM con WHERE st = 1 AND createtime >= ? "
                  "AND createtime < ? GROUP BY d ORDER BY d", r);
}

double bareGoods()
{
    // Sums quantity and amount per goods for the year, then left-joins sp for name, category and
    // cost; the IS NOT NULL column marks sold goods that are missing from sp.
    return bareRun("SELECT g.id, g.zsl, g.zje, sp.rowid IS NOT NULL, sp.spmc, sp.splb, sp.jj FROM "
                   "(SELECT spid AS id, sum(sl) AS zsl, sum(je) AS zje FROM xiangxi WHERE st = 1 AND createtime >= ? "
                   "AND createtime < ? GROUP BY spid) AS g LEFT JOIN sp ON sp.id = g.id ORDER BY g.id",
                   {"2024-01-01", "2025-01-01"});
}

void BM_MonthsOfAYear(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(monthStats(storeDb(), kYearStart, kYearEnd, QString()).total);
}
BENCHMARK(BM_MonthsOfAYear)->Unit(benchmark::kMillisecond);

void BM_MonthsOfAYear_BareSql(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(bareMonths());
}
BENCHMARK(BM_MonthsOfAYear_BareSql)->Unit(benchmark::kMillisecond);

void BM_MonthsOfAYear_ScanPerMonth(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(monthStatsPerMonth(storeDb(), kYearStart, kYearEnd, QString()).total);
}
// Only two iterations of the per-month scan; main later reports how many times slower it is than
// the grouped query.
BENCHMARK(BM_MonthsOfAYear_ScanPerMonth)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FiveYears(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(yearStats(storeDb(), 2021, 2025, QString()).total);
}
BENCHMARK(BM_FiveYears)->Unit(benchmark::kMillisecond);

void BM_FiveYears_BareSql(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(bareYears());
}
BENCHMARK(BM_FiveYears_BareSql)->Unit(benchmark::kMillisecond);

void BM_DayTabOneMonth(benchmark::State& st)
{
    // The model is built once; each pass replaces its listing and computes the day statistics
    // again, and the counter reports the rows of the last listing.
    PagedListModel list({"conid"}, dayOrdersRowsSql(), dayOrderRow);
    for (auto _ : st) {
        list.setListing(dayOrdersListing(kMonth, kMonth.addMonths(1).addDays(-1), QString()));
        benchmark::DoNotOptimize(dayStats(storeDb(), kMonth, kMonth.addMonths(1).addDays(-1), QString()).total);
    }
    st.counters["orders"] = list.rowCount();
}
BENCHMARK(BM_DayTabOneMonth)->Unit(benchmark::kMillisecond);

void BM_DayTabOneMonth_BareSql(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(bareDay());
}
BENCHMARK(BM_DayTabOneMonth_BareSql)->Unit(benchmark::kMillisecond);

void BM_DayTabOneMonth_Window(benchmark::State& st)
{
    // The window is never shown here: dates are set once and each pass calls the find slot
    // directly.
    TfrmTongji w;
    w.dtDayStart->setDate(kMonth);
    w.dtDayEnd->setDate(kMonth.addMonths(1).addDays(-1));
    for (auto _ : st) w.btnDayFindClick();
}
BENCHMARK(BM_DayTabOneMonth_Window)->Unit(benchmark::kMillisecond);

void BM_GoodsOfAYear(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(goodsStats(storeDb(), kYearStart, kYearEnd, QString(), QString()).total);
}
BENCHMARK(BM_GoodsOfAYear)->Unit(benchmark::kMillisecond);

void BM_GoodsOfAYear_BareSql(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(bareGoods());
}
BENCHMARK(BM_GoodsOfAYear_BareSql)->Unit(benchmark::kMillisecond);

void BM_GoodsOfAYear_Window(benchmark::State& st)
{
    TfrmTongji w;
    w.pageTj->setCurrentIndex(3);
    w.dtSpStart->setDate(kYearStart);
    w.dtSpEnd->setDate(kYearEnd);
    for (auto _ : st) w.btnSpFindClick();
}
BENCHMARK(BM_GoodsOfAYear_Window)->Unit(benchmark::kMillisecond);

// Lays out and draws the window as it stands now.
void drawn(QWidget* w)
{
    // Events are handled before the repaint so pending show and layout work runs first, and again
    // after it for whatever painting posted.
    QCoreApplication::processEvents();
    w->repaint();
    QCoreApplication::processEvents();
}

// The goods tab with its pie, one slice per goods sold (5,000), as a user goes through it on screen:
// the query with the table shown (list_ms), the pie's tab opened (pie_ms: the pie of the query shown),
// the query again with the pie shown (again_ms: the pie before taken down, the new one built and
// drawn), the window closed (close_ms). The time of a round is the four together.
void BM_GoodsOfAYear_WindowWithPie(benchmark::State& st)
{
    // Nanoseconds summed over all rounds, turned into per-round milliseconds after the loop.
    double list = 0, pie = 0, again = 0, close = 0;
    QElapsedTimer t;
    // QTest delivers a real mouse click, so the button's signals fire as they do for a user.
    const auto click = [](QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); };
    for (auto _ : st) {
        auto* w = new TfrmTongji;
        w->resize(1024, 700);
        w->show();
        w->pageTj->setCurrentIndex(3);
        w->dtSpStart->setDate(kYearStart);
        w->dtSpEnd->setDate(kYearEnd);
        // The window is shown and drawn once before the clock starts, so its first appearance is
        // left out of list_ms.
        drawn(w);
        t.start();
        click(w->btnSpFind, w->btnSpFind->rect().center());
        drawn(w);
        list += double(t.nsecsElapsed());
        t.start();
        // Tab 0 of PageControl4 is the pie's tab; the click opens it on the query just run.
        click(w->PageControl4->tabBar(), w->PageControl4->tabBar()->tabRect(0).center());
        drawn(w);
        pie += double(t.nsecsElapsed());
        t.start();
        click(w->btnSpFind, w->btnSpFind->rect().center());
        drawn(w);
        again += double(t.nsecsElapsed());
        t.start();
        // A new window each round, so deleting it stands for closing it, including taking down its
        // pie.
        delete w;
        close += double(t.nsecsElapsed());
    }
    // kAvgIterations divides each sum by the number of rounds: 600,000,000 ns over 3 rounds gives
    // 200 ms.
    const auto ms = [&](double ns) { return benchmark::Counter(ns / 1e6, benchmark::Counter::kAvgIterations); };
    st.counters["list_ms"] = ms(list);
    st.counters["pie_ms"] = ms(pie);
    st.counters["again_ms"] = ms(again);
    st.counters["close_ms"] = ms(close);
}
BENCHMARK(BM_GoodsOfAYear_WindowWithPie)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the purge of one year while a till checks out ---------------------------------------------

struct CheckoutTimes {
    // One time per checkout attempt, including failed ones; failures count both results that are
    // not ok and thrown DbErrors.
    std::vector<double> ms;
    int failures = 0;
};

// A till on its own connection: one three-line order every `everyMs` until told to stop.
CheckoutTimes runTill(const QString& path, std::atomic<bool>& stop, int everyMs, int maxOrders, const QString& tag)
{
    CheckoutTimes t;
    {
        QSqlDatabase db = openDb("till" + tag, path);
        int n = 0;
        while (!stop.load() && n < maxOrders) {
            CheckoutOrder o;
            // The tag keeps the two runs' orders apart: tag "P" and n = 12 give "P00000012".
            o.lsdh = QStringLiteral("%1%2").arg(tag).arg(++n, 8, 10, QChar('0'));
            for (int k = 0; k < 3; ++k) {
                SaleLine l;
                // For n = 1 the three goods are 7, 138 and 269.
                l.spid = goodsId((n * 7 + k * 131) % kGoods);
                l.dj = 2.5;
                l.sl = 1;
                l.je = 2.5;
                o.lines.append(l);
            }
            // Three lines of 2.5 each make 7.5.
            o.ysje = o.zje = o.cash = 7.5;
            o.czy = QStringLiteral("收银员0");
            o.kcbz = QStringLiteral("yes");
            QElapsedTimer e;
            e.start();
            try {
                if (!settleOrder(db, o).ok()) ++t.failures;
            } catch (const DbError& err) {
                ++t.failures;
                std::fprintf(stderr, "checkout failed: %s\n", qPrintable(err.text()));
            }
            t.ms.push_back(e.nsecsElapsed() / 1e6);
            // The pause comes after the timing, so only settleOrder is measured.
            QThread::msleep(everyMs);
        }
    }
    closeDb("till" + tag);
    return t;
}

double pct(std::vector<double> v, double p)
{
    // Takes the vector by value so sorting leaves the caller's data alone; an empty vector gives
    // 0. The rank is rounded to the nearest: p = 0.5 over 200 times picks v[100], and p = 1 picks
    // the largest.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

void purgeOneYear(const QString& from)
{
    // The purge runs on a copy in its own folder, emptied before and removed after, so the
    // generated store keeps all five years.
    const QString dir = cacheDir() + "/purge";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString path = dir + "/" + kStoreFile;
    std::fprintf(stderr, "copying the store for the purge ...\n");
    {
        sqlite3* src = nullptr;
        check(sqlite3_open(from.toUtf8().constData(), &src), src, "open");
        exec(src, QStringLiteral("VACUUM INTO '%1'").arg(path).toUtf8().constData());
        sqlite3_close(src);
    }
    {
        sqlite3* db = nullptr;
        check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
        // The copy is put in WAL mode before the library opens it for the till and the purge.
        exec(db, "PRAGMA journal_mode=WAL");
        sqlite3_close(db);
    }
    // The app folder is set to the copy's folder before storeDb() is asked for the connection the
    // purge uses.
    setAppDir(dir);
    QSqlDatabase db = storeDb();
    std::atomic<bool> stop{false};
    // The till alone first: how long a checkout takes without a purge beside it.
    CheckoutTimes alone;
    {
        // The baseline: 200 orders 5 ms apart, run to the end on a thread with its own connection,
        // while stop is still false.
        QThread* t = QThread::create([&] { alone = runTill(path, stop, 5, 200, "A"); });
        t->start();
        t->wait();
        delete t;
    }
    CheckoutTimes during;
    // With 1 << 30 orders as the limit, in practice only the stop flag ends this run.
    QThread* till = QThread::create([&] { during = runTill(path, stop, 5, 1 << 30, "P"); });
    till->start();
    // A 100 ms head start, so checkouts are already running when the purge begins.
    QThread::msleep(100);
    QElapsedTimer clock;
    clock.start();
    // Everything before 2022-01-01, which in this store is the year 2021.
    const PurgeResult r = purgeBefore(db, "2022-01-01");
    const double secs = clock.elapsed() / 1000.0;
    // The till is stopped only after the purge returns, so every checkout it times overlapped the
    // purge or came right after it.
    stop = true;
    till->wait();
    delete till;
    std::printf("purge of 2021: %lld orders, %lld lines, %lld return records in %.1f s (%.0f lines/s)\n",
                (long long)r.orders, (long long)r.lines, (long long)r.returns, secs, r.lines / secs);
    std::printf("checkout alone: median %.2f ms, max %.2f ms (%zu orders)\n", pct(alone.ms, 0.5), pct(alone.ms, 1),
                alone.ms.size());
    // The longest wait for the write lock is estimated as the slowest checkout during the purge
    // minus the median checkout alone.
    std::printf("checkout during the purge: median %.2f ms, 99th %.2f ms, max %.2f ms (%zu orders, %d failed); "
                "longest wait for the write lock about %.1f ms (goal: under 200 ms)\n",
                pct(during.ms, 0.5), pct(during.ms, 0.99), pct(during.ms, 1), during.ms.size(), during.failures,
                pct(during.ms, 1) - pct(alone.ms, 0.5));
    // Two checks after the purge: orders still dated before 2022, and lines whose order no longer
    // exists in con.
    std::printf("left before 2022: %s orders, %s lines\n",
                qPrintable(sqlValue(db, "SELECT count(*) FROM con WHERE createtime < '2022-01-01'").toString()),
                qPrintable(sqlValue(db, "SELECT count(*) FROM xiangxi WHERE conid NOT IN (SELECT conid FROM con)").toString()));
    closeAllDbs();
    QDir(dir).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is chosen before QApplication is created, so the windows can be built
    // and drawn without a display.
    korva::bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    setAppKind(AppKind::Desk);
    generate(cacheDir());
    setAppDir(cacheDir());
    const QString path = cacheDir() + "/" + kStoreFile;
    // The read-only handle that bareRun uses for the bare statements.
    check(sqlite3_open_v2(path.toUtf8().constData(), &g_bare, SQLITE_OPEN_READONLY, nullptr), g_bare, "open bare");
    {
        QSqlDatabase db = storeDb();
        std::printf("store: %s orders, %s lines\n", qPrintable(sqlValue(db, "SELECT count(*) FROM con").toString()),
                    qPrintable(sqlValue(db, "SELECT count(*) FROM xiangxi").toString()));
    }
    // KORVA_BENCH_PURGE_ONLY skips the benchmarks and the ratio report; KORVA_BENCH_NO_PURGE skips
    // the purge.
    const bool purgeOnly = qEnvironmentVariableIsSet("KORVA_BENCH_PURGE_ONLY");
    if (!purgeOnly) {
        // Initialize reads Google Benchmark's own flags from the command line, such as a filter of
        // benchmarks to run.
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        QSqlDatabase db = storeDb();
        // Each entry pairs our call with its bare statements and the ratio it should stay within.
        struct Pair { const char* what; std::function<void()> ours, bare; const char* goal; };
        const Pair pairs[] = {
            {"months of a year", [&] { monthStats(db, kYearStart, kYearEnd, QString()); }, [] { bareMonths(); }, "1.5x"},
            {"five years", [&] { yearStats(db, 2021, 2025, QString()); }, [] { bareYears(); }, "1.5x"},
            {"day tab, one month", [&] {
                 PagedListModel list({"conid"}, dayOrdersRowsSql(), dayOrderRow);
                 list.setListing(dayOrdersListing(kMonth, kMonth.addMonths(1).addDays(-1), QString()));
                 dayStats(db, kMonth, kMonth.addMonths(1).addDays(-1), QString());
             }, [] { bareDay(); }, "2x"},
            {"goods tab, one year", [&] { goodsStats(db, kYearStart, kYearEnd, QString(), QString()); }, [] { bareGoods(); },
             "2x"},
        };
        for (const Pair& p : pairs) {
            // The median of each, and our time divided by the bare time, are printed beside the
            // goal.
            const double ours = korva::bench::medianMs(p.ours), bare = korva::bench::medianMs(p.bare);
            std::printf("%s: %.1f ms, bare SQL %.1f ms, ratio %.2fx (goal: within %s)\n", p.what, ours, bare, ours / bare,
                        p.goal);
        }
        const double grouped = korva::bench::medianMs([&] { monthStats(db, kYearStart, kYearEnd, QString()); });
        const double perMonth = korva::bench::medianMs([&] { monthStatsPerMonth(db, kYearStart, kYearEnd, QString()); }, 1);
        std::printf("months of a year: grouped %.1f ms, one scan per month %.1f ms, %.0fx faster\n", grouped, perMonth,
                    perMonth / grouped);
    }
    // Every connection, the bare one included, is closed before the purge copies the store file.
    closeAllDbs();
    sqlite3_close(g_bare);
    if (!qEnvironmentVariableIsSet("KORVA_BENCH_NO_PURGE")) purgeOneYear(path);
    return 0;
}
