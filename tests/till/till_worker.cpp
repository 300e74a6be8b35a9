// A till without a screen, for the reliability tests: it sells, holds, recalls, returns through
// the same logic units the till's windows call, on the store in the folder it is given.
//
//   till_worker crash    DIR SEED           loop until killed (the crash test kills it)
//   till_worker sell     DIR SEED COUNT TAG sell COUNT orders, as one of several tills at once
//   till_worker settings DIR SEED MSEC      save the store's settings over and over (MSEC at most)
//
// Every text a cashier would have been shown is written to stdout as "SHOWN <text>"; every order
// settled in sell mode as "SOLD <serial>".
//
// Two choices keep the effect of a return derivable from the rows alone (the crash test checks
// stock and balances against them): returned goods go back into stock unless the serial number
// is a multiple of 3, and the refund goes onto the card for every member except M3.
#include "Checkout.h"
#include "Db.h"
#include "Discount.h"
#include "HoldOrders.h"
#include "Pricing.h"
#include "Returns.h"
#include "Serial.h"
#include "StoreInvariants.h"
#include "Sysinfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <cstdio>

using namespace korva;

namespace {

struct Goods {
    QString id, name;
    double sj = 0, hyj = 0;
};

QVector<Goods> g_goods;
QStringList g_members;

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void shown(const QString& text) { say("SHOWN " + text.toUtf8()); }

double cents(double v) { return std::round(v * 100.0) / 100.0; }
// Whole cents, never more than v: a part of the payment never exceeds what it is part of.
double floorCents(double v) { return std::floor(v * 100.0 + 1e-9) / 100.0; }

void loadCatalogue(const QSqlDatabase& db)
{
    QSqlQuery q = sqlExec(db, "SELECT id, spmc, sj, hyj FROM sp ORDER BY id");
    while (q.next()) g_goods.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
    QSqlQuery m = sqlExec(db, "SELECT id FROM mber ORDER BY id");
    while (m.next()) g_members << m.value(0).toString();
}

using korva::test::refundsToCard;
using korva::test::restocks;

class Till {
public:
    Till(QSqlDatabase db, quint64 seed, QString czy) : m_db(db), m_pricer(db), m_rng(seed), m_czy(std::move(czy)) {}

    int pick(int n) { return int(m_rng.bounded(n)); }
    double unit() { return m_rng.generateDouble(); }

    // One entry as the sale screen makes it: the goods priced by the pricing unit (tiers, member
    // price or discount), now and then a quantity change or a line discount.
    SaleLine line(const QString& member, const QVector<SaleLine>& before = {})
    {
        const Goods& g = g_goods.at(pick(int(g_goods.size())));
        double inList = 0;
        for (const SaleLine& b : before)
            if (b.spid == g.id) inList += b.sl;
        SaleLine l = m_pricer.plainLine(g.id, inList, member).value();
        if (pick(4) == 0) {
            const double q = pick(2) == 0 ? cents(0.2 + unit() * 2) : 2 + pick(2); // a weight, or pieces
            l.je = m_pricer.repricedAmount(l, q, member);
            l.sl = q;
            l.slText.clear();
            l.jeText.clear();
        }
        if (pick(6) == 0 && lineDiscountAllowed(m_db, l.spid))
            l = discountLine(l, cents(replacedPrice(l, !member.isEmpty()) * (0.5 + unit() * 0.5)), !member.isEmpty());
        return l;
    }

    QVector<SaleLine> lines(const QString& member, int most = 4)
    {
        QVector<SaleLine> out;
        const int n = 1 + pick(most);
        for (int i = 0; i < n; ++i) out.append(line(member, out));
        return out;
    }

    static double sum(const QVector<SaleLine>& lines)
    {
        double s = 0;
        for (const SaleLine& l : lines) s += l.je;
        return s;
    }

    QString member() { return pick(2) == 0 || g_members.isEmpty() ? QString() : g_members.at(pick(int(g_members.size()))); }

