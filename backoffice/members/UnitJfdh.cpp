/*
 * Builds the points-exchange dialog, which has its own member search. btnFindClick looks up one
 * member by the typed id, name or phone and records the match in DhMberID and DhMberName, which
 * showMember prints in the info box. btnOKClick needs that choice, parses the points and sends
 * them to exchangePoints with the goods, note, operator name and time. Each outcome other than
 * Done becomes a warning that leaves the dialog open; Done refreshes the owner's exchange list and
 * closes the dialog.
 */
#include "backoffice/members/UnitJfdh.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

TfrmJfdh::TfrmJfdh(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmJfdh");
    setWindowTitle(QStringLiteral("积分兑换"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    editMber = new QLineEdit(this);
    editMber->setObjectName("editMber");
    editMber->setMinimumWidth(160);
    btnFind = new QPushButton(QStringLiteral("查询(&F)"), this);
    btnFind->setObjectName("btnFind");
    // Find is the dialog's default button, so Enter in the search box runs a search, not the
    // exchange.
    btnFind->setDefault(true);
    auto* top = new QHBoxLayout;
    auto* l0 = new QLabel(QStringLiteral("会员编号/姓名/电话："), this);
    l0->setBuddy(editMber);
    top->addWidget(l0);
    top->addWidget(editMber, 1);
    top->addWidget(btnFind);

    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    lblID = new QLabel(GroupBox1);
    lblID->setObjectName("lblID");
    lblName = new QLabel(GroupBox1);
    lblName->setObjectName("lblName");
    auto* info = new QVBoxLayout(GroupBox1);
    info->addWidget(lblID);
    info->addWidget(lblName);

    editJf = new QLineEdit(this);
    editJf->setObjectName("editJf");
    editSp = new QLineEdit(this);
    editSp->setObjectName("editSp");
    memPs = new QPlainTextEdit(this);
    memPs->setObjectName("memPs");
    memPs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memPs->setFixedHeight(70);
    // Tab moves focus on to the buttons instead of typing a tab character into the note.
    memPs->setTabChangesFocus(true);
    auto* g = new QGridLayout;
    int row = 0;
    // AlignTop keeps each caption at the top of its row, which matters for the 70-pixel note box.
    for (auto [caption, w] : {std::pair<QString, QWidget*>{QStringLiteral("消耗积分："), editJf},
                              {QStringLiteral("兑换商品："), editSp},
                              {QStringLiteral("备注信息："), memPs}}) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(w);
        g->addWidget(l, row, 0, Qt::AlignTop);
        g->addWidget(w, row, 1);
        ++row;
    }

    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(&O)"), QStringLiteral("取消(&C)"), EnterOk::None);

    auto* col = new QVBoxLayout(this);
    col->addLayout(top);
    col->addWidget(GroupBox1);
    col->addLayout(g);
    col->addLayout(buttons);

    connect(btnFind, &QPushButton::clicked, this, &TfrmJfdh::btnFindClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmJfdh::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this); // a focused button answers Enter itself
    // Both member fields are still empty here, so the labels show only their captions.
    showMember();
    editMber->setFocus();
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void TfrmJfdh::showMember()
{
    lblID->setText(QStringLiteral("会员编号：") + DhMberID);
    lblName->setText(QStringLiteral("会员姓名：") + DhMberName);
}

void TfrmJfdh::btnFindClick()
{
    const QString t = editMber->text();
    // An empty box is refused before any query is made.
    if (t.isEmpty()) {
        MsgWarn(QStringLiteral("请您输入查询内容！"), this);
        editMber->setFocus();
        return;
    }
    std::optional<FoundMember> m;
    try {
        m = findMemberExact(storeDb(), t);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // A failed search leaves no member chosen: points are never taken from the card found before
    // while another one stands in the box.
    DhMberID = m ? m->id : QString();
    DhMberName = m ? m->name : QString();
    showMember();
    if (!m) MsgWarn(QStringLiteral("没有查到符合条件的会员！"), this);
}

void TfrmJfdh::btnOKClick()
{
    // DhMberID is empty until a search succeeds, and a failed search empties it again.
    if (DhMberID.isEmpty()) {
        MsgWarn(QStringLiteral("您还没有指定会员！"), this);
        return;
    }
    const auto points = toInt(editJf->text());
    // Starting at BadPoints means unreadable points text reaches the same warning as a refusal
    // from exchangePoints, with no database call.
    ExchangeOutcome out{ExchangeOutcome::BadPoints, 0};
    if (points) {
        ExchangeRequest req;
        req.mberid = DhMberID;
        req.mbername = DhMberName;
        req.points = *points;
        req.sp = editSp->text();
        req.czy = CzyName;
        req.ps = memPs->toPlainText();
        req.now = nowText();
        try {
            out = exchangePoints(storeDb(), req);
        } catch (const DbError& e) {
            showDbError(e, this);
            return;
        }
    }
    // Only Done falls through to the refresh and accept; every other case returns and leaves the
    // dialog open for another try.
    switch (out.status) {
    case ExchangeOutcome::BadPoints:
        MsgWarn(QStringLiteral("请您正确输入消耗的积分！"), this);
        editJf->setFocus();
        editJf->selectAll();
        return;
    case ExchangeOutcome::Short:
        MsgWarn(QStringLiteral("积分不足！"), this);
        return;
    case ExchangeOutcome::Gone:
        MsgWarn(QStringLiteral("该会员已不存在，兑换没有完成！"), this);
        return;
    case ExchangeOutcome::Done:
        break;
    }
    // The parent's exchange list is reloaded with its last query so the new log row shows; this is
    // skipped when the parent is not the member window.
    if (auto* m = qobject_cast<TfrmMber*>(parentWidget())) m->ShowJfdhList(m->JfdhListSql);
    // out.remaining is the points balance exchangePoints reports after taking the points.
    MsgInfo(QStringLiteral("兑换成功！此会员剩余积分为%1。").arg(out.remaining), this);
    accept();
}

} // namespace korva::desk
