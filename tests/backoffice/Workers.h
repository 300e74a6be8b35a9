#pragma once
// What the whole-store tests share: the shop they start from, and the worker processes (tills
// and a back office without a screen) whose output they read.
#include "StoreInvariants.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

namespace korva::test {

// The seed of a run: KORVA_SEED replays one.
inline quint64 runSeed()
{
    return qEnvironmentVariableIsSet("KORVA_SEED") ? qEnvironmentVariable("KORVA_SEED").toULongLong()
                                                    : QRandomGenerator::global()->generate64();
}

// The workers' shop, and a year of old orders (2020) of goods no longer sold, for the back
// office's purges: they touch no stock, balance or points, so purging them keeps the store
// derivable from its records.
inline void seedWholeShop(const QSqlDatabase& db, double stock, double balance, double lowStock, int oldOrders)
{
    seedShop(db, stock, balance, lowStock);
    Transaction tx(db);
    QSqlQuery head = sqlPrepare(db, "INSERT INTO con (conid, xjfk, czy, createtime, ysje, ssje, st) "
                                    "VALUES (:c, :s, '老收银员', :t, :s, :s, 1)");
    QSqlQuery line = sqlPrepare(db, "INSERT INTO xiangxi (conid, spid, spmc, dj, sl, je, st, czy, createtime) "
                                    "VALUES (:c, :g, '旧货', 1.5, 1, 1.5, 1, '老收银员', :t)");
    for (int i = 0; i < oldOrders; ++i) {
        const QString conid = QStringLiteral("H%1").arg(i, 6, 10, QChar('0'));
        const QString at = QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 365 * 86400 / std::max(1, oldOrders))
                               .toString("yyyy-MM-dd HH:mm:ss");
        const int n = 1 + i % 3;
        sqlRun(head, {{":c", conid}, {":s", 1.5 * n}, {":t", at}});
        for (int k = 0; k < n; ++k) sqlRun(line, {{":c", conid}, {":g", QStringLiteral("OLD%1").arg(k)}, {":t", at}});
    }
    tx.commit();
}

// The lines a worker wrote, sorted by their first word.
struct WorkerLines {
    QStringList shown, refused, sold, recalled;
    QList<QByteArray> done;
    int draws = 0;
    QByteArray last; // "<" or ">": the last action mark of a crash loop

    void read(const QByteArray& out)
    {
        for (const QByteArray& l : out.split('\n')) {
            if (l.startsWith("SHOWN ")) shown << QString::fromUtf8(l.mid(6));
            else if (l.startsWith("REFUSED ")) refused << QString::fromUtf8(l.mid(8));
            else if (l.startsWith("SOLD ")) sold << QString::fromUtf8(l.mid(5));
            else if (l.startsWith("RECALLED ")) recalled << QString::fromUtf8(l.mid(9));
            else if (l.startsWith("DONE ")) {
                done << l;
                draws += l.split(' ').value(2).toInt();
            } else if (l == "<" || l == ">") last = l;
        }
    }
};

// Reads a running worker's output until it holds `mark` (or the worker stops, or 20 s pass).
inline bool waitForMark(QProcess& p, QByteArray& out, const QByteArray& mark)
{
    QElapsedTimer t;
    t.start();
    while (!out.contains(mark) && p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
    }
    return out.contains(mark);
}

// A worker that runs all along writes into a file: a pipe that nobody reads would fill and stop
// it. Waits until the file holds `mark` (or the worker stops, or 20 s pass).
inline bool waitForFileMark(QProcess& p, const QString& file, const QByteArray& mark)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(mark)) return true;
        if (p.waitForFinished(20)) return false;
    }
    return false;
}

inline QByteArray fileText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "key=value" counts of a back office worker's DONE line.
inline QHash<QString, int> doneCounts(const QByteArray& doneLine)
{
    QHash<QString, int> c;
    for (const QByteArray& w : doneLine.split(' ')) {
        const int eq = w.indexOf('=');
        if (eq > 0) c.insert(QString::fromUtf8(w.left(eq)).replace('_', ' '), w.mid(eq + 1).toInt());
    }
    return c;
}

} // namespace korva::test
