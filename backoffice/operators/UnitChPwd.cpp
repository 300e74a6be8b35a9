/*
 * Builds the change-password dialog and hands its four fields to changePassword. The caller fills
 * the read-only name before showing it; focus starts on the old password, and OK or F5 runs
 * btnOKClick, which warns and stays open on a refusal or closes after a success message.
 */
#include "backoffice/operators/UnitChPwd.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/operators/Operators.h"
#include "Db.h"
#include "DialogKeys.h"
#include "Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

TfrmChPwd::TfrmChPwd(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmChPwd");
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* form = new QFormLayout;
    auto row = [&](const QString& caption, const char* name, bool secret) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMinimumWidth(180);
        if (secret) edit->setEchoMode(QLineEdit::Password);
        auto* label = new QLabel(caption, this);
        // The buddy lets each label's &-mnemonic move focus to its edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    editName = row(QStringLiteral("用户名(&N)："), "editName", false);
    editName->setReadOnly(true);
    // Kept out of keyboard focus and out of the tab chain below, so tabbing cycles only through
    // the password fields and buttons.
    editName->setFocusPolicy(Qt::ClickFocus);
    editOldPwd = row(QStringLiteral("原密码(&L)："), "editOldPwd", true);
    editNewPwd1 = row(QStringLiteral("新密码(&P)："), "editNewPwd1", true);
    editNewPwd2 = row(QStringLiteral("新密码确认(&W)："), "editNewPwd2", true);

    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(F5)"), QStringLiteral("取消(ESC)"), EnterOk::Default);

    auto* col = new QVBoxLayout(this);
    col->addLayout(form);
    col->addLayout(buttons);

    setTabOrder(editOldPwd, editNewPwd1);
    setTabOrder(editNewPwd1, editNewPwd2);
    setTabOrder(editNewPwd2, btnOK);
    setTabOrder(btnOK, btnCC);
    editOldPwd->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &TfrmChPwd::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key());
        return false;
    });
    // Fixes the window at the size its layout needs.
    adjustSize();
    setFixedSize(sizeHint());
}

void TfrmChPwd::FormShortCut(int key)
{
    if (key == Qt::Key_F5) btnOKClick();
}

void TfrmChPwd::btnOKClick()
{
    try {
        switch (changePassword(storeDb(), editName->text(), editOldPwd->text(), editNewPwd1->text(),
                               editNewPwd2->text())) {
        case OperatorStatus::PasswordMismatch:
            MsgWarn(QStringLiteral("新密码两次输入的不一致！"), this);
            return;
        case OperatorStatus::Done:
            break;
        // Covers WrongPassword, which changePassword also returns for an unknown operator or for a
        // hash replaced since it was read.
        default:
            MsgWarn(QStringLiteral("原密码错误！"), this);
            return;
        }
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    MsgInfo(QStringLiteral("密码修改成功！"), this);
    accept();
}

} // namespace korva::desk
