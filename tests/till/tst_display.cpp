// The customer display, read back through a real pseudo-terminal: the exact bytes of start-up,
// a total, a clear and the exit.
#include "CustomerDisplay.h"
#include "Rights.h"
#include "SaleList.h"
#include "Sysinfo.h"
#include "TestSupport.h"
#include "UnitMain.h"
#include "PtyReader.h"

#include <QLineEdit>
#include <QTest>

using namespace korva;
using korva::test::ScriptedPrompter;
using korva::test::Store;
using korva::test::Pty;

namespace {

// What start-up and F11 send: the zero total as total() writes it, followed by the reset bytes.
const QByteArray kClearedScreen = QByteArray("\x0C") + "\x1BQA0.00\r" + "\x1Bs2" + "\x1B@";

// The bytes for one shown amount: clear, the amount prefix, the amount with two decimals, carriage
// return, then mode '2'; the caller passes the amount already formatted.
QByteArray total(const char* amount) { return QByteArray("\x0C") + "\x1BQA" + amount + "\r" + "\x1Bs2"; }

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { CzyName = "Admin"; }

    // Amounts are written with two decimals and keep their minus sign; the first row spells the
    // bytes in hex escapes.
    void bytes_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QByteArray>("number");
        QTest::newRow("25.5") << 25.5 << QByteArray("\x1B\x51\x41\x32\x35\x2E\x35\x30\x0D");
        QTest::newRow("1234.5") << 1234.5 << QByteArray("\x1BQA1234.50\r");
        QTest::newRow("negative") << -3.0 << QByteArray("\x1BQA-3.00\r");
        QTest::newRow("zero") << 0.0 << QByteArray("\x1BQA0.00\r");
    }
    // The fixed sequences for clear, mode and reset are checked with every row.
    void bytes()
    {
        QFETCH(double, amount);
        QFETCH(QByteArray, number);
        QCOMPARE(gxNumber(amount), number);
        QCOMPARE(gxClear(), QByteArray("\x0C"));
        QCOMPARE(gxMode('4'), QByteArray("\x1B\x73\x34"));
        QCOMPARE(gxReset(), QByteArray("\x1B\x40"));
    }

    void wholeSession()
    {
        Pty pty;
        QVERIFY(pty.ok());
        Store store(true);
        SetLocalSysinfo("gx", "yes");
        SetLocalSysinfo("gxdk", "1");
        SetLocalSysinfo("com1", pty.slave());
        ScriptedPrompter prompts;
        auto* w = new TfrmMain;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(w->mscGx.isOpen());
        // Opening the main window puts the display into the cleared state.
        QCOMPARE(pty.take(), kClearedScreen);

        // An entry: the new total.
        w->editID->setFocus();
        QTest::keyClicks(w->editID, "6901234500011");
        QTest::keyClick(w->editID, Qt::Key_Return);
        QCOMPARE(pty.take(), total("1.50"));
        QTest::keyClicks(w->editID, "6901234500172");
        QTest::keyClick(w->editID, Qt::Key_Return);
        // Each entry sends the whole new order total, here both lines together, not the price of
        // the item just scanned.
        QCOMPARE(pty.take(), total("81.40"));

        // F11 clears: the zero total, then the reset.
        QTest::keyClick(w->editID, Qt::Key_F11);
        QCOMPARE(pty.take(), kClearedScreen);

        // Esc answered No writes nothing; Yes clears the display and closes the port.
        prompts.answers << false << true;
        QTest::keyClick(w->editID, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        // Answering No leaves the display untouched.
        QCOMPARE(pty.take(), QByteArray());
        QTest::keyClick(w->editID, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->mscGx.isOpen());
        // On exit only the clear goes out before the port closes; no reset follows.
        QCOMPARE(pty.take(), QByteArray("\x0C"));
        QCOMPARE(prompts.texts(), QStringList({"您确实要退出系统吗？", "您确实要退出系统吗？"}));
        delete w;
    }

    void negativeTotal()
    {
        Pty pty;
        Store store(true);
        SetLocalSysinfo("gx", "yes");
        SetLocalSysinfo("gxdk", "1");
        SetLocalSysinfo("com1", pty.slave());
        ScriptedPrompter prompts;
        TfrmMain w;
        // Discards the start-up bytes so that only the total remains.
        pty.take();
        SaleLine l;
        l.spid = "1";
        l.dj = 1234.5;
        l.sl = -1;
        l.je = -1234.5;
        w.sale->append(l);
        w.JisuanZje();
        // A return line makes the total negative, and the minus sign reaches the display.
        QCOMPARE(pty.take(), total("-1234.50"));
    }

    // Only the exact value "yes" turns the display on, and an empty port number is silently
    // skipped; a port that is not a number, or whose device cannot open, gives one warning.
    void noDisplay_data()
    {
        QTest::addColumn<QString>("gx");
        QTest::addColumn<QString>("gxdk");
        QTest::addColumn<bool>("warned");
        QTest::newRow("display off") << "no" << "1" << false;
        QTest::newRow("other case is off") << "YES" << "1" << false;
        QTest::newRow("no port") << "yes" << "" << false;
        QTest::newRow("port not a number") << "yes" << "x" << true;
        QTest::newRow("port that cannot open") << "yes" << "12" << true;
    }
    void noDisplay()
    {
        QFETCH(QString, gx);
        QFETCH(QString, gxdk);
        QFETCH(bool, warned);
        Store store(true);
        SetLocalSysinfo("gx", gx);
        SetLocalSysinfo("gxdk", gxdk);
        // Port 12 is mapped to a path that does not exist, for the unopenable row.
        SetLocalSysinfo("com12", store.dir() + "/no-such-port");
        ScriptedPrompter prompts;
        TfrmMain w;
        QVERIFY(!w.mscGx.isOpen());
        if (warned) {
            QCOMPARE(prompts.shown.size(), 1);
            QCOMPARE(prompts.shown[0].icon, MsgIcon::Warn);
            QCOMPARE(prompts.shown[0].text, QString("连接顾客显示器失败！"));
            QCOMPARE(prompts.shown[0].caption, QString("提示"));
        } else {
            QVERIFY(prompts.shown.isEmpty());
        }
        // Selling goes on.
        QVERIFY(!w.CurLsdh.isEmpty());
        w.editID->setText("1001");
        w.editIDKeyPress();
        QCOMPARE(w.sale->count(), 1);
    }

    // Without a com key, port N maps to /dev/ttyS with N minus one (3 gives ttyS2); a stored comN
    // path overrides it.
    void portPathFromSettings()
    {
        Store store;
        QCOMPARE(gxDevicePath(3), QString("/dev/ttyS2"));
        SetLocalSysinfo("com3", "/dev/ttyUSB0");
        QCOMPARE(gxDevicePath(3), QString("/dev/ttyUSB0"));
    }
};

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