    // Settles an order paying exactly its total, split over cash, card and stored value.
    bool settle(const QString& lsdh, const QVector<SaleLine>& lines, const QString& mberid, bool discount)
    {
        CheckoutOrder o;
        o.lsdh = lsdh;
        o.lines = lines;
        o.mberId = mberid;
        o.mberName = mberid.isEmpty() ? QString() : QStringLiteral("会员") + mberid;
        o.ysje = sum(lines);
        o.zje = roundCents(discount ? o.ysje * (0.8 + unit() * 0.2) : o.ysje); // as the sale screen charges it
        o.czy = m_czy;
        o.kcbz = readSetting(m_db, QStringLiteral("kcbz")); // as the checkout window reads it, at each settling
        o.jfYuan = 10;
        if (!mberid.isEmpty() && pick(2) == 0) {
            const double ye = sqlValue(m_db, "SELECT ye FROM mber WHERE id = :id", {{":id", mberid}}).toDouble();
            o.stored = std::max(0.0, std::min(floorCents(ye), floorCents(o.zje * unit())));
        }
        o.card = std::max(0.0, floorCents((o.zje - o.stored) * (pick(3) == 0 ? unit() : 0)));
        o.cash = std::max(0.0, cents(o.zje - o.stored - o.card)); // typed in whole cents, as a cashier types it
        const CheckoutResult r = settleOrder(m_db, o);
        if (!r.ok()) {
            m_refused << r.message;
            return false;
        }
        return true;
    }

    QString newSerial() { return drawNextLsdh(m_db); }

    void newSale()
    {
        const QString m = member();
        settle(newSerial(), lines(m), m, pick(4) == 0);
    }

    void holdNew()
    {
        HoldInput in;
        in.conid = newSerial();
        in.mberid = member();
        in.mbername = in.mberid.isEmpty() ? QString() : QStringLiteral("会员") + in.mberid;
        in.lines = lines(in.mberid);
        in.ysje = sum(in.lines);
        in.ssje = pick(4) == 0 ? cents(in.ysje * 0.9) : in.ysje;
        in.czy = m_czy;
        in.createtime = nowText();
        holdOrder(m_db, in);
    }

    std::optional<HeldOrder> someHeld()
    {
        const QVector<HeldHead> held = listHeldOrders(m_db);
        if (held.isEmpty()) return std::nullopt;
        return loadHeldOrder(m_db, held.at(pick(int(held.size()))).conid);
    }

    void recallAndSettle()
    {
        auto o = someHeld();
        if (!o) return newSale();
        QVector<SaleLine> ls = o->lines;
        if (pick(3) == 0) ls.append(line(o->head.mberid, ls));
        settle(o->head.conid, ls, o->head.mberid, false);
    }

    void recallAndHold()
    {
        auto o = someHeld();
        if (!o) return holdNew();
        HoldInput in;
        in.conid = o->head.conid;
        in.mberid = o->head.mberid;
        in.mbername = o->head.mbername;
        in.lines = o->lines;
        if (!in.lines.isEmpty() && pick(2) == 0) in.lines.removeLast();
        in.lines.append(line(in.mberid, in.lines));
        in.ysje = sum(in.lines);
        in.ssje = in.ysje;
        in.czy = m_czy;
        in.createtime = nowText();
        holdOrder(m_db, in);
    }

    void deleteHeld()
    {
        auto o = someHeld();
        if (o) deleteHeldOrder(m_db, o->head.conid);
    }

    // Returns some lines of a settled order; refuses nothing the dialog would not.
    bool returnSome(const QString& onlyOf = QString())
    {
        const QVariant c = onlyOf.isEmpty()
            ? sqlValue(m_db, "SELECT conid FROM con WHERE st = 1 AND conid IN (SELECT conid FROM xiangxi WHERE st = 1) "
                             "ORDER BY random() LIMIT 1")
            : QVariant(onlyOf);
        if (!c.isValid()) return false;
        const auto head = findReturnOrder(m_db, c.toString());
        if (!head || !head->settled) return false;
        const QVector<ReturnLine> all = returnableLines(m_db, head->conid);
        if (all.isEmpty()) return false;
        ReturnRequest req;
        req.conid = head->conid;
        req.mberid = head->mberid;
        for (const ReturnLine& l : all)
            if (pick(2) == 0) req.lines.append(l);
        if (req.lines.isEmpty()) req.lines.append(all.at(pick(int(all.size()))));
        req.toStock = restocks(head->conid);
        req.toCard = refundsToCard(head->mberid);
        req.czy = m_czy;
        req.createtime = nowText();
        const ReturnOutcome out = returnLines(m_db, req);
        if (out.status == ReturnOutcome::NoMember) shown(QStringLiteral("会员不存在！"));
        return out.status == ReturnOutcome::Done;
    }

