// The login window, the input dialog, the single-instance guard and the autostart entry.
#include "Db.h"
#include "KeyDriving.h"
#include "Password.h"
#include "Rights.h"
#include "Style.h"
#include "TestSupport.h"
#include "UnitGL.h"
#include "UnitInputStr.h"
#include "UnitLogin.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace korva;
using korva::test::ScriptedPrompter;
using korva::test::Store;

// Drives the till's login dialog, the InputStr prompt, a guard helper process and the autostart
// entry through their public widgets and functions. Results are checked against a fresh Store and
// a ScriptedPrompter that records each message box in place of showing it. Each test creates its
// Store and prompter before TfrmLogin, because the dialog loads operators and may report errors
// while it is being constructed. CzyName is global state that a successful login sets, so tests
// that check it clear it first. initTestCase points the config home at m_config for the whole run,
// and the autostart test inspects that folder.
class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Pointing XDG_CONFIG_HOME at m_config before any test runs keeps the autostart entry
        // inside the temporary folder and out of the user's own config.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // The window title and the guard's refusal text expected below are the ones for
        // AppKind::Till.
        setAppKind(AppKind::Till);
    }

    void opensWithAdminAndDefaultPassword()
    {
        Store store;
        // One extra operator besides the built-in Admin, so the name list must hold exactly two
        // entries with Admin first.
        store.exec("INSERT INTO czy (czyname, pwd, per) VALUES ('小王', :p, '1')", {{":p", hashPassword("1")}});
        ScriptedPrompter prompts;
        TfrmLogin login;
        QVERIFY(login.guardPassed());
        QCOMPARE(login.windowTitle(), QString("Korvana收银端 - 操作员登陆"));
        QCOMPARE(login.comName->currentText(), QString("Admin"));
        QCOMPARE(login.comName->count(), 2);
        QCOMPARE(login.comName->itemText(1), QString("小王"));
        // The password field starts filled with the default password, which is why a bare Enter
        // logs Admin in.
        QCOMPARE(login.editPwd->text(), QString("807350"));
        QCOMPARE(login.Label4->text(), QString("默认账号：Admin 默认密码：807350"));
        QVERIFY(prompts.shown.isEmpty());
        // Enter alone logs the built-in operator in.
        login.show();
        login.editPwd->setFocus();
        QTest::keyClick(login.editPwd, Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(CzyName, QString("Admin"));
    }

    // Each row seeds operator "cashier" with password "pw" and the rights string per. message is
    // the expected warning, and an empty one means success. shownName is what the name box holds
    // after the click. For example, "  cashier  " ends up as "cashier", so the name is trimmed and
    // written back. "CASHIER" logs in but stays as typed, so the name match ignores case. "pw "
    // fails, so the password is not trimmed.
    void login_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPwd");
        QTest::addColumn<QString>("per");
        QTest::addColumn<QString>("message"); // empty: logged in
        QTest::addColumn<QString>("shownName");
        QTest::newRow("trimmed name") << "  cashier  " << "pw" << "1" << "" << "cashier";
        QTest::newRow("name in other case") << "CASHIER" << "pw" << "1" << "" << "CASHIER";
        QTest::newRow("blank name") << "   " << "pw" << "1" << "用户名不能为空！" << "";
        QTest::newRow("wrong password") << "cashier" << "PW" << "1" << "用户名或密码错误！" << "cashier";
        QTest::newRow("password not trimmed") << "cashier" << "pw " << "1" << "用户名或密码错误！" << "cashier";
        QTest::newRow("unknown name") << "ghost" << "pw" << "1" << "用户名或密码错误！" << "ghost";
        // A rights string whose first character is '0' is refused even with the right password,
        // and so is an empty string.
        QTest::newRow("no cashier right") << "cashier" << "pw" << "01111111111" << "您没有执行此操作的权限！" << "cashier";
        QTest::newRow("empty rights") << "cashier" << "pw" << "" << "您没有执行此操作的权限！" << "cashier";
        QTest::newRow("quote in name") << "o'neil" << "pw" << "1" << "用户名或密码错误！" << "o'neil";
    }
    void login()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, typedPwd);
        QFETCH(QString, per);
        QFETCH(QString, message);
        QFETCH(QString, shownName);
        Store store;
        store.exec("INSERT INTO czy (czyname, pwd, per) VALUES ('cashier', :p, :per)",
                   {{":p", hashPassword("pw")}, {":per", per}});
        // CzyName persists from earlier rows, so it is cleared here to make the isEmpty check in
        // the failure branch meaningful.
        CzyName.clear();
        ScriptedPrompter prompts;
        TfrmLogin login;
        login.show();
        login.comName->setEditText(typedName);
        // Clears the prefilled default password so that only typedPwd ends up in the field.
        login.editPwd->clear();
        QTest::keyClicks(login.editPwd, typedPwd);
        QTest::mouseClick(login.btnLogin, Qt::LeftButton);
        // Checked in both branches: the trimmed name is written back even when the login fails,
        // and a blank name becomes empty.
        QCOMPARE(login.comName->currentText(), shownName);
        if (message.isEmpty()) {
            QVERIFY(prompts.shown.isEmpty());
            QCOMPARE(login.result(), int(QDialog::Accepted));
            QCOMPARE(CzyName, shownName);
        } else {
            QCOMPARE(prompts.texts(), QStringList{message});
            // Every refusal uses the same caption and warning icon and leaves the dialog open.
            QCOMPARE(prompts.shown.first().caption, QString("提示"));
            QCOMPARE(prompts.shown.first().icon, MsgIcon::Warn);
            QVERIFY(login.isVisible());
            QVERIFY(CzyName.isEmpty()); // set only when every check passed
        }
    }

    // The stored password itself contains quotes. The first attempt types a different quoted
    // string and must fail, and the second types the exact stored text and must succeed, so quotes
    // are compared as plain characters.
    void quoteInPasswordIsALiteral()
    {
        Store store;
        store.exec("INSERT INTO czy (czyname, pwd, per) VALUES ('q', :p, '1')", {{":p", hashPassword("a' or '1'='1")}});
        ScriptedPrompter prompts;
        TfrmLogin login;
        login.comName->setEditText("q");
        login.editPwd->setText("' or '1'='1");
        // Calling btnLoginClick directly, without showing the window, runs the same checks as a
        // click.
        login.btnLoginClick();
        QCOMPARE(prompts.texts(), QStringList{"用户名或密码错误！"});
        login.editPwd->setText("a' or '1'='1");
        login.btnLoginClick();
        QCOMPARE(login.result(), int(QDialog::Accepted));
    }

    void escapeAndExitCancel()
    {
        Store store;
        ScriptedPrompter prompts;
        TfrmLogin login;
        login.show();
        // Escape in the password field rejects and hides the dialog. A second dialog is then
        // checked for its exit button, which also rejects.
        QTest::keyClick(login.editPwd, Qt::Key_Escape);
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(!login.isVisible());
        TfrmLogin again;
        again.show();
        QTest::mouseClick(again.btnClose, Qt::LeftButton);
        QCOMPARE(again.result(), int(QDialog::Rejected));
    }

    // A button reached with Tab answers Enter itself: Enter on "退出(&X)" closes without logging in.
    void enterOnFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("loggedIn");
        QTest::newRow("exit") << "btnClose" << int(QDialog::Rejected) << "";
        QTest::newRow("log in") << "btnLogin" << int(QDialog::Accepted) << "Admin";
    }
    void enterOnFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(QString, loggedIn);
        Store store;
        ScriptedPrompter prompts;
        CzyName.clear();
        TfrmLogin login;
        login.show();
        // tabTo must report that it reached the named button with Tab, so that Return goes to that
        // focused button and not to a default one.
        QVERIFY(korva::test::tabTo(login.findChild<QPushButton*>(button)));
        // Return is sent to whichever widget holds focus now, as a keyboard user would send it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(login.result(), result);
        QCOMPARE(CzyName, loggedIn);
        QVERIFY(prompts.shown.isEmpty());
    }

    void missingStoreStillOpensTheWindow()
    {
        QTemporaryDir empty;
        // An empty application folder has no store file. The window must still open and pass the
        // guard, with exactly one database error naming sydb.hdb.
        setAppDir(empty.path());
        ScriptedPrompter prompts;
        TfrmLogin login;
        QVERIFY(login.guardPassed());
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown.first().caption, QString("数据库错误"));
        QVERIFY(prompts.lastText().contains("sydb.hdb"));
        login.comName->setEditText("Admin");
        // With no store the login attempt adds a second prompt and leaves the dialog not accepted.
        login.btnLoginClick();
        QCOMPARE(prompts.shown.size(), 2);
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }

    void inputDialog_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shownCaption");
        QTest::addColumn<QString>("shownPrompt");
        QTest::addColumn<QString>("result");
        // An empty caption and prompt fall back to defaults. A preset keeps its spaces on Enter,
        // and Escape returns an empty string even when a preset was given.
        QTest::newRow("defaults, enter") << "" << "" << "" << int(Qt::Key_Return) << "输入" << "请输入：" << "";
        QTest::newRow("preset, enter") << "数量" << "请输入数量：" << " 2 " << int(Qt::Key_Return) << "数量" << "请输入数量：" << " 2 ";
        QTest::newRow("preset, escape") << "数量" << "请输入数量：" << "2" << int(Qt::Key_Escape) << "数量" << "请输入数量：" << "";
    }
    void inputDialog()
    {
        QFETCH(QString, caption);
        QFETCH(QString, prompt);
        QFETCH(QString, preset);
        QFETCH(int, key);
        QFETCH(QString, shownCaption);
        QFETCH(QString, shownPrompt);
        QFETCH(QString, result);
        ScriptedPrompter prompts;
        QString seenCaption, seenPrompt, seenText;
        // The queued callback receives the TfrmInputStr that InputStr opens. It records the title,
        // the prompt label and the prefilled text before pressing key in the edit field, which
        // ends the dialog.
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmInputStr*>(d);
            seenCaption = dlg->windowTitle();
            seenPrompt = dlg->lblShow->text();
            seenText = dlg->editInput->text();
            QTest::keyClick(dlg->editInput, Qt::Key(key));
        };
        QCOMPARE(InputStr(prompt, caption, preset), result);
        QCOMPARE(seenCaption, shownCaption);
        QCOMPARE(seenPrompt, shownPrompt);
        QCOMPARE(seenText, preset);
    }

    void guardWithTwoProcesses()
    {
        // One runtime folder for the helpers: this test process holds the guard in its own already.
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every helper gets the same temporary folder through kSharedRuntimeVar, so all of them
        // compete for a single guard.
        env.insert(test::kSharedRuntimeVar, runtime.path());
        // Offscreen lets the helpers run with no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(GUARD_HELPER);
        // A helper prints HELD once it owns the guard and keeps running until its input is closed,
        // after which it exits with 0.
        QVERIFY(first.waitForReadyRead(30000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("HELD"));

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(GUARD_HELPER);
        QVERIFY(second.waitForFinished(30000));
        // A refused helper exits with 3 and prints REFUSED, then the message and its caption
        // joined by '|'.
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QString("REFUSED 请不要重复运行收银端！|提示"));

        QCOMPARE(first.state(), QProcess::Running); // the first goes on undisturbed
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(30000));
        QCOMPARE(first.exitCode(), 0);

        // Once the first has ended the guard is free again, also after a kill.
        QProcess third;
        third.setProcessEnvironment(env);
        third.start(GUARD_HELPER);
        QVERIFY(third.waitForReadyRead(30000));
        QCOMPARE(third.readLine().trimmed(), QByteArray("HELD"));
        // Killing the holder skips its normal exit. The fourth helper still getting HELD shows
        // that the guard does not outlive a killed process.
        third.kill();
        third.waitForFinished();
        QProcess fourth;
        fourth.setProcessEnvironment(env);
        fourth.start(GUARD_HELPER);
        QVERIFY(fourth.waitForReadyRead(30000));
        QCOMPARE(fourth.readLine().trimmed(), QByteArray("HELD"));
        fourth.closeWriteChannel();
        QVERIFY(fourth.waitForFinished(30000));
    }

    void tillRunningBeside()
    {
        // The user's own runtime folder, where a till started from the desktop keeps its guard.
        const QByteArray own = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray user = test::userRuntimeEnv();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both the runtime variable and the test override are removed, so helpers started with env
        // resolve their folder as a normally started program would.
        env.remove("XDG_RUNTIME_DIR");
        env.remove(test::kTestRuntimeVar);
        // XDG_RUNTIME_DIR is changed in this process only while QStandardPaths resolves the user's
        // runtime folder, and then restored to own so the rest of the run is unaffected.
        if (user.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", user);
            env.insert("XDG_RUNTIME_DIR", QString::fromLocal8Bit(user));
        }
        const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        qputenv("XDG_RUNTIME_DIR", own);
        QVERIFY(!userFolder.isEmpty());
        env.insert("QT_QPA_PLATFORM", "offscreen");

        // A till holds the guard there (or one that runs on this machine does already).
        QProcessEnvironment tillEnv = env;
        tillEnv.insert(test::kSharedRuntimeVar, userFolder);
        QProcess till;
        till.setProcessEnvironment(tillEnv);
        till.start(GUARD_HELPER);
        QVERIFY(till.waitForReadyRead(30000));
        const QByteArray tillSaid = till.readLine().trimmed();
        // If the line is neither answer, it is printed as the failure message.
        QVERIFY2(tillSaid == "HELD" || tillSaid.startsWith("REFUSED "), tillSaid.constData());

        // A test program started as from the shell, in that user's environment, logs in all the same.
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(GUARD_HELPER);
        QVERIFY(program.waitForReadyRead(30000));
        // Without a shared folder the program helper must get HELD even though a till holds, or
        // was refused, the guard in the user folder.
        QCOMPARE(program.readLine().trimmed(), QByteArray("HELD"));
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        till.closeWriteChannel();
        QVERIFY(till.waitForFinished(30000));
    }

    void autostart()
    {
        // The config home starts empty, so no entry exists yet.
        QVERIFY(!IsAStart());
        SetAStart(true);
        // Enabling twice must still leave exactly one file in the autostart folder.
        SetAStart(true);
        QVERIFY(IsAStart());
        QCOMPARE(QDir(m_config.path() + "/autostart").entryList(QDir::Files).size(), 1);
        QFile f(autostartPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(f.readAll());
        QVERIFY(entry.contains("Name=Korvana收银端"));
        // The Exec line quotes the path of the running executable.
        QVERIFY(entry.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\""));
        f.close();
        SetAStart(false);
        QVERIFY(!IsAStart());
        // Disabling when already disabled must leave autostart off.
        SetAStart(false);
        QVERIFY(!IsAStart());
    }

private:
    // The temporary config home for the whole run, deleted together with the test object.
    QTemporaryDir m_config;
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
