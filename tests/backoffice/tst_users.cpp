// The operators window: adding, deleting and the rights of operators, password changes, and a
// login with a changed password through the real login window.
#include "backoffice/operators/Operators.h"
#include "backoffice/operators/UnitAddCzy.h"
#include "backoffice/operators/UnitChPwd.h"
#include "backoffice/operators/UnitUsers.h"
#include "Db.h"
#include "Password.h"
#include "Rights.h"
#include "Style.h"
#include "KeyDriving.h"
#include "Readability.h"
#include "TestSupport.h"
#include "UnitLogin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// Inserts an operator row straight into the czy table, without going through the window, with the
// password run through hashPassword first. Callers that add rows after LoadCzy must call LoadCzy
// again before the name can be picked.
void addOperatorRow(const Store& s, const QString& name, const QString& pwd, const QString& per = kAllRights)
{
    s.exec("INSERT INTO czy (czyname, pwd, per) VALUES (:n, :p, :per)",
           {{":n", name}, {":p", hashPassword(pwd)}, {":per", per}});
}

// Returns the stored pwd column for one name, so a test can compare the hash before and after an
// action or check it with verifyPassword.
QString storedHash(const Store& s, const QString& name)
{
    return s.value("SELECT pwd FROM czy WHERE czyname = :n", {{":n", name}}).toString();
}

// Selects the operator in the list as a click would.
void pick(TfrmUsers& w, const QString& name)
{
    // MatchExactly is case-sensitive, so the name must match the list text letter for letter. If
    // it is not found, QVERIFY2 records the failure and returns from this helper only; the calling
    // test goes on.
    const QList<QListWidgetItem*> found = w.listCzy->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    // Sets the item as both current and selected, which is what a mouse click on it leaves behind.
    w.listCzy->setCurrentItem(found.first());
    found.first()->setSelected(true);
}

// Returns the list texts in display order, so comparisons check the order as well as the members.
QStringList listed(const TfrmUsers& w)
{
    QStringList out;
    for (int i = 0; i < w.listCzy->count(); ++i) out << w.listCzy->item(i)->text();
    return out;
}

} // namespace

