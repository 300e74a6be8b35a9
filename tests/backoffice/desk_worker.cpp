// A back office without a screen, for the reliability tests: the owner's work of a day done
// through the same logic units that the back office's windows call, on the store in the folder it
// is given, while tills sell from it.
//
//   desk_worker crash DIR SEED        loop until killed (the crash test kills it)
//   desk_worker work  DIR SEED COUNT  COUNT actions, then a line of what each kind of action did
//
// Its actions: purchases and returns to the supplier, stock changes, stock-taking (the count list
// saved, then the stock updated from it), goods edits and new goods, member edits, new members and
// batch cards, top-ups, points exchanges, settings saves, backups into DIR/backups and purges of
// old orders (those of 2020 that the tests seed; the tills' orders are never purged, so the
// store stays derivable from its records).
//
// Every text the owner would have been shown for a refusal or an error is written to stdout as
// "SHOWN <text>"; in crash mode "<" and ">" frame every action, as the till worker does.
//
// The edits keep what the store checker derives from: a goods edit leaves the stock, the sold
// count and whether the goods earns points alone; a member edit leaves balance and points alone;
// new goods start with no stock, new members with the balance they are made with (kept in ljcz),
// batch cards with none. A settings save now and then turns selling short (kcbz) on or off: the
// tills read it at each settling, and the stock stays derivable either way.
#include "Db.h"
#include "Sysinfo.h"
#include "backoffice/StoreBackup.h"
#include "backoffice/StoreSettings.h"
#include "backoffice/goods/GoodsData.h"
#include "backoffice/members/Members.h"
#include "backoffice/stats/Tongji.h"
#include "backoffice/stock/StockLogic.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <cstdio>

using namespace korva;
using namespace korva::desk;

namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void shown(const QString& text) { say("SHOWN " + text.toUtf8()); }

double cents(double v) { return std::round(v * 100.0) / 100.0; }

class Desk {
public:
    Desk(QSqlDatabase db, quint64 seed, QString dir) : m_db(db), m_rng(seed), m_dir(std::move(dir))
    {
        // The goods and members of the opening: the tills sell those, the owner works on them.
        QSqlQuery q = sqlExec(m_db, "SELECT id FROM sp ORDER BY id");
        while (q.next()) m_goods << q.value(0).toString();
        QSqlQuery m = sqlExec(m_db, "SELECT id FROM mber ORDER BY id");
        while (m.next()) m_members << m.value(0).toString();
        m_tag = QString::number(seed % 1000000);
        QDir().mkpath(m_dir + "/backups");
    }

    int pick(int n) { return int(m_rng.bounded(n)); }
    double unit() { return m_rng.generateDouble(); }
    QString someGoods() { return m_goods.at(pick(int(m_goods.size()))); }
    QString someMember() { return m_members.at(pick(int(m_members.size()))); }
    QString fresh(const char* prefix) { return QStringLiteral("%1%2-%3").arg(QLatin1String(prefix), m_tag).arg(++m_made); }

    // One action of the owner's, chosen at random; its kind is counted when it was done.
    void act()
    {
        const int r = pick(100);
        if (r < 14) purchase();
        else if (r < 22) supplierReturn();
        else if (r < 32) stockChange();
        else if (r < 38) stockTaking();
        else if (r < 46) goodsEdit();
        else if (r < 49) newGoods();
        else if (r < 56) memberEdit();
        else if (r < 60) newMembers();
        else if (r < 72) topUpSome();
        else if (r < 82) exchange();
        else if (r < 88) settingsSave();
        else if (r < 93) backup();
        else purge();
    }

    void purchase()
    {
        JthRequest req;
        req.spid = someGoods();
        req.purchase = true;
        req.q = pick(4) == 0 ? cents(unit() * 10) : 1 + pick(50);
        req.p = cents(0.5 + unit() * 20);
        req.jhpc = "P" + m_tag;
        req.ghs = QStringLiteral("供货商甲");
        req.czy = QStringLiteral("店长");
        req.createtime = nowText();
        if (saveJth(m_db, req).status == JthOutcome::NoGoods) return shown(QStringLiteral("该商品已不存在，未保存任何记录！"));
        ++done["purchase"];
    }

    // Now and then more than the goods holds: the stock stops at 0.
    void supplierReturn()
    {
        JthRequest req;
        req.spid = someGoods();
        req.purchase = false;
        const double kc = sqlValue(m_db, "SELECT kc FROM sp WHERE id = :id", {{":id", req.spid}}).toDouble();
        req.q = pick(20) == 0 ? std::max(1.0, std::ceil(kc + 1 + pick(5))) : 1 + pick(10);
        req.jhpc = "R" + m_tag;
        req.czy = QStringLiteral("店长");
        req.createtime = nowText();
        if (saveJth(m_db, req).status == JthOutcome::NoGoods) return shown(QStringLiteral("该商品已不存在，未保存任何记录！"));
        ++done["supplier return"];
    }

