/*
 * Builds the fixed-size add-operator dialog and turns its input into one addOperator call. OK and
 * F5 both run btnOKClick; each refusal shows a warning and keeps the dialog open, while success
 * closes it and asks the owning operators window, when the parent is one, to reload its list.
 */
#include "backoffice/operators/UnitAddCzy.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/operators/Operators.h"
#include "backoffice/operators/UnitUsers.h"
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

TfrmAddCzy::TfrmAddCzy(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAddCzy");
    setWindowTitle(QStringLiteral("添加操作员"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* form = new QFormLayout;
    // Creates one caption/edit pair, stores both into the member pointers passed by reference, and
    // masks the edit when secret is set.
    auto row = [&](QLabel*& label, QLineEdit*& edit, const QString& caption, const char* lname, const char* ename,
                   bool secret) {
        label = new QLabel(caption, this);
        label->setObjectName(lname);
        edit = new QLineEdit(this);
        edit->setObjectName(ename);
        edit->setMinimumWidth(180);
        if (secret) edit->setEchoMode(QLineEdit::Password);
        form->addRow(label, edit);
    };
    row(Label1, editName, QStringLiteral("操作员账号："), "Label1", "editName", false);
    row(Label2, editPwd1, QStringLiteral("密      码："), "Label2", "editPwd1", true);
    row(Label3, editPwd2, QStringLiteral("确      认："), "Label3", "editPwd2", true);

    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确认(F5)"), QStringLiteral("取消(ESC)"), EnterOk::Default);

    auto* col = new QVBoxLayout(this);
    col->addLayout(form);
    col->addLayout(buttons);

    setTabOrder(editName, editPwd1);
    setTabOrder(editPwd1, editPwd2);
    setTabOrder(editPwd2, btnOK);
    setTabOrder(btnOK, btnCC);
    editName->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &TfrmAddCzy::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    // Each key event the filter receives goes to FormShortCut, where only F5 acts.
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key());
        return false;
    });
    adjustSize();
    // Locks the size at what the layout needs, matching the fixed-size window hint.
    setFixedSize(sizeHint());
}

void TfrmAddCzy::FormShortCut(int key)
{
    if (key == Qt::Key_F5) btnOKClick();
}

void TfrmAddCzy::btnOKClick()
{
    QString name = editName->text();
    try {
        const OperatorStatus st = addOperator(storeDb(), name, editPwd1->text(), editPwd2->text());
        // addOperator trims name in place, so the edit shows the trimmed text whichever status
        // comes back.
        editName->setText(name);
        switch (st) {
        case OperatorStatus::EmptyName:
            MsgWarn(QStringLiteral("请您输入要添加的操作员账号！"), this);
            editName->setFocus();
            return;
        case OperatorStatus::PasswordMismatch:
            MsgWarn(QStringLiteral("两次密码输入的不一致！"), this);
            return;
        case OperatorStatus::Exists:
            MsgWarn(QStringLiteral("您输入的操作员账号已经存在！"), this);
            editName->setFocus();
            editName->selectAll();
            return;
        // Only Done reaches here, since addOperator returns no other status.
        default:
            break;
        }
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // The dialog is accepted before the list reloads; a parent that is not a TfrmUsers gets no
    // reload.
    accept();
    if (auto* users = qobject_cast<TfrmUsers*>(parentWidget())) users->LoadCzy();
}

} // namespace korva::desk
