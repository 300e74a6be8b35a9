// The terminal settings window: loading, saving in one go, refusals before any write, the
// start-with-the-system entry and the customer display reopened on the chosen port.
#include "Db.h"
#include "PtyReader.h"
#include "Rights.h"
#include "Style.h"
#include "Sysinfo.h"
#include "TermConf.h"
#include "TestSupport.h"
#include "UnitConf.h"
#include "UnitGL.h"
#include "UnitMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>


using namespace korva;
using korva::test::Pty;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// The settings keys the window reads and writes; storedKeys snapshots them in this order, and
// savesAndReloads expects its saved list in the same order.
const QStringList kKeys = {"yl", "gx", "gxdk", "astart", "print", "printer", "dyfs", "xbj"};

// Renders each key as "key=value" in kKeys order, so two snapshots compare with one QCOMPARE and a
// changed key shows up by name, e.g. "dyfs=3".
QStringList storedKeys()
{
    QStringList out;
    for (const QString& k : kKeys) out << k + "=" + GetLocalSysinfo(k);
    return out;
}

// Shows the window and waits until it is active, because key() sends to the focused widget and
// finds none while the window is inactive; a failing QVERIFY here returns only from this helper.
void activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Sends the key to whatever widget holds focus, as a real keypress would, so the dialog's F-key,
// Enter and Esc handling is reached through the focus chain rather than through a chosen widget.
void key(Qt::Key k)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, k);
}

} // namespace