// Each test builds its own Store, ScriptedPrompter and window. The prompter is used in three ways:
// dialogs are lambdas queued to act on modal dialogs in the order they open, answers are queued
// replies to confirmations, and shown, texts() and dialogTitles record what appeared.
class TestUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before every test in the class.
        setAppKind(AppKind::Desk);
    }

    void addOperator_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pwd1");
        QTest::addColumn<QString>("pwd2");
        QTest::addColumn<QString>("message"); // empty: added and the dialog closed
        QTest::addColumn<QString>("stored");  // name stored; empty: nothing stored
        // With no message expected, the dialog must accept, store the name and close.
        QTest::newRow("new operator") << "cashier" << "pw 1" << "pw 1" << "" << "cashier";
        // Surrounding spaces are dropped from the name. Empty passwords are accepted when both
        // boxes agree.
        QTest::newRow("name trimmed") << "  小王  " << "" << "" << "" << "小王";
        QTest::newRow("quote in name") << "o'neil" << "x" << "x" << "" << "o'neil";
        QTest::newRow("blank name") << "   " << "x" << "x" << "请您输入要添加的操作员账号！" << "";
        // The two differ only by a trailing space, so passwords are compared as typed, without
        // trimming.
        QTest::newRow("passwords differ") << "cashier" << "abc" << "abc " << "两次密码输入的不一致！" << "";
        // The store starts with only the built-in "Admin", so this row shows that the existence
        // check ignores letter case.
        QTest::newRow("existing in other case") << "ADMIN" << "x" << "x" << "您输入的操作员账号已经存在！" << "";
    }
    void addOperator()
    {
        QFETCH(QString, name);
        QFETCH(QString, pwd1);
        QFETCH(QString, pwd2);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        Store store;
        ScriptedPrompter prompts;
        TfrmUsers w;
        w.LoadCzy();
        // Counted after LoadCzy, so a successful add must grow the list by exactly one.
        const int before = w.listCzy->count();
        // Starts at -1 so that, if the lambda never runs, the result matches neither Accepted nor
        // a real rejection code.
        int result = -1;
        QString boxName;
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAddCzy*>(d);
            QVERIFY(dlg);
            dlg->editName->setText(name);
            dlg->editPwd1->setText(pwd1);
            dlg->editPwd2->setText(pwd2);
            // F5 in the second password box is the key this test uses to confirm the dialog. The
            // result is read afterwards, while the dialog object still exists.
            QTest::keyClick(dlg->editPwd2, Qt::Key_F5);
            result = dlg->result();
            boxName = dlg->editName->text();
        };
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
        // Exactly one add dialog opened, whatever the outcome.
        QCOMPARE(prompts.dialogTitles, QStringList{"添加操作员"});
        if (message.isEmpty()) {
            // A successful add shows no message box. If one appears, its texts become the failure
            // message.
            QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join('\n')));
            QCOMPARE(result, int(QDialog::Accepted));
            // A newly added operator gets all eleven rights.
            QCOMPARE(store.value("SELECT per FROM czy WHERE czyname = :n", {{":n", stored}}).toString(),
                     QString("11111111111"));
            // Kept as a hash, never in the clear.
            const QString hash = storedHash(store, stored);
            QVERIFY(hash.startsWith("$argon2id$"));
            QVERIFY(verifyPassword(pwd1, hash));
            // The list is refilled after the add, and the new name comes last.
            QCOMPARE(listed(w).size(), before + 1);
            QCOMPARE(listed(w).last(), stored);
            // The dialog's name box ends up holding the trimmed name. For "  小王  " it reads "小王".
            QCOMPARE(boxName, stored);
        } else {
            QCOMPARE(prompts.texts(), QStringList{message});
            QCOMPARE(prompts.shown.first().caption, QString("提示"));
            QVERIFY(result != int(QDialog::Accepted));
            // Only the built-in row is left, so a rejected add writes nothing.
            QCOMPARE(store.value("SELECT count(*) FROM czy").toInt(), 1);
        }
    }

    // Enter presses OK; Esc closes without saving; in both dialogs.
    void dialogKeys()
    {
        Store store;
        ScriptedPrompter prompts;
        TfrmUsers w;
        w.LoadCzy();
        // The two lambdas are consumed in order, one per btnAddClick call. Escape must discard
        // "esc" and Return must save "enter".
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAddCzy*>(d);
            dlg->editName->setText("esc");
            QTest::keyClick(dlg->editName, Qt::Key_Escape);
        };
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAddCzy*>(d);
            dlg->editName->setText("enter");
            QTest::keyClick(dlg->editName, Qt::Key_Return);
        };
        w.btnAddClick();
        w.btnAddClick();
        // Neither key leads to a message box in the add dialog.
        QVERIFY(prompts.shown.isEmpty());
        QCOMPARE(listed(w), (QStringList{"Admin", "enter"}));
        // The same keys in the password dialog.
        pick(w, "enter");
        // Taken so the Escape case can be checked for an untouched hash.
        const QString before = storedHash(store, "enter");
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmChPwd*>(d);
            // The old password box is left empty. "enter" was added with empty passwords, so an
            // empty old password matches.
            dlg->editNewPwd1->setText("esc");
            dlg->editNewPwd2->setText("esc");
            QTest::keyClick(dlg->editNewPwd2, Qt::Key_Escape);
            // Escape hides the dialog at once.
            QVERIFY(!dlg->isVisible());
        };
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmChPwd*>(d);
            dlg->editNewPwd1->setText("new");
            dlg->editNewPwd2->setText("new");
            QTest::keyClick(dlg->editNewPwd2, Qt::Key_Return);
        };
        w.btnChPwdClick();
        QCOMPARE(storedHash(store, "enter"), before);
        w.btnChPwdClick();
        // The only message across all four dialogs is the change-password success text.
        QCOMPARE(prompts.texts(), QStringList{"密码修改成功！"});
        QVERIFY(verifyPassword("new", storedHash(store, "enter")));
    }

    // Enter on the cancel button reached with Tab cancels, in both dialogs: the default button is
    // Enter's only while the focus is in a box.
    void enterOnFocusedCancel()
    {
        Store store;
        ScriptedPrompter prompts;
        TfrmUsers w;
        w.LoadCzy();
        // Added after LoadCzy, which is why LoadCzy is called again before picking it.
        addOperatorRow(store, "kept", "old");
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmAddCzy*>(d);
            // tabTo must report that keyboard focus reached the box. QVERIFY stops the lambda if
            // it did not.
            QVERIFY(korva::test::tabTo(dlg->editName));
            QTest::keyClicks(dlg->editName, "typed");
            QVERIFY(korva::test::tabTo(dlg->btnCC));
            // Return goes to whatever has focus, which here is the cancel button btnCC.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!dlg->isVisible());
        };
        w.btnAddClick();
        // Text typed before cancelling is not stored.
        QCOMPARE(store.value("SELECT count(*) FROM czy WHERE czyname = 'typed'").toInt(), 0);
        w.LoadCzy();
        pick(w, "kept");
        const QString before = storedHash(store, "kept");
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmChPwd*>(d);
            QVERIFY(korva::test::tabTo(dlg->editOldPwd));
            QTest::keyClicks(dlg->editOldPwd, "old");
            QVERIFY(korva::test::tabTo(dlg->editNewPwd1));
            QTest::keyClicks(dlg->editNewPwd1, "new");
            QVERIFY(korva::test::tabTo(dlg->editNewPwd2));
            QTest::keyClicks(dlg->editNewPwd2, "new");
            QVERIFY(korva::test::tabTo(dlg->btnCC));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!dlg->isVisible());
        };
        w.btnChPwdClick();
        // No message at all, so the filled-in passwords were never checked or saved.
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(storedHash(store, "kept"), before);
    }

    void deleteOperator_data()
    {
        QTest::addColumn<QString>("pickName"); // empty: nothing selected
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("left");
        // The order here is insertion order: the built-in row first, then the two rows added in
        // deleteOperator.
        const QStringList all{"Admin", "admin2", "o'neil"};
        QTest::newRow("nothing selected") << "" << true << QStringList{"没有选中操作员！"} << all;
        QTest::newRow("built-in") << "Admin" << true << QStringList{"Admin不允许被删除！"} << all;
        QTest::newRow("answered no") << "admin2" << false << QStringList{"您确实要删除选中的操作员吗？"} << all;
        QTest::newRow("deleted") << "admin2" << true << QStringList{"您确实要删除选中的操作员吗？"}
                                 << QStringList{"Admin", "o'neil"};
        QTest::newRow("quote in name") << "o'neil" << true << QStringList{"您确实要删除选中的操作员吗？"}
                                       << QStringList{"Admin", "admin2"};
    }
    void deleteOperator()
    {
        QFETCH(QString, pickName);
        QFETCH(bool, yes);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, left);
        Store store;
        addOperatorRow(store, "admin2", "x");
        addOperatorRow(store, "o'neil", "x");
        ScriptedPrompter prompts;
        // Queued for every row but consumed only when the confirmation is asked. The first two
        // rows never ask.
        prompts.answers << yes;
        TfrmUsers w;
        w.LoadCzy();
        // An empty pickName leaves the list without a selection.
        if (!pickName.isEmpty()) pick(w, pickName);
        QTest::mouseClick(w.btnDel, Qt::LeftButton);
        QCOMPARE(prompts.texts(), texts);
        // The caption is checked only for rows that reach the confirmation.
        if (texts.first().startsWith("您确实")) QCOMPARE(prompts.shown.first().caption, QString("删除确认"));
        QCOMPARE(listed(w), left);
        QStringList inStore;
        // Ordered by rowid so that the store order can be compared with the list order in one
        // step.
        QSqlQuery q = store.exec("SELECT czyname FROM czy ORDER BY rowid");
        while (q.next()) inStore << q.value(0).toString();
        QCOMPARE(inStore, left);
    }

    // The built-in operator is protected in any letter case: its rights cannot be changed here
    // and it cannot be deleted.
    void builtinInAnyCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Admin") << "Admin";
        QTest::newRow("admin") << "admin";
        QTest::newRow("ADMIN") << "ADMIN";
    }
    void builtinInAnyCase()
    {
        QFETCH(QString, name);
        Store store;
        // There is no WHERE clause, but at this point the store holds only the built-in row, so it
        // is that row that gets renamed.
        store.exec("UPDATE czy SET czyname = :n", {{":n", name}});
        // Added after the rename, so cashier keeps its own name and rights.
        addOperatorRow(store, "cashier", "x", "10000000000");
        ScriptedPrompter prompts;
        TfrmUsers w;
        // The window is shown, because isVisible on lblInfo is only true when its window is
        // visible.
        w.show();
        w.LoadCzy();
        pick(w, name);
        QVERIFY(!w.listPer->isEnabled());
        QVERIFY(w.lblInfo->isVisible());
        QCOMPARE(w.lblInfo->text(), QString("小提示：Admin为系统自带管理员，不允许删除也不允许修改权限。"));
        // Calling the store function directly is refused for the built-in operator in any letter
        // case.
        QCOMPARE(desk::setOperatorRights(store.db(), name, "00000000000"), OperatorStatus::Protected);
        // Looks up 'admin' for all three spellings. The check passes only if the store finds the
        // renamed row without regard to case, and its rights stay at eleven 1s.
        QCOMPARE(store.value("SELECT per FROM czy WHERE czyname = 'admin'").toString(), QString("11111111111"));
        w.btnDelClick();
        // The message names "Admin", however the stored name is spelled.
        QCOMPARE(prompts.texts(), QStringList{"Admin不允许被删除！"});
        // Another operator: the boxes can be changed again and the hint goes.
        pick(w, "cashier");
        QVERIFY(w.listPer->isEnabled());
        QVERIFY(!w.lblInfo->isVisible());
    }

    // Each tick or clear is stored at once.
    void rightsClicks()
    {
        Store store;
        // The rights string is shorter than the eleven entries in the list.
        addOperatorRow(store, "cashier", "x", "101");
        ScriptedPrompter prompts;
        TfrmUsers w;
        w.show();
        w.LoadCzy();
        pick(w, "cashier");
        QCOMPARE(w.listPer->count(), 11);
        QCOMPARE(w.listPer->item(0)->text(), QString("前台收银"));
        QCOMPARE(w.listPer->item(10)->text(), QString("会员管理"));
        // Positions beyond the end of a short string are cleared.
        QList<bool> ticks;
        for (int k = 0; k < 11; ++k) ticks << (w.listPer->item(k)->checkState() == Qt::Checked);
        // "101" ticks entries 0 and 2. Entries 3 to 10 have no character and show as cleared.
        QCOMPARE(ticks, (QList<bool>{true, false, true, false, false, false, false, false, false, false, false}));
        // Space on an entry ticks or clears it, as a click on its box does.
        w.listPer->setFocus();
        w.listPer->setCurrentRow(1);
        QTest::keyClick(w.listPer, Qt::Key_Space);
        // Ticking entry 1 turns "101" into "111", and the string is padded to eleven characters
        // when stored: "11100000000".
        QCOMPARE(store.value("SELECT per FROM czy WHERE czyname = 'cashier'").toString(), QString("11100000000"));
        w.listPer->setCurrentRow(0);
        QTest::keyClick(w.listPer, Qt::Key_Space);
        // Clearing entry 0 changes only the first character: "01100000000".
        QCOMPARE(store.value("SELECT per FROM czy WHERE czyname = 'cashier'").toString(), QString("01100000000"));
        // A programmatic setCheckState is stored too, so saving follows the item's state change,
        // not only user input.
        w.listPer->item(10)->setCheckState(Qt::Checked);
        QCOMPARE(store.value("SELECT per FROM czy WHERE czyname = 'cashier'").toString(), QString("01100000001"));
        QVERIFY(prompts.shown.isEmpty());
        // A refill selects nothing and empties the rights.
        w.LoadCzy();
        QCOMPARE(w.listPer->count(), 0);
        QVERIFY(w.listCzy->selectedItems().isEmpty());
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("oldPwd");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::newRow("right old password") << "old pw" << "n3w" << "n3w" << "密码修改成功！" << true;
        // An empty new password is accepted when both boxes agree.
        QTest::newRow("empty new password") << "old pw" << "" << "" << "密码修改成功！" << true;
        QTest::newRow("wrong old password") << "old" << "n3w" << "n3w" << "原密码错误！" << false;
        // The quoted text is treated as just another wrong old password; the stored hash is left
        // as it was.
        QTest::newRow("injected old password") << "' or '1'='1" << "n3w" << "n3w" << "原密码错误！" << false;
        // "n3w" and "n3W" differ in case, so the comparison is case-sensitive.
        QTest::newRow("new passwords differ") << "old pw" << "n3w" << "n3W" << "新密码两次输入的不一致！" << false;
    }
    void changePassword()
    {
        QFETCH(QString, oldPwd);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        Store store;
        addOperatorRow(store, "o'neil", "old pw");
        const QString before = storedHash(store, "o'neil");
        ScriptedPrompter prompts;
        TfrmUsers w;
        w.LoadCzy();
        // With nothing selected, only a message is shown. No lambda is queued because no dialog
        // opens.
        w.btnChPwdClick();
        QCOMPARE(prompts.texts(), QStringList{"您没有选择操作员！"});
        // Clears what the prompter recorded, so the later check sees only the dialog's message.
        prompts.clear();
        pick(w, "o'neil");
        int result = -1;
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmChPwd*>(d);
            // The dialog opens with the selected name filled in, and that box cannot be edited.
            QCOMPARE(dlg->editName->text(), QString("o'neil"));
            QVERIFY(dlg->editName->isReadOnly());
            dlg->editOldPwd->setText(oldPwd);
            dlg->editNewPwd1->setText(new1);
            dlg->editNewPwd2->setText(new2);
            QTest::keyClick(dlg->editNewPwd2, Qt::Key_F5);
            result = dlg->result();
        };
        QTest::mouseClick(w.btnChPwd, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{message});
        const QString after = storedHash(store, "o'neil");
        // The dialog accepts exactly when the password was changed.
        QCOMPARE(result == int(QDialog::Accepted), changed);
        if (changed) {
            QVERIFY(after.startsWith("$argon2id$"));
            QVERIFY(verifyPassword(new1, after));
            // After a change, the old password no longer verifies against the new hash.
            QVERIFY(!verifyPassword(oldPwd, after));
        } else {
            // On failure the stored hash is identical, not rehashed.
            QCOMPARE(after, before);
        }
    }

    // The new password opens the back office through the real login window; the old one no longer does.
    void loginWithNewPassword()
    {
        Store store;
        addOperatorRow(store, "小王", "old");
        // Changed through the store function directly, before the login window is built.
        QCOMPARE(desk::changePassword(store.db(), "小王", "old", "新密码1", "新密码1"), OperatorStatus::Done);
        ScriptedPrompter prompts;
        TfrmLogin login;
        // The login window's guard must pass before a login can be attempted.
        QVERIFY(login.guardPassed());
        login.comName->setEditText("小王");
        login.editPwd->setText("old");
        QTest::mouseClick(login.btnLogin, Qt::LeftButton);
        // The old password is refused with a single error message.
        QCOMPARE(prompts.texts(), QStringList{"用户名或密码错误！"});
        login.editPwd->setText("新密码1");
        QTest::mouseClick(login.btnLogin, Qt::LeftButton);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // A successful login sets CzyName to the operator who logged in.
        QCOMPARE(CzyName, QString("小王"));
    }

    // The window, with the built-in operator and with another one selected, and both dialogs read.
    void readable()
    {
        Store store;
        addOperatorRow(store, "cashier", "x", "10100000000");
        ScriptedPrompter prompts;
        TfrmUsers w;
        w.LoadCzy();
        // With the built-in operator selected, the rights list is disabled and the hint is shown
        // (see builtinInAnyCase), so that state is checked as well.
        pick(w, "Admin");
        korva::test::expectReadable(&w);
        pick(w, "cashier");
        korva::test::expectReadable(&w);
        // Both dialogs are built directly with the window as parent, without exec, so they can be
        // checked without a prompter lambda.
        TfrmAddCzy add(&w);
        add.editName->setText("小王");
        add.editPwd1->setText("x");
        korva::test::expectReadable(&add);
        TfrmChPwd pwd(&w);
        pwd.editName->setText("cashier");
        korva::test::expectReadable(&pwd);
    }
};

KORVA_DESK_TEST_MAIN(TestUsers)
#include "tst_users.moc"