    QStringList m_refused;
    QSqlDatabase m_db;
    Pricer m_pricer;
    QRandomGenerator64 m_rng;
    QString m_czy;
};

// The crash loop: runs until the process is killed.
int crashLoop(const QSqlDatabase& db, quint64 seed)
{
    Till till(db, seed, QStringLiteral("收银员"));
    say("READY");
    for (;;) {
        try {
            const int r = till.pick(100);
            say("<"); // an action begins: the crash test counts the kills that land inside one
            if (r < 40) till.newSale();
            else if (r < 55) till.holdNew();
            else if (r < 67) till.recallAndSettle();
            else if (r < 73) till.recallAndHold();
            else if (r < 77) till.deleteHeld();
            else till.returnSome();
            say(">");
        } catch (const DbError& e) {
            shown(QStringLiteral("数据库错误：") + e.text());
            return 2;
        } catch (const SerialError& e) {
            shown(e.text());
            return 2;
        } catch (const HoldError& e) {
            shown(e.text());
            return 2;
        }
    }
}

// One till among several: COUNT turns of selling, parking an order for any till to finish, and
// finishing one, perhaps parked by the other till; returns of its own and of any order between.
int sellLoop(const QSqlDatabase& db, quint64 seed, int count, const QString& tag)
{
    Till till(db, seed, tag);
    QElapsedTimer t;
    t.start();
    int sold = 0, draws = 0;
    for (int i = 0; i < count; ++i) {
        try {
            if (i % 10 == 3) {
                ++draws; // holdNew draws the serial first
                till.holdNew();
                continue;
            }
            if (i % 10 == 7) {
                if (auto o = till.someHeld()) {
                    if (till.settle(o->head.conid, o->lines, o->head.mberid, false))
                        say("RECALLED " + o->head.conid.toUtf8());
                }
                continue;
            }
            const QString lsdh = till.newSerial();
            ++draws;
            const QString m = till.pick(2) == 0 ? QStringLiteral("M1") : QString();
            if (till.settle(lsdh, till.lines(m, 3), m, false)) {
                ++sold;
                say("SOLD " + lsdh.toUtf8());
                if (i % 5 == 4) till.returnSome(lsdh);
                else if (i % 7 == 6) till.returnSome();
            }
        } catch (const DbError& e) {
            shown(QStringLiteral("数据库错误：") + e.text());
        } catch (const SerialError& e) {
            shown(e.text());
        } catch (const HoldError& e) {
            shown(e.text());
        }
    }
    // Refusals of the checkout: the only one expected is a parked order the other till settled first.
    for (const QString& r : till.m_refused) say("REFUSED " + r.toUtf8());
    say("DONE " + QByteArray::number(sold) + " " + QByteArray::number(draws) + " " + QByteArray::number(t.elapsed()));
    return 0;
}

// A settings save of the back office: every store-wide key written in one transaction, the serial
// counter with the value it has at that moment.
// Stops after MSEC, or as soon as a file "stop" appears in the store's folder.
int settingsLoop(const QSqlDatabase& db, int msec, const QString& dir)
{
    QElapsedTimer t;
    t.start();
    int saves = 0;
    while (t.elapsed() < msec && !QFile::exists(dir + "/stop")) {
        try {
            Transaction tx(db);
            QSqlQuery q = sqlExec(db, "SELECT infokey, keyvalue FROM sysinfo ORDER BY infokey");
            QVector<QPair<QString, QString>> rows;
            while (q.next()) rows.append({q.value(0).toString(), q.value(1).toString()});
            q.finish();
            for (const auto& [k, v] : rows) writeSetting(db, k, v);
            tx.commit();
            ++saves;
            QThread::msleep(10); // a person saves far less often; the tills must still get their turn
        } catch (const DbError& e) {
            shown(QStringLiteral("数据库错误：") + e.text());
        }
    }
    say("SAVES " + QByteArray::number(saves));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "usage: till_worker crash|sell|settings DIR SEED [COUNT TAG | MSEC]\n");
        return 64;
    }
    try {
        setAppDir(a.at(2));
        QSqlDatabase db = storeDb();
        const quint64 seed = a.at(3).toULongLong();
        loadCatalogue(db);
        if (a.at(1) == QLatin1String("crash")) return crashLoop(db, seed);
        if (a.at(1) == QLatin1String("sell") && a.size() >= 6) return sellLoop(db, seed, a.at(4).toInt(), a.at(5));
        if (a.at(1) == QLatin1String("settings") && a.size() >= 5) return settingsLoop(db, a.at(4).toInt(), a.at(2));
    } catch (const DbError& e) {
        shown(QStringLiteral("数据库错误：") + e.text());
        return 2;
    }
    return 64;
}
