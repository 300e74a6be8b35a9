/*
 * Dialog that adds a supplier or edits one. The constructor builds the form in add mode. The
 * caller sets the edit caption and calls loadSupplier, which locks the name and fills the other
 * boxes from the stored row. btnOKClick checks the name, then picks addSupplier or editSupplier by
 * comparing the caption with kAddGhsCaption. After a save it closes and asks the goods window to
 * reload its supplier list.
 */
#include "backoffice/goods/UnitAEGhs.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/goods/GoodsData.h"
#include "backoffice/goods/UnitSpgl.h"
#include "DialogKeys.h"
#include "Prompt.h"
#include "Style.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

TfrmAEGhs::TfrmAEGhs(TfrmSpgl* spgl, QWidget* parent) : QDialog(parent), m_spgl(spgl)
{
    setObjectName("frmAEGhs");
    setWindowTitle(kAddGhsCaption);
    setFont(songFont());

    // Makes each single-line box, 300 pixels wide at least.
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(300);
        return e;
    };
    editName = edit("editName");
    lblShow = new QLabel(QStringLiteral("提示：供货商名称为必填项。"), this);
    lblShow->setObjectName("lblShow");
    setDeskTone(lblShow, DeskTone::Warning);
    editLxr = edit("editLxr");
    editTel = edit("editTel");
    editEmail = edit("editEmail");
    editWebsite = edit("editWebsite");
    editAddr = edit("editAddr");
    memZhanghu = new QPlainTextEdit(this);
    memZhanghu->setObjectName("memZhanghu");
    memZhanghu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo instead of typing a tab character into it.
    memZhanghu->setTabChangesFocus(true);
    memZhanghu->setFixedHeight(80);
    editPs = edit("editPs");
    // Enter does not confirm; F5 does, through the key handler below.
    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(F5)"), QStringLiteral("取消(ESC)"), EnterOk::None);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("供货商名称："), editName);
    form->addRow(QString(), lblShow);
    form->addRow(QStringLiteral("联系人："), editLxr);
    form->addRow(QStringLiteral("联系电话："), editTel);
    form->addRow(QStringLiteral("电子邮件："), editEmail);
    form->addRow(QStringLiteral("网站："), editWebsite);
    form->addRow(QStringLiteral("地址："), editAddr);
    form->addRow(QStringLiteral("账户信息："), memZhanghu);
    form->addRow(QStringLiteral("备注信息："), editPs);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &TfrmAEGhs::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    // Returns false, so F5 still reaches its target after the save runs.
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        if (ke->key() == Qt::Key_F5) btnOKClick();
        return false;
    });
}

void TfrmAEGhs::loadSupplier(const QString& name)
{
    // The required-name hint is hidden, since the name box is locked in edit mode.
    lblShow->hide();
    editName->setText(name);
    editName->setEnabled(false);
    try {
        // When the supplier is gone, the boxes stay empty but the name stays locked.
        if (const auto s = korva::desk::loadSupplier(storeDb(), name)) {
            editLxr->setText(s->lxr);
            editTel->setText(s->tel);
            editEmail->setText(s->email);
            editWebsite->setText(s->website);
            editAddr->setText(s->addr);
            memZhanghu->setPlainText(s->zhxx);
            editPs->setText(s->ps);
        }
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmAEGhs::btnOKClick()
{
    // Only the name is required.
    if (editName->text().isEmpty()) {
        MsgWarn(QStringLiteral("供货商名称不能为空！"), this);
        editName->setFocus();
        return;
    }
    const Supplier s{editName->text(), editLxr->text(),  editTel->text(),              editEmail->text(),
                     editWebsite->text(), editAddr->text(), memZhanghu->toPlainText(), editPs->text()};
    try {
        // The mode comes from the caption only, so the caller's caption must match the constant
        // exactly.
        if (windowTitle() == kAddGhsCaption) {
            if (!addSupplier(storeDb(), s)) {
                MsgWarn(QStringLiteral("您输入的供货商名称已经存在！"), this);
                return;
            }
        } else if (!editSupplier(storeDb(), s)) {
            MsgWarn(QStringLiteral("此供货商已被删除，修改没有保存！"), this);
        }
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // m_spgl may be null, and then no list is reloaded.
    accept();
    if (m_spgl) m_spgl->ShowGhsList();
}

} // namespace korva::desk