    void stockChange()
    {
        YdRequest req;
        req.spid = someGoods();
        req.q = pick(5) == 0 ? -(1 + pick(5)) : (pick(3) == 0 ? cents(unit() * 3) : 1 + pick(5));
        if (req.q == 0) req.q = 1;
        req.yy = pick(2) == 0 ? QStringLiteral("损耗") : QStringLiteral("赠送");
        req.ydrq = QDate::currentDate();
        if (saveYd(m_db, req).status == YdOutcome::NoGoods) return shown(QStringLiteral("您输入的商品编号不存在！"));
        ++done["stock change"];
    }

    // A few goods counted, the count list saved and loaded again, the stock set from it.
    void stockTaking()
    {
        QVector<PdRow> rows;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            const QString code = someGoods();
            const auto g = loadGoods(m_db, code);
            if (!g) continue;
            PdRow row{code, g->spmc, g->splb, g->kc, double(pick(20) == 0 ? pick(20) : 50 + pick(500))};
            rows.append(row);
        }
        if (rows.isEmpty()) return;
        savePandian(m_db, rows);
        QVector<PdRow> saved = loadPandian(m_db);
        updateStock(m_db, saved, false, nowText());
        ++done["stock-taking"];
    }

    // Name, prices and discount flag of a goods the tills sell; stock, sold count and points flag
    // stay as they are (the dialog gives no stock when its box was not changed).
    void goodsEdit()
    {
        const auto g = loadGoods(m_db, someGoods());
        if (!g) return;
        GoodsInput in;
        in.id = g->id;
        in.spmc = g->spmc;
        in.huohao = QStringLiteral("H%1").arg(pick(1000));
        in.splb = g->splb;
        in.guige = g->guige;
        in.ps = pick(2) == 0 ? QStringLiteral("改过") : QStringLiteral("");
        in.jj = g->jj;
        in.sj = cents(std::max(0.1, g->sj * (0.9 + unit() * 0.2)));
        in.hyj = g->hyj > 0 ? std::min(in.sj, g->hyj) : 0;
        in.booldz = g->booldz;
        in.booljf = g->booljf;
        if (editGoods(m_db, in) != GoodsSave::Saved) return shown(QStringLiteral("该商品已不存在！"));
        ++done["goods edit"];
    }

    // A goods of its own, added with no stock, sometimes bought in and then deleted again.
    void newGoods()
    {
        GoodsInput in;
        in.id = fresh("N");
        in.spmc = QStringLiteral("新品") + in.id;
        in.sj = cents(1 + unit() * 10);
        if (addGoods(m_db, in) != GoodsSave::Saved) return shown(QStringLiteral("该商品编号已经存在！"));
        ++done["new goods"];
        if (pick(2) == 0) {
            m_ownGoods << in.id;
        } else if (!deleteGoods(m_db, in.id)) {
            shown(QStringLiteral("商品不存在！"));
        }
    }

    void memberEdit()
    {
        const QString id = someMember();
        const auto m = loadMember(m_db, id);
        if (!m) return;
        MemberEdit e;
        e.data = m->data;
        e.data.tel = QStringLiteral("139%1").arg(pick(100000000), 8, 10, QChar('0'));
        e.data.addr = pick(2) == 0 ? QStringLiteral("北京路%1号").arg(pick(200)) : QStringLiteral("");
        e.data.zk = m->data.zk; // the tills price by it; it stays what it was
        e.loadedYe = m->data.ye;
        e.loadedJf = m->data.jf;
        e.loadedYdhjf = m->data.ydhjf;
        if (editMember(m_db, e) != MemberSave::Done) return shown(QStringLiteral("该会员已不存在！"));
        ++done["member edit"];
    }

    // A member of its own with an opening balance, or a small batch of cards, topped up now and then
    // and sometimes deleted again (batch delete).
    void newMembers()
    {
        if (pick(2) == 0) {
            MemberData d;
            d.id = fresh("V");
            d.name = QStringLiteral("新会员");
            d.ye = cents(unit() * 100);
            d.gqrq = QStringLiteral("2027-12-31 00:00:00");
            d.tel = d.email = d.addr = d.ps = QStringLiteral(""); // as the dialog's boxes give them
            if (addMember(m_db, d, nowText()) != MemberSave::Done) return shown(QStringLiteral("该会员卡号已经存在！"));
            if (pick(2) == 0) credit(d.id, 10);
            ++done["new member"];
            return;
        }
        BatchCreate b;
        b.cards.prefix = fresh("B") + "-";
        b.cards.start = 1;
        b.cards.end = 1 + pick(20);
        b.cards.digits = 4;
        b.gqrq = QStringLiteral("2027-12-31 00:00:00");
        b.ps = QStringLiteral("");
        b.amount = 0; // a card's amount is written nowhere but in its balance: the checker could not derive it
        const BatchOutcome out = batchCreate(m_db, b, nowText());
        if (out.status != BatchOutcome::Done) return shown(QStringLiteral("卡号%1已经存在！").arg(out.clash));
        if (pick(2) == 0) credit(cardNumber(b.cards.prefix, 1, 4), 5);
        if (pick(3) == 0 && batchDelete(m_db, b.cards).count != out.count) shown(QStringLiteral("批量删除的数目不对！"));
        ++done["batch cards"];
    }

    void topUpSome() { credit(someMember(), cents(1 + unit() * 200)); }

    void credit(const QString& id, double amount)
    {
        const TopUpOutcome out = topUp(m_db, id, amount, QStringLiteral("店长"), {}, nowText());
        if (out.status != TopUpOutcome::Done) return shown(QStringLiteral("该会员已不存在，充值没有完成！"));
        ++done["top-up"];
    }

    void exchange()
    {
        const QString id = someMember();
        ExchangeRequest req{id, QStringLiteral("会员") + id, 1 + pick(6), QStringLiteral("礼品"), QStringLiteral("店长"), {}, nowText()};
        const ExchangeOutcome out = exchangePoints(m_db, req);
        if (out.status == ExchangeOutcome::Short) return shown(QStringLiteral("积分不足！"));
        if (out.status != ExchangeOutcome::Done) return shown(QStringLiteral("该会员已不存在，兑换没有完成！"));
        ++done["exchange"];
    }

    // The settings window: loaded, a text changed, saved; the serial counter as it was loaded.
    void settingsSave()
    {
        const LoadedConf loaded = loadStoreSettings(m_db);
        ConfForm form = loaded.form;
        form.shopname = QStringLiteral("测试店%1").arg(pick(100));
        form.dibu = pick(2) == 0 ? QStringLiteral("谢谢惠顾") : QStringLiteral("欢迎再来");
        if (pick(4) == 0) form.kcbz = !form.kcbz; // selling short allowed or not, while the tills sell
        const SaveOutcome out = saveStoreSettings(m_db, form, loaded.form.lsh);
        if (out.result != SaveResult::Saved) return shown(out.message);
        ++done["settings save"];
    }

    void backup()
    {
        const QString target = QStringLiteral("%1/backups/bk-%2-%3.hdb").arg(m_dir, m_tag).arg(++m_made);
        if (backupStore(m_db, target) != BackupResult::Done) return shown(QStringLiteral("备份失败！"));
        ++done["backup"];
    }

    // The orders of one day of 2020 (the tests' old orders), in small batches.
    void purge()
    {
        const QDate day = QDate(2020, 1, 1).addDays(pick(366));
        PurgeOptions opt;
        opt.batchOrders = 20;
        opt.pauseMsec = 2;
        const QString d = day.toString("yyyy-MM-dd");
        purgeRange(m_db, d + " 00:00:00", d + " 23:59:59", opt);
        ++done["purge"];
    }

    QMap<QByteArray, int> done;

