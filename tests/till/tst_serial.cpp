// Order serial numbers: the format, the stored counter, bad settings, and two processes drawing at once.
#include "Db.h"
#include "Rights.h"
#include "Serial.h"
#include "Sysinfo.h"
#include "TestSupport.h"
#include "UnitMain.h"

#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QTest>

using namespace korva;
using korva::test::ScriptedPrompter;
using korva::test::Store;

class TestSerial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row seeds the prefix (lsqz), counter (lsh) and width (lsws) settings. "number" is the
    // expected serial, and "stored" is what lsh must hold afterwards. For example, with "A", "41"
    // and "6", the counter becomes 42, it is zero-padded to six digits as "000042", and the prefix
    // gives "A000042".
    void draw_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("number"); // empty: refused
        QTest::addColumn<QString>("stored");
        QTest::newRow("prefix and padding") << "A" << "41" << "6" << "A000042" << "42";
        // 99999 + 1 = 100000 has six digits, more than the width of 5, so it is kept whole rather
        // than cut.
        QTest::newRow("longer than the width stays whole") << "" << "99999" << "5" << "100000" << "100000";
        QTest::newRow("first of a fresh store") << "" << "0" << "9" << "000000001" << "1";
        QTest::newRow("width 0") << "LS" << "7" << "0" << "LS8" << "8";
        QTest::newRow("exactly the width") << "" << "99" << "3" << "100" << "100";
        QTest::newRow("Chinese prefix") << "店" << "9" << "4" << "店0010" << "10";
        // Each refused row expects lsh to keep its old text, so a failed draw must write nothing.
        QTest::newRow("counter not a number") << "" << "abc" << "8" << "" << "abc";
        QTest::newRow("empty counter") << "" << "" << "8" << "" << "";
        QTest::newRow("width not a number") << "" << "5" << "x" << "" << "5";
        // 2147483647 is the largest 32-bit int, so adding one cannot be represented and the draw
        // is refused.
        QTest::newRow("counter at its limit") << "" << "2147483647" << "8" << "" << "2147483647";
    }
    // The counter is checked on both paths, throwing or returning, so a refusal that still
    // advanced lsh would fail here.
    void draw()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, counter);
        QFETCH(QString, width);
        QFETCH(QString, number);
        QFETCH(QString, stored);
        Store store;
        SetSysinfo("lsqz", prefix);
        SetSysinfo("lsh", counter);
        SetSysinfo("lsws", width);
        if (number.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(SerialError, drawNextLsdh(store.db()));
        } else {
            QCOMPARE(drawNextLsdh(store.db()), number);
        }
        QCOMPARE(GetSysinfo("lsh"), stored);
    }

    // Each construction of TfrmMain draws one serial. Width 9 with a fresh counter gives 000000001
    // for the first window and 000000002 for the second.
    void everyStartDrawsOne()
    {
        Store store;
        CzyName = "Admin";
        ScriptedPrompter prompts;
        SetSysinfo("lsws", "9");
        {
            TfrmMain w;
            QCOMPARE(w.CurLsdh, QString("000000001"));
            QCOMPARE(w.lblLsdh->text(), QString("000000001"));
            // A clear keeps the serial number.
            w.btnClsClick();
            QCOMPARE(w.CurLsdh, QString("000000001"));
        }
        TfrmMain w;
        QCOMPARE(w.CurLsdh, QString("000000002"));
        QCOMPARE(GetSysinfo("lsh"), QString("2"));
        QVERIFY(prompts.shown.isEmpty());
    }

    // A counter that is not a number must not stop the window opening. It shows 无, one prompt
    // naming the bad value, and a zero total.
    void badCounterLeavesNoSerial()
    {
        Store store;
        CzyName = "Admin";
        ScriptedPrompter prompts;
        SetSysinfo("lsh", "12x");
        TfrmMain w;
        QVERIFY(w.CurLsdh.isEmpty());
        QCOMPARE(w.lblLsdh->text(), QString("无"));
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(prompts.shown[0].text.contains("12x"));
        QCOMPARE(w.lblZje->text(), QString("0.00元"));
        // Nothing may be written until a number is drawn; once the setting is mended one is.
        QVERIFY(!w.requireLsdh());
        QCOMPARE(prompts.shown.size(), 2);
        SetSysinfo("lsh", "12");
        QVERIFY(w.requireLsdh());
        QCOMPARE(w.CurLsdh, QString("00000013"));
        QCOMPARE(w.lblLsdh->text(), QString("00000013"));
    }

    // Two helper processes each draw 1000 serials from the same store at once. Exactly 2000 lines,
    // all distinct, from 00000001 to 00002000 with the counter at 2000, means no number was shared
    // or lost.
    void twoProcessesNeverShareANumber()
    {
        Store store;
        const QString dir = store.dir();
        // This process closes its databases so that only the helpers hold the store while they
        // draw.
        closeAllDbs();
        QProcess a, b;
        a.start(SERIAL_HELPER, {dir, "1000"});
        b.start(SERIAL_HELPER, {dir, "1000"});
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QSet<QString> seen;
        const QStringList all = QString::fromUtf8(a.readAllStandardOutput() + b.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(all.size(), 2000);
        for (const QString& n : all) seen.insert(n);
        QCOMPARE(seen.size(), 2000);
        QVERIFY(seen.contains("00000001"));
        QVERIFY(seen.contains("00002000"));
        QCOMPARE(GetSysinfo("lsh"), QString("2000"));
    }
};

QTEST_MAIN(TestSerial)
#include "tst_serial.moc"
