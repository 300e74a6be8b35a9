// The goods lists on big stores.
//  - The back office's goods window lists every goods of a store of 200,000 goods (ShowSpList with
//    the first page on screen), against the bare SQLite statement stepping the same rows and reading
//    their columns. Goal: within 2x, and under 300 MB resident for the listing.
//  - A step of the mouse wheel down the goods window's 200,000 goods, its columns kept fitted to the
//    rows, against the same window whose columns are left as they are (the two windows step in turn).
//    Goal: within 1.1x (the counter `ratio`).
//  - The till's goods browser (F7) lists "所有类别" over 1,000,000 goods, chosen by a click on the
//    entry as a cashier does (one click, one listing: the counter `listings`). Goal: the first rows on
//    screen within 0.5 s, under 300 MB resident.
// The counters rss_mb / peak_mb are the process's resident and peak resident memory after the runs.
//
// The stores are generated once into $KORVA_BENCH_DIR (default /tmp/korva-bench-goods) and reused.
#include "Db.h"
#include "GoodsList.h"
#include "Schema.h"
#include "Style.h"
#include "UnitSpll.h"
#include "backoffice/goods/UnitSpgl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSqlError>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

using namespace korva;

namespace {

QString benchRoot()
{
    return qEnvironmentVariable("KORVA_BENCH_DIR", QStringLiteral("/tmp/korva-bench-goods"));
}

// Resident and peak resident memory of this process, in MB.
double procStatusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void memoryCounters(benchmark::State& state)
{
    state.counters["rss_mb"] = procStatusMb("VmRSS:");
    state.counters["peak_mb"] = procStatusMb("VmHWM:");
}

// Opens (building first, when missing) a store of n goods in its own folder.
void useStore(int n)
{
    const QString dir = benchRoot() + QStringLiteral("/%1").arg(n);
    QDir().mkpath(dir);
    if (korva::bench::reuseStore(dir, "select count(*) from sp", n)) return;
    std::fprintf(stderr, "generating %d goods in %s ...\n", n, qPrintable(dir));
    QSqlDatabase db = storeDb();
    const char* cats[] = {"饮料", "零食", "粮油", "日用品", "生鲜"};
    for (const char* c : cats) sqlExec(db, "insert into splb (lbmc) values (:c)", {{":c", QString::fromUtf8(c)}});
    Transaction tx(db);
    QSqlQuery q = sqlPrepare(db, "insert into sp (id, spmc, huohao, splb, jj, sj, hyj, kc, guige, booldz, booljf, sc,"
                                 " createtime, lastjh, ps) values (:id, :mc, :hh, :lb, :jj, :sj, :hyj, :kc, '500ml',"
                                 " :dz, 1, :sc, :t, :t, :ps)");
    const QString now = nowText();
    for (int i = 0; i < n; ++i) {
        sqlRun(q, {{":id", QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))},
                   {":mc", QStringLiteral("商品名称%1").arg(i)},
                   {":hh", QStringLiteral("HH%1").arg(i)},
                   {":lb", QString::fromUtf8(cats[i % 5])},
                   {":jj", 0.5 + i % 300 / 10.0},
                   {":sj", 1.0 + i % 500 / 10.0},
                   {":hyj", i % 3 ? 0.0 : 0.9 + i % 500 / 10.0},
                   {":kc", 100.0 - i % 7 * 0.25},
                   {":dz", i % 4 ? 1 : 0},
                   {":sc", double(i % 50)},
                   {":t", now},
                   {":ps", i % 10 ? QString() : QStringLiteral("备注")}});
    }
    tx.commit();
    sqlExec(db, "analyze");
}