class TestConf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any window is built; XDG_CONFIG_HOME points into m_config, the directory
    // whose "autostart" entry autostartFailureKeepsTheOtherSettings blocks.
    void initTestCase()
    {
        setAppKind(AppKind::Till);
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    // Each test starts without an autostart entry, so IsAStart is false until a save makes one.
    void init() { QFile::remove(autostartPath()); }

    void loadsTheStoredKeys()
    {
        Store store;
        SetLocalSysinfo("gx", "yes");
        SetLocalSysinfo("gxdk", "7");
        SetLocalSysinfo("printer", "没有这台打印机");
        SetLocalSysinfo("dyfs", "2");
        SetLocalSysinfo("xbj", "12");
        // Stored in capitals so the load shows the tick needs the exact lower-case value.
        SetLocalSysinfo("astart", "YES");
        ScriptedPrompter prompts;
        TfrmConf w;
        QCOMPARE(w.windowTitle(), QString("系统设置"));
        QCOMPARE((QStringList{w.grpJbsz->title(), w.chkYl->text(), w.chkGx->text(), w.chkAStart->text(),
                              w.grpDysz->title(), w.chkPrint->text(), w.btnOK->text(), w.btnCC->text()}),
                 (QStringList{"基本设置", "允许使用银联结账(F2)", "启用顾客显示屏(F3)", "收银端开机自动启动(F5)",
                              "小票打印设置", "启用小票打印(F6)", "确定(ENTER)", "取消(ESC)"}));
        QCOMPARE(w.comGx->count(), 12);
        QCOMPARE(w.comXbj->count(), 20);
        QStringList printers;
        for (int i = 0; i < w.comPrinter->count(); ++i) printers << w.comPrinter->itemText(i);
        // The list mirrors the machine's printers in the same order, so the expected value differs
        // per machine; the stored made-up name is never among them.
        QCOMPARE(printers, QPrinterInfo::availablePrinterNames());
        // yl is never stored in this test, yet the box is expected ticked.
        QVERIFY(w.chkYl->isChecked());
        QVERIFY(w.chkGx->isChecked());
        QVERIFY(w.comGx->isEnabled());
        QCOMPARE(w.comGx->currentText(), QString("7"));
        QVERIFY(!w.chkAStart->isChecked()); // only exactly "yes" ticks
        QVERIFY(!w.chkPrint->isChecked());
        QVERIFY(!w.comPrinter->isEnabled());
        QVERIFY(!w.editDyfs->isEnabled());
        QVERIFY(!w.comXbj->isEnabled());
        QCOMPARE(w.comPrinter->currentIndex(), -1); // a printer that is gone: no choice
        QCOMPARE(w.editDyfs->text(), QString("2"));
        QCOMPARE(w.comXbj->currentText(), QString("12"));
        // The dependent controls follow the ticks, also when a key reverses them.
        activate(&w);
        w.editDyfs->setFocus();
        // editDyfs is disabled at this point and cannot take focus, so this only checks that some
        // widget of the dialog holds focus for key() to reach.
        QVERIFY(QApplication::focusWidget());
        // F3 reverses the stored "yes", and comGx is disabled along with the tick.
        key(Qt::Key_F3);
        QVERIFY(!w.chkGx->isChecked());
        QVERIFY(!w.comGx->isEnabled());
        key(Qt::Key_F4); // disabled: no focus
        QVERIFY(QApplication::focusWidget() != w.comGx);
        // F6 turns printing on from its unset state, enabling all three printer controls together.
        key(Qt::Key_F6);
        QVERIFY(w.chkPrint->isChecked());
        QVERIFY(w.comPrinter->isEnabled() && w.editDyfs->isEnabled() && w.comXbj->isEnabled());
        key(Qt::Key_F9);
        QCOMPARE(QApplication::focusWidget(), w.comXbj);
        // F8 moves to the copies box with its text selected, so typing replaces the value rather
        // than appending to it.
        key(Qt::Key_F8);
        QCOMPARE(QApplication::focusWidget(), w.editDyfs);
        QCOMPARE(w.editDyfs->selectedText(), QString("2"));
        // Cancel leaves every key as it was.
        const QStringList before = storedKeys();
        key(Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(storedKeys(), before);
        // The cancelled window created no autostart entry.
        QVERIFY(!IsAStart());
        // Cancel shows no message box.
        QVERIFY(prompts.shown.isEmpty());
    }

    void savesAndReloads()
    {
        Store store;
        CzyName = "Admin";
        // A stored printer that this machine does not have: whatever printers it has, none is chosen,
        // and the save stores the empty choice.
        SetLocalSysinfo("printer", "没有这台打印机");
        ScriptedPrompter prompts;
        TfrmMain main;
        activate(&main);
        // Set to true first, so the false value after saving proves the save changed it.
        UseYl = true;
        // ScriptedPrompter hands each dialog the code opens to the next lambda queued here; the
        // lambda runs while the dialog is modal and drives it by keys before the click below
        // returns.
        prompts.dialogs << [&](QDialog* d) {
            auto* w = qobject_cast<TfrmConf*>(d);
            QVERIFY(w);
            QCOMPARE(w->comPrinter->currentIndex(), -1);
            activate(w);
            // Gives key() a focused widget; F2 then reverses yl, which loads ticked, to off.
            w->chkYl->setFocus();
            key(Qt::Key_F2);  // bank card off
            key(Qt::Key_F5);  // start with the system
            key(Qt::Key_F6);  // printing on
            key(Qt::Key_F8);
            // The selected text from F8 is replaced, so copies becomes 3, not "23".
            QTest::keyClicks(w->editDyfs, "3");
            key(Qt::Key_F9);
            w->comXbj->setCurrentText("7");
            key(Qt::Key_Return); // Enter saves, also from a drop-down list
        };
        QTest::mouseClick(main.btnConf, Qt::LeftButton);
        QCOMPARE(prompts.dialogTitles, QStringList{"系统设置"});
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().text, QString("系统设置保存成功！部分设置需要重启软件才能生效！"));
        QCOMPARE(prompts.shown.first().caption, QString("提示"));
        QCOMPARE(prompts.shown.first().icon, MsgIcon::Info);
        // gx and gxdk were never touched: the defaults the window shows, unticked and port 1, are
        // written back; printer is empty because the unknown stored name gave no choice.
        QCOMPARE(storedKeys(), (QStringList{"yl=no", "gx=no", "gxdk=1", "astart=yes", "print=yes", "printer=", "dyfs=3",
                                            "xbj=7"}));
        // The global settings follow the save at once, not only after a restart.
        QVERIFY(!UseYl);
        QVERIFY(UsePrint);
        QCOMPARE(Dyfs, 3);
        QCOMPARE(Xbj, 7);
        QCOMPARE(PrinterName, GetLocalSysinfo("printer"));
        QVERIFY(IsAStart());
        QFile entry(autostartPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The entry is written as a desktop-entry style file with an Exec line.
        QVERIFY(entry.readAll().contains("Exec="));

        // A fresh window reads back exactly what the scripted save stored.
        TfrmConf again;
        QVERIFY(!again.chkYl->isChecked());
        QVERIFY(again.chkAStart->isChecked());
        QVERIFY(again.chkPrint->isChecked());
        QCOMPARE(again.editDyfs->text(), QString("3"));
        QCOMPARE(again.comXbj->currentText(), QString("7"));
        // Unticking removes the entry.
        again.chkAStart->setChecked(false);
        // btnOKClick is called directly; the window needs no exec or keypress to save.
        again.btnOKClick();
        QVERIFY(!IsAStart());
        // Unticking stores "no" as well as removing the entry.
        QCOMPARE(GetLocalSysinfo("astart"), QString("no"));
    }

    // Rows give the print tick, the typed copies and the stored margin; with an empty message the
    // save must succeed and store savedDyfs and savedXbj. With printing off nothing is checked:
    // "x" is stored as "0" and an unchosen margin as "0". With printing on, copies are checked
    // before the margin, and "-1" passes as a whole number.
    void refusedBeforeAnyWrite_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("dyfs");
        QTest::addColumn<QString>("storedXbj");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("savedDyfs");
        QTest::addColumn<QString>("savedXbj");
        QTest::newRow("copies text, printing on") << true << "x" << "3" << kDyfsNotNumber << "" << "";
        QTest::newRow("copies fraction, printing on") << true << "1.5" << "3" << kDyfsNotNumber << "" << "";
        QTest::newRow("copies empty, printing on") << true << "" << "3" << kDyfsNotNumber << "" << "";
        // A stored margin the list does not hold leaves no choice, which is refused while printing
        // is on.
        QTest::newRow("margin not chosen, printing on") << true << "2" << "25" << kXbjNotChosen << "" << "";
        QTest::newRow("both bad, copies first") << true << "x" << "" << kDyfsNotNumber << "" << "";
        QTest::newRow("copies text, printing off") << false << "x" << "3" << "" << "0" << "3";
        QTest::newRow("margin not chosen, printing off") << false << "2" << "" << "" << "2" << "0";
        QTest::newRow("negative copies kept") << true << "-1" << "3" << "" << "-1" << "3";
    }
    // yl off and autostart on are set before saving, so a refused save that wrote anything would
    // show in storedKeys or IsAStart.
    void refusedBeforeAnyWrite()
    {
        QFETCH(bool, print);
        QFETCH(QString, dyfs);
        QFETCH(QString, storedXbj);
        QFETCH(QString, message);
        QFETCH(QString, savedDyfs);
        QFETCH(QString, savedXbj);
        Store store;
        SetLocalSysinfo("xbj", storedXbj);
        SetLocalSysinfo("print", print ? "yes" : "no");
        ScriptedPrompter prompts;
        TfrmConf w;
        activate(&w);
        w.chkYl->setChecked(false);
        w.chkAStart->setChecked(true);
        w.editDyfs->setText(dyfs);
        const QStringList before = storedKeys();
        w.chkYl->setFocus();
        key(Qt::Key_Return);
        if (!message.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList{message});
            QCOMPARE(prompts.shown.first().caption, QString("提示"));
            QCOMPARE(prompts.shown.first().icon, MsgIcon::Warn);
            QCOMPARE(storedKeys(), before);
            QVERIFY(!IsAStart());
            QVERIFY(w.isVisible());
            // Focus moves to the field that was refused; for copies its whole text is selected so
            // the cashier can retype it at once.
            QCOMPARE(QApplication::focusWidget(),
                     message == kDyfsNotNumber ? static_cast<QWidget*>(w.editDyfs) : w.comXbj);
            if (message == kDyfsNotNumber) QCOMPARE(w.editDyfs->selectedText(), dyfs);
        } else {
            // On success the one prompt is the saved message and the window closes.
            QCOMPARE(prompts.texts(), QStringList{kConfSaved});
            QCOMPARE(GetLocalSysinfo("dyfs"), savedDyfs);
            QCOMPARE(GetLocalSysinfo("xbj"), savedXbj);
            QCOMPARE(GetLocalSysinfo("yl"), QString("no"));
            QVERIFY(IsAStart());
            QVERIFY(!w.isVisible());
        }
    }

    void autostartFailureKeepsTheOtherSettings()
    {
        Store store;
        // The autostart folder cannot be made: a file stands in its place.
        QDir(m_config.path() + "/autostart").removeRecursively();
        QFile blocker(m_config.path() + "/autostart");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScriptedPrompter prompts;
        TfrmConf w;
        activate(&w);
        w.chkYl->setChecked(false);
        w.chkAStart->setChecked(true);
        w.btnOKClick();
        // Removed straight after the save, so later tests can create the folder again.
        QFile::remove(m_config.path() + "/autostart");
        QCOMPARE(prompts.shown.size(), 1);
        // QVERIFY2 prints the actual text when the prefix does not match.
        QVERIFY2(prompts.lastText().startsWith("收银端开机自动启动设置失败！\n"), qPrintable(prompts.lastText()));
        QVERIFY(prompts.lastText().endsWith("\n其他设置已保存。"));
        QCOMPARE(prompts.shown.first().icon, MsgIcon::Warn);
        QCOMPARE(GetLocalSysinfo("yl"), QString("no"));
        // astart is stored as "no" although the box was ticked, matching the entry that could not
        // be made, while yl is saved as ticked.
        QCOMPARE(GetLocalSysinfo("astart"), QString("no"));
        QVERIFY(!UseYl);
        // The window stays open after the warning.
        QVERIFY(w.isVisible());
    }

    void dataErrorWritesNothing()
    {
        Store store;
        ScriptedPrompter prompts;
        TfrmConf w;
        w.chkYl->setChecked(false);
        w.chkAStart->setChecked(true);
        UseYl = true;
        // Another connection holds the write lock: the save fails as a whole.
        {
            // A second SQLite connection on the settings file; BEGIN IMMEDIATE takes the write
            // lock, and busy_timeout 0 on both connections makes the save fail at once instead of
            // waiting for the lock.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "blocker");
            other.setDatabaseName(confPath());
            QVERIFY(other.open());
            sqlExec(other, "PRAGMA busy_timeout = 0");
            sqlExec(confDb(), "PRAGMA busy_timeout = 0");
            sqlExec(other, "BEGIN IMMEDIATE");
            w.btnOKClick();
            // The transaction is ended and the handle closed inside the block, so no QSqlDatabase
            // still refers to "blocker" when removeDatabase runs.
            sqlExec(other, "ROLLBACK");
            other.close();
        }
        QSqlDatabase::removeDatabase("blocker");
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().caption, QString("数据库错误"));
        // yl keeps its prior "yes", UseYl stays true and no autostart entry appears: nothing of
        // the save took effect.
        QCOMPARE(GetLocalSysinfo("yl"), QString("yes"));
        QVERIFY(UseYl);
        QVERIFY(!IsAStart());
        QVERIFY(w.result() != QDialog::Accepted);
    }

    // Two pseudo-terminals stand for ports 1 and 3 through the com1 and com3 keys, so every byte
    // the display sends can be read back per port.
    void displayReopensOnTheChosenPort()
    {
        Store store;
        Pty first, second;
        QVERIFY(first.ok() && second.ok());
        SetLocalSysinfo("com1", first.slave());
        SetLocalSysinfo("com3", second.slave());
        SetLocalSysinfo("gx", "yes");
        SetLocalSysinfo("gxdk", "1");
        CzyName = "Admin";
        ScriptedPrompter prompts;
        TfrmMain main;
        QVERIFY(main.mscGx.isOpen());
        // take() returns what arrived since the last call; the start-up output ends with the reset
        // bytes.
        QVERIFY(first.take().endsWith(QByteArray("\x1B@")));

        // The port just chosen is used at once.
        TfrmConf w;
        w.comGx->setCurrentText("3");
        w.btnOKClick();
        QCOMPARE(prompts.texts(), QStringList{kConfSaved});
        QCOMPARE(GetLocalSysinfo("gxdk"), QString("3"));
        QVERIFY(main.mscGx.isOpen());
        // Expected bytes: clear, amount 25.5 written as "25.50" then carriage return, and mode
        // '2'.
        main.ShowGx('2', 25.5);
        QCOMPARE(second.take(), QByteArray("\x0C\x1BQA25.50\r\x1Bs2"));
        // The old port receives nothing after the switch.
        QCOMPARE(first.take(), QByteArray());

        // Switching the display off closes its port.
        TfrmConf off;
        off.chkGx->setChecked(false);
        off.btnOKClick();
        QVERIFY(!main.mscGx.isOpen());
        QCOMPARE(GetLocalSysinfo("gx"), QString("no"));

        // A port that cannot be opened: the display's own warning, and the save goes on.
        SetLocalSysinfo("com5", "/dev/no-such-port");
        prompts.clear();
        TfrmConf bad;
        bad.chkGx->setChecked(true);
        bad.comGx->setCurrentText("5");
        bad.btnOKClick();
        // The display warning comes before the saved message, so the port is reopened during the
        // save, and a failed open does not stop it.
        QCOMPARE(prompts.texts(), (QStringList{"连接顾客显示器失败！", kConfSaved}));
        QCOMPARE(GetLocalSysinfo("gxdk"), QString("5"));
        QVERIFY(!main.mscGx.isOpen());
    }

private:
    // Lives as long as the test object, so the XDG_CONFIG_HOME set in initTestCase stays valid for
    // every test.
    QTemporaryDir m_config;
};

QTEST_MAIN(TestConf)
#include "tst_conf.moc"
