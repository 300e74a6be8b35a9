/*
 * Builds and runs the top-up dialog for one member card. The caller first calls open with the card
 * id, which loads the member, keeps the id in CzMberID and fills the two info labels; the dialog
 * is shown only when open returns true. On OK or F5, btnOKClick parses the amount and passes it,
 * with the operator name, note and time, to topUp. Each refusal becomes a warning; on success the
 * dialog refreshes the member window's list and closes with accept.
 */
#include "backoffice/members/UnitChongzhi.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/members/Members.h"
#include "backoffice/members/UnitMber.h"
#include "Db.h"
#include "DialogKeys.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Rights.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

TfrmChongzhi::TfrmChongzhi(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmChongzhi");
    setWindowTitle(QStringLiteral("会员充值"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    lblID = new QLabel(QStringLiteral("会员编号："), GroupBox1);
    lblID->setObjectName("lblID");
    lblName = new QLabel(QStringLiteral("会员姓名："), GroupBox1);
    lblName->setObjectName("lblName");
    auto* info = new QVBoxLayout(GroupBox1);
    info->addWidget(lblID);
    info->addWidget(lblName);

    editJe = new QLineEdit(this);
    editJe->setObjectName("editJe");
    editPs = new QLineEdit(this);
    editPs->setObjectName("editPs");
    editPs->setMinimumWidth(220);
    auto* g = new QGridLayout;
    auto* l1 = new QLabel(QStringLiteral("充值金额："), this);
    l1->setBuddy(editJe);
    g->addWidget(l1, 0, 0);
    g->addWidget(editJe, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("元"), this), 0, 2);
    auto* l2 = new QLabel(QStringLiteral("备注信息："), this);
    l2->setBuddy(editPs);
    g->addWidget(l2, 1, 0);
    g->addWidget(editPs, 1, 1, 1, 2);

    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(F5)"), QStringLiteral("取消(ESC)"), EnterOk::None);

    auto* col = new QVBoxLayout(this);
    col->addWidget(GroupBox1);
    col->addLayout(g);
    col->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmChongzhi::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    // Every key the dialog sees goes to FormShortCut, which acts only on F5; the handler then
    // reports false.
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key());
        return false;
    });
    editJe->setFocus();
    adjustSize();
    // The width is kept at 320 pixels or more, while the height follows the layout's size hint.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

bool TfrmChongzhi::open(const QString& id)
{
    // The id is stored before the lookup, so CzMberID is set even when open returns false.
    CzMberID = id;
    const std::optional<MemberRecord> r = loadMember(storeDb(), id);
    if (!r) return false;
    lblID->setText(QStringLiteral("会员编号：") + CzMberID);
    lblName->setText(QStringLiteral("会员姓名：") + r->data.name);
    return true;
}

void TfrmChongzhi::FormShortCut(int key)
{
    if (key == Qt::Key_F5) btnOKClick();
}

void TfrmChongzhi::btnOKClick()
{
    const auto amount = toDouble(editJe->text());
    TopUpOutcome out;
    try {
        out = amount ? topUp(storeDb(), CzMberID, *amount, CzyName, editPs->text(), nowText())
                     : TopUpOutcome{TopUpOutcome::BadAmount, 0};
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    if (out.status == TopUpOutcome::BadAmount) {
        MsgWarn(QStringLiteral("充值金额输入错误！"), this);
        editJe->setFocus();
        editJe->selectAll();
        return;
    }
    if (out.status == TopUpOutcome::NotWholeCents) {
        // NotWholeCents can only come from topUp, which runs only when amount holds a value, so
        // dereferencing it here is sound.
        MsgWarn(wholeCentsRefusal(*amount), this);
        editJe->setFocus();
        editJe->selectAll();
        return;
    }
    if (out.status == TopUpOutcome::Gone) {
        MsgWarn(QStringLiteral("该会员已不存在，充值没有完成！"), this);
        return;
    }
    // The list is reloaded with the query it last showed, so the new balance appears; this is
    // skipped when the parent is not the member window.
    if (auto* m = qobject_cast<TfrmMber*>(parentWidget())) m->ShowMberList(m->MberListSql);
    MsgInfo(QStringLiteral("充值成功！会员编号为[%1]的会员最新余额为%2元。").arg(CzMberID, numText(out.ye)), this);
    accept();
}

} // namespace korva::desk