// The rows the view shows first: what a user waits for.
void showFirstRows(QTreeView* view)
{
    view->viewport()->repaint();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- back office, 200,000 goods

constexpr int kDeskGoods = 200'000;

void BM_BareQuery_200k(benchmark::State& state)
{
    useStore(kDeskGoods);
    const QByteArray path = (appDir() + kStoreFile).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select * from sp", -1, &st, nullptr);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 15; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BareQuery_200k)->Unit(benchmark::kMillisecond);

void BM_ShowSpList_200k(benchmark::State& state)
{
    useStore(kDeskGoods);
    desk::TfrmSpgl w;
    w.resize(1366, 768);
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.ShowSpList(goodsAllListing(), true);
        showFirstRows(w.lvwSp);
    }
    state.counters["rows"] = w.spModel->rowCount();
    memoryCounters(state);
}
BENCHMARK(BM_ShowSpList_200k)->Unit(benchmark::kMillisecond);

// A listing by a column sort: the order clause on the remembered listing.
void BM_ShowSpList_200k_SortedByPrice(benchmark::State& state)
{
    useStore(kDeskGoods);
    desk::TfrmSpgl w;
    w.resize(1366, 768);
    w.show();
    w.ShowSpList(goodsAllListing(), true);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.lvwSpColumnClick(4);
        showFirstRows(w.lvwSp);
    }
    memoryCounters(state);
}
BENCHMARK(BM_ShowSpList_200k_SortedByPrice)->Unit(benchmark::kMillisecond);

// Every row read once, page by page, as a user scrolling to the end or the export would: memory
// stays bounded by the pages kept.
void BM_ReadEveryRow_200k(benchmark::State& state)
{
    useStore(kDeskGoods);
    GoodsList model(GoodsColumns::Desk);
    model.setListing(goodsAllListing());
    for (auto _ : state) {
        model.invalidate();
        for (int r = 0, n = model.rowCount(); r < n; ++r) benchmark::DoNotOptimize(model.rowAt(r).cells.size());
    }
    memoryCounters(state);
}
BENCHMARK(BM_ReadEveryRow_200k)->Unit(benchmark::kMillisecond)->Iterations(2);

// One notch of the mouse wheel down the rows, and what it brings on screen.
void wheelStep(QTreeView* view)
{
    const QPoint at = view->viewport()->rect().center();
    QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &e);
    // Twice: what the first round posts (a fitting, a repaint after a column widened) runs in the second.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void BM_WheelStep_200k(benchmark::State& state)
{
    useStore(kDeskGoods);
    desk::TfrmSpgl fitted, plain;
    delete plain.lvwSp->findChild<QObject*>(QLatin1String(kColumnFitterName));
    for (desk::TfrmSpgl* w : {&fitted, &plain}) {
        w->resize(1366, 768);
        w->show();
        w->ShowSpList(goodsAllListing(), true);
        showFirstRows(w->lvwSp);
    }
    double fittedNs = 0, plainNs = 0;
    qint64 steps = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        // In turn, each window first every other step.
        for (int k = 0; k < 2; ++k) {
            const bool fit = (k == 0) == (steps % 2 == 0);
            clock.start();
            wheelStep(fit ? fitted.lvwSp : plain.lvwSp);
            (fit ? fittedNs : plainNs) += double(clock.nsecsElapsed());
        }
        ++steps;
    }
    state.counters["fitted_ms"] = fittedNs / 1e6 / double(steps);
    state.counters["plain_ms"] = plainNs / 1e6 / double(steps);
    state.counters["ratio"] = fittedNs / plainNs;
    state.counters["top_row"] = fitted.lvwSp->indexAt(QPoint(0, 0)).row();
}
BENCHMARK(BM_WheelStep_200k)->Unit(benchmark::kMillisecond)->MinTime(5);

// ---------------------------------------------------------------- till, 1,000,000 goods

constexpr int kTillGoods = 1'000'000;

// A click on an entry of the category list, as a cashier chooses a category.
void chooseCategoryByClick(benchmark::State& state, int row)
{
    useStore(kTillGoods);
    TfrmSpll w;
    w.show();
    QCoreApplication::processEvents();
    int listings = 0;
    QObject::connect(w.spModel, &QAbstractItemModel::modelReset, [&] { listings += !w.spModel->listing().isEmpty(); });
    QListWidget* l = w.listLb;
    for (auto _ : state) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        showFirstRows(w.lvwTb);
    }
    state.counters["listings"] = benchmark::Counter(listings, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = w.lvwTb->model()->rowCount();
    memoryCounters(state);
}
void BM_TillF7_AllCategories_1M(benchmark::State& state) { chooseCategoryByClick(state, 0); }
BENCHMARK(BM_TillF7_AllCategories_1M)->Unit(benchmark::kMillisecond);

void BM_TillF7_OneCategory_1M(benchmark::State& state) { chooseCategoryByClick(state, 3); }
BENCHMARK(BM_TillF7_OneCategory_1M)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    korva::bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    setAppKind(AppKind::Desk);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeAllDbs();
    return 0;
}