private:
    QSqlDatabase m_db;
    QRandomGenerator64 m_rng;
    QString m_dir, m_tag;
    QStringList m_goods, m_members, m_ownGoods;
    int m_made = 0;
};

QByteArray summary(const QMap<QByteArray, int>& done)
{
    QByteArray s;
    for (auto it = done.cbegin(); it != done.cend(); ++it) s += " " + QByteArray(it.key()).replace(' ', '_') + "=" + QByteArray::number(it.value());
    return s;
}

int crashLoop(const QSqlDatabase& db, quint64 seed, const QString& dir)
{
    Desk desk(db, seed, dir);
    say("READY");
    for (;;) {
        try {
            say("<");
            desk.act();
            say(">");
        } catch (const DbError& e) {
            shown(QStringLiteral("数据库错误：") + e.text());
            return 2;
        }
    }
}

int workLoop(const QSqlDatabase& db, quint64 seed, const QString& dir, int count)
{
    Desk desk(db, seed, dir);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) {
        try {
            desk.act();
        } catch (const DbError& e) {
            shown(QStringLiteral("数据库错误：") + e.text());
        }
    }
    say("DONE " + QByteArray::number(t.elapsed()) + summary(desk.done));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "usage: desk_worker crash|work DIR SEED [COUNT]\n");
        return 64;
    }
    try {
        setAppDir(a.at(2));
        QSqlDatabase db = storeDb();
        const quint64 seed = a.at(3).toULongLong();
        if (a.at(1) == QLatin1String("crash")) return crashLoop(db, seed, a.at(2));
        if (a.at(1) == QLatin1String("work") && a.size() >= 5) return workLoop(db, seed, a.at(2), a.at(4).toInt());
    } catch (const DbError& e) {
        shown(QStringLiteral("数据库错误：") + e.text());
        return 2;
    }
    return 64;
}
