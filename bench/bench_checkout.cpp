// Checkout of a 20-line order (stock test and change, head, lines, balance and points) against
// one bare SQLite transaction that writes the same rows. Goal: within 2x.
#include "Checkout.h"
#include "Db.h"
#include "TestSupport.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QSqlError>
#include <benchmark/benchmark.h>

using namespace korva;

namespace {

// Each benchmarked order has this many lines.
constexpr int kLines = 20;

// Builds 2000 goods inside one transaction. Their codes are "69" plus the zero-padded index, so i
// = 5 gives "6900000000005". Each goods has price 2.5 and stock 1e9, so repeated sales never run
// out. Member M1 has a balance of 1e12.
struct Fixture {
    korva::test::Store store;
    QVector<SaleLine> lines;
    Fixture()
    {
        Transaction tx(store.db());
        for (int i = 0; i < 2000; ++i)
            store.exec("INSERT INTO sp (id, spmc, sj, kc, booljf) VALUES (:id, :mc, 2.5, 1e9, 1)",
                       {{":id", QString("69%1").arg(i, 11, 10, QChar('0'))}, {":mc", QString("商品%1").arg(i)}});
        store.exec("INSERT INTO mber (id, mbername, ye) VALUES ('M1', '张三', 1e12)");
        tx.commit();
        for (int i = 0; i < kLines; ++i) {
            SaleLine l;
            // The lines take every 97th goods, and i = 19 gives 1843, which is below 2000, so each
            // line names an existing goods. Quantities cycle 1, 2, 3, and the amount is 2.5 times
            // the quantity.
            l.spid = QString("69%1").arg(i * 97, 11, 10, QChar('0'));
            l.spmc = QString("商品%1").arg(i * 97);
            l.dj = 2.5;
            l.sl = 1 + i % 3;
            l.je = l.dj * l.sl;
            lines << l;
        }
    }
};

// The static means both benchmarks share one store, built on the first call.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// One counter for both benchmarks, so the C and B order numbers never repeat within a run.
int g_serial = 0;

void BM_Checkout(benchmark::State& state)
{
    Fixture& f = fixture();
    CheckoutOrder o;
    o.lines = f.lines;
    o.mberId = "M1";
    o.mberName = "张三";
    // The quantities total 7×1 + 7×2 + 6×3 = 39, so zje = 2.5 × 39 = 97.5. Cash is 96.5 and stored
    // value is 1, which together pay ysje.
    for (const SaleLine& l : o.lines) o.zje += l.je;
    o.ysje = o.zje;
    o.cash = o.zje - 1;
    o.stored = 1;
    o.czy = "收银员";
    o.kcbz = "no";
    o.jfYuan = 10;
    for (auto _ : state) {
        o.lsdh = QString("C%1").arg(++g_serial);
        // A refused settlement marks the benchmark with an error rather than counting as a timing.
        if (!settleOrder(f.store.db(), o).ok()) state.SkipWithError("refused");
    }
}
BENCHMARK(BM_Checkout)->Unit(benchmark::kMicrosecond);

// The floor: the same writes (20 stock updates, one head, 20 lines, balance, points) in one
// transaction, without the tests and the look-ups.
void BM_BareTransaction(benchmark::State& state)
{
    Fixture& f = fixture();
    QSqlDatabase db = f.store.db();
    // The statements are prepared once outside the loop, so only binding and executing is timed.
    QSqlQuery stock(db), head(db), line(db), bal(db), pts(db);
    stock.prepare("UPDATE sp SET kc = kc - :q, sc = sc + :q WHERE id = :id");
    head.prepare("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
                 "VALUES (:id, 1, 0, 1, 'M1', '张三', '收银员', :t, 2, 2, 1)");
    line.prepare("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) "
                 "VALUES (:c, :s, :m, :dj, :sl, 100, 0, :je, 1, '收银员', :t)");
    bal.prepare("UPDATE mber SET ye = ye - 1 WHERE id = 'M1' AND ye >= 1");
    pts.prepare("UPDATE mber SET jf = jf + 1 WHERE id = 'M1' AND st = 0");
    for (auto _ : state) {
        const QString id = QString("B%1").arg(++g_serial);
        const QString now = nowText();
        // BEGIN IMMEDIATE takes the write lock at the start. Inside, stock, balance, head, lines
        // and points are written in that order.
        QSqlQuery(db).exec("BEGIN IMMEDIATE");
        for (const SaleLine& l : f.lines) {
            stock.bindValue(":q", l.sl);
            stock.bindValue(":id", l.spid);
            stock.exec();
        }
        bal.exec();
        head.bindValue(":id", id);
        head.bindValue(":t", now);
        head.exec();
        for (const SaleLine& l : f.lines) {
            line.bindValue(":c", id);
            line.bindValue(":s", l.spid);
            line.bindValue(":m", l.spmc);
            line.bindValue(":dj", l.dj);
            line.bindValue(":sl", l.sl);
            line.bindValue(":je", l.je);
            line.bindValue(":t", now);
            line.exec();
        }
        pts.exec();
        QSqlQuery(db).exec("COMMIT");
    }
}
BENCHMARK(BM_BareTransaction)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // This must run before QApplication is made, so that a machine without a display still gets a
    // platform.
    korva::bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    // Initialize reads the benchmark's own command-line flags before the runs start.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
