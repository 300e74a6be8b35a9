/*
 * Shows the operators on the left and the selected one's rights as eleven checkable items on the
 * right, saving every tick straight to the database. m_filling is raised around each programmatic
 * change of the two lists so that the signals those changes emit are not taken as user actions.
 * Adding and password changes run in modal dialogs; the add dialog reloads this window itself,
 * while deletion reloads it here.
 */
#include "backoffice/operators/UnitUsers.h"
#include "backoffice/operators/Operators.h"
#include "backoffice/operators/UnitAddCzy.h"
#include "backoffice/operators/UnitChPwd.h"
#include "Db.h"
#include "Prompt.h"
#include "Style.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

TfrmUsers::TfrmUsers(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmUsers");
    setWindowTitle(QStringLiteral("用户管理"));

    GroupBox1 = new QGroupBox(QStringLiteral("操作员管理"), this);
    GroupBox1->setObjectName("GroupBox1");
    Label1 = new QLabel(QStringLiteral("操作员列表："), GroupBox1);
    Label1->setObjectName("Label1");
    listCzy = new QListWidget(GroupBox1);
    listCzy->setObjectName("listCzy");
    listCzy->setMinimumSize(180, 260);
    Label2 = new QLabel(QStringLiteral("操作员权限："), GroupBox1);
    Label2->setObjectName("Label2");
    listPer = new QListWidget(GroupBox1);
    listPer->setObjectName("listPer");
    listPer->setMinimumSize(180, 260);
    // Shown only while the built-in operator is selected.
    lblInfo = new QLabel(QStringLiteral("小提示：Admin为系统自带管理员，不允许删除也不允许修改权限。"), GroupBox1);
    lblInfo->setObjectName("lblInfo");
    setDeskTone(lblInfo, DeskTone::Hint);
    lblInfo->setWordWrap(true);
    lblInfo->hide();
    btnAdd = new QPushButton(QStringLiteral("添加操作员(&A)"), GroupBox1);
    btnAdd->setObjectName("btnAdd");
    btnDel = new QPushButton(QStringLiteral("删除选中(&D)"), GroupBox1);
    btnDel->setObjectName("btnDel");
    btnChPwd = new QPushButton(QStringLiteral("修改密码(&P)"), GroupBox1);
    btnChPwd->setObjectName("btnChPwd");

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(listCzy, 1, 0);
    grid->addWidget(listPer, 1, 1);
    grid->addWidget(lblInfo, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    buttons->addWidget(btnChPwd);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(GroupBox1);

    // Catches selection moves made with the keyboard; the row -1 emitted while clearing is
    // ignored.
    connect(listCzy, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !m_filling) listCzyClick();
    });
    // Also needed for a click on the item that is already current, which emits no
    // currentRowChanged.
    connect(listCzy, &QListWidget::itemClicked, this, [this] { listCzyClick(); });
    // Without the m_filling check, each setCheckState in fillRights would write the rights
    // straight back.
    connect(listPer, &QListWidget::itemChanged, this, [this] {
        if (!m_filling) listPerClickCheck();
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmUsers::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmUsers::btnDelClick);
    connect(btnChPwd, &QPushButton::clicked, this, &TfrmUsers::btnChPwdClick);
    resize(560, 420);
}

QString TfrmUsers::selectedName() const
{
    const QListWidgetItem* it = listCzy->currentItem();
    // A current item that is not selected, as after LoadCzy, counts as no selection.
    return it && it->isSelected() ? it->text() : QString();
}

void TfrmUsers::LoadCzy()
{
    m_filling = true;
    listCzy->clear();
    listPer->clear();
    try {
        // On failure both lists stay empty and the error is shown.
        listCzy->addItems(operatorNames(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    // No row stays current or selected, so no operator counts as chosen until the user picks one.
    listCzy->setCurrentRow(-1);
    listCzy->clearSelection();
    m_filling = false;
}

void TfrmUsers::fillRights(const QString& per)
{
    m_filling = true;
    listPer->clear();
    const QStringList captions = rightCaptions();
    for (int k = 0; k < captions.size(); ++k) {
        auto* it = new QListWidgetItem(captions[k], listPer);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Item k is driven by character k + 1 of the permission string.
        it->setCheckState(hasRight(per, k + 1) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TfrmUsers::listCzyClick()
{
    const QString name = selectedName();
    if (name.isEmpty()) return;
    try {
        // An operator that no longer has a row is shown with an empty permission string.
        fillRights(operatorRights(storeDb(), name).value_or(QString()));
    } catch (const DbError& e) {
        fillRights(QString());
        showDbError(e, this);
    }
    const bool builtin = isBuiltinOperator(name);
    // The built-in operator's rights can be viewed but not ticked.
    listPer->setEnabled(!builtin);
    lblInfo->setVisible(builtin);
}

void TfrmUsers::listPerClickCheck()
{
    const QString name = selectedName();
    if (name.isEmpty()) {
        m_filling = true;
        listPer->clear();
        m_filling = false;
        return;
    }
    QList<bool> ticks;
    // The ticks become the permission string; ticking only the first and last of eleven gives
    // "10000000001".
    for (int k = 0; k < listPer->count(); ++k) ticks << (listPer->item(k)->checkState() == Qt::Checked);
    try {
        // A Protected refusal reloads the stored rights so the ticks undo the change; NotFound is
        // ignored.
        if (setOperatorRights(storeDb(), name, rightsText(ticks)) == OperatorStatus::Protected) listCzyClick();
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmUsers::btnAddClick()
{
    TfrmAddCzy dlg(this);
    execModal(&dlg);
}

void TfrmUsers::btnDelClick()
{
    const QString name = selectedName();
    if (name.isEmpty()) {
        MsgWarn(QStringLiteral("没有选中操作员！"), this);
        return;
    }
    // Refused here before the confirmation; deleteOperator refuses it as well, and its status is
    // not checked.
    if (isBuiltinOperator(name)) {
        MsgWarn(QStringLiteral("Admin不允许被删除！"), this);
        return;
    }
    if (!MsgYesNo(QStringLiteral("您确实要删除选中的操作员吗？"), this, QStringLiteral("删除确认"))) return;
    try {
        deleteOperator(storeDb(), name);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Reloaded even when the operator had already gone.
    LoadCzy();
}

void TfrmUsers::btnChPwdClick()
{
    const QString name = selectedName();
    if (name.isEmpty()) {
        MsgWarn(QStringLiteral("您没有选择操作员！"), this);
        return;
    }
    TfrmChPwd dlg(this);
    // The dialog reads the name from this read-only field, so it must be set before execModal.
    dlg.editName->setText(name);
    execModal(&dlg);
}

} // namespace korva::desk
