/*
 * Builds the dialog for adding or editing a member and saves it through addMember and editMember.
 * The caller picks the mode with setAddMode or setEditMode before showing it. Edit mode loads the
 * record and keeps the loaded balance, its shown text and the points as the baseline that
 * editMember compares against. OK (the button or F5) fills blank boxes, parses and checks every
 * number, saves, and then refreshes the owning members window. With the keep-open box ticked, an
 * add clears the form for the next member, and an edit takes the saved values as its new baseline.
 */
#include "backoffice/members/UnitAEMber.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/members/Members.h"
#include "backoffice/members/UnitMber.h"
#include "DateBox.h"
#include "Db.h"
#include "DialogKeys.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

namespace {
const QString kAddCaption = QStringLiteral("添加会员");
const QString kEditCaption = QStringLiteral("修改会员信息");
const QString kNumberText =
    QStringLiteral("请检查生日的月和日、消费次数、余额、可用积分、已兑积分、折扣输入的是否均为数字！");

// An editable combo listing 1 to last. NoInsert keeps typed text out of the item list, so a typed
// value is read only from currentText.
QComboBox* numberList(QWidget* parent, const char* name, int last)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 1; n <= last; ++n) c->addItem(QString::number(n));
    c->setMinimumWidth(60);
    return c;
}
} // namespace

TfrmAEMber::TfrmAEMber(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAEMber");
    setWindowTitle(QStringLiteral("添加/修改会员"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblShow = new QLabel(QStringLiteral("提示：会员编号不能为空。"), this);
    lblShow->setObjectName("lblShow");
    setDeskTone(lblShow, DeskTone::Hint);

    auto* g = new QGridLayout;
    int row = 0;
    // Adds one captioned box to the next grid row: the caption goes in column 0, the box spans
    // columns 1 and 2, and the row counter moves on.
    auto line = [&](const QString& caption, const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(220);
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1, 1, 2);
        ++row;
        return e;
    };
    editID = line(QStringLiteral("会员编号："), "editID");
    editName = line(QStringLiteral("会员姓名："), "editName");
    editTel = line(QStringLiteral("电    话："), "editTel");
    editEmail = line(QStringLiteral("电子邮件："), "editEmail");
    editAddr = line(QStringLiteral("地    址："), "editAddr");

    comSrYue = numberList(this, "comSrYue", 12);
    comSrRi = numberList(this, "comSrRi", 31);
    chkNuli = new QCheckBox(QStringLiteral("农历生日"), this);
    chkNuli->setObjectName("chkNuli");
    auto* birthday = new QHBoxLayout;
    birthday->addWidget(comSrYue);
    birthday->addWidget(new QLabel(QStringLiteral("月"), this));
    birthday->addWidget(comSrRi);
    birthday->addWidget(new QLabel(QStringLiteral("日"), this));
    birthday->addWidget(chkNuli);
    birthday->addStretch();
    g->addWidget(new QLabel(QStringLiteral("生    日："), this), row, 0);
    g->addLayout(birthday, row, 1, 1, 2);
    ++row;

    editXfcs = line(QStringLiteral("消费次数："), "editXfcs");
    editYe = line(QStringLiteral("余额(元)："), "editYe");
    editJf = line(QStringLiteral("可用积分："), "editJf");
    editYdhjf = line(QStringLiteral("已兑积分："), "editYdhjf");
    editPs = line(QStringLiteral("备注信息："), "editPs");

    chkGuoqi = new QCheckBox(QStringLiteral("设置过期日期："), this);
    chkGuoqi->setObjectName("chkGuoqi");
    dtGuoqi = new QDateTimeEdit(this);
    dtGuoqi->setObjectName("dtGuoqi");
    dtGuoqi->setCalendarPopup(true);
    dtGuoqi->setDisplayFormat("yyyy-MM-dd");
    takeTypedDates(dtGuoqi);
    g->addWidget(chkGuoqi, row, 0);
    g->addWidget(dtGuoqi, row, 1, 1, 2);
    ++row;

    editZk = new QLineEdit(QStringLiteral("100"), this);
    editZk->setObjectName("editZk");
    auto* zkLabel = new QLabel(QStringLiteral("折    扣："), this);
    zkLabel->setBuddy(editZk);
    g->addWidget(zkLabel, row, 0);
    g->addWidget(editZk, row, 1);
    g->addWidget(new QLabel(QStringLiteral("%"), this), row, 2);
    ++row;

    chkClose = new QCheckBox(QStringLiteral("不关闭本窗口(&N)"), this);
    chkClose->setObjectName("chkClose");
    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(F5)"), QStringLiteral("取消(ESC)"), EnterOk::None);
    buttons->insertWidget(0, chkClose);

    auto* col = new QVBoxLayout(this);
    col->addWidget(lblShow);
    col->addLayout(g);
    col->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmAEMber::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkGuoqi, &QCheckBox::toggled, this, &TfrmAEMber::chkGuoqiClick);
    // Keys reported by DialogKeys go to FormShortCut, which acts only on F5.
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key());
        return false;
    });

    // A new member's expiry starts a year from now. The box starts unticked, so chkGuoqiClick then
    // disables the date.
    dtGuoqi->setDateTime(QDateTime::currentDateTime().addMonths(12));
    chkGuoqiClick();
    editID->setFocus();
    adjustSize();
    // The dialog is fixed at the size its layout needs.
    setFixedSize(sizeHint());
}

// The result is the members window only when that window is the parent. Any other parent gives
// nullptr, and then refreshOwner does nothing.
TfrmMber* TfrmAEMber::owner() const { return qobject_cast<TfrmMber*>(parentWidget()); }

void TfrmAEMber::refreshOwner()
{
    if (TfrmMber* m = owner()) m->ShowMberList(m->MberListSql);
}

void TfrmAEMber::chkGuoqiClick() { dtGuoqi->setEnabled(chkGuoqi->isChecked()); }

void TfrmAEMber::FormShortCut(int key)
{
    if (key == Qt::Key_F5) btnOKClick();
}

void TfrmAEMber::setAddMode()
{
    m_add = true;
    setWindowTitle(kAddCaption);
}

// The id box is filled and locked before the load, so on false (no member with this id) the dialog
// still shows the id. The balance is shown as whole cents, and that exact text is remembered so
// btnOKClick can tell a typed balance from an untouched one.
bool TfrmAEMber::setEditMode(const QString& id)
{
    m_add = false;
    setWindowTitle(kEditCaption);
    lblShow->clear();
    editID->setText(id);
    editID->setEnabled(false);
    const std::optional<MemberRecord> r = loadMember(storeDb(), id);
    if (!r) return false;
    const MemberData& d = r->data;
    editName->setText(d.name);
    editTel->setText(d.tel);
    editEmail->setText(d.email);
    editAddr->setText(d.addr);
    comSrYue->setEditText(QString::number(d.sryue));
    comSrRi->setEditText(QString::number(d.srri));
    chkNuli->setChecked(d.srlx);
    editXfcs->setText(QString::number(d.xfcs));
    editYe->setText(numText(roundCents(d.ye))); // the balance as its whole cents, as the till pays it
    editJf->setText(QString::number(d.jf));
    editYdhjf->setText(QString::number(d.ydhjf));
    editPs->setText(d.ps);
    chkGuoqi->setChecked(d.boolguoqi);
    chkGuoqiClick();
    const QDateTime gq = QDateTime::fromString(d.gqrq, "yyyy-MM-dd HH:mm:ss");
    // A stored expiry that does not parse leaves the picker at its default of a year from now.
    if (gq.isValid()) dtGuoqi->setDateTime(gq);
    editZk->setText(numText(d.zk));
    // The unrounded stored balance is kept, because editMember compares it against the database as
    // it stands.
    m_loadedYe = d.ye;
    m_loadedYeText = editYe->text();
    m_loadedJf = d.jf;
    m_loadedYdhjf = d.ydhjf;
    editName->setFocus();
    return true;
}

void TfrmAEMber::btnOKClick()
{
    if (!typedDateTaken(dtGuoqi)) return;
    // Blank boxes take their defaults, shown in the boxes.
    auto blank = [](auto* box, const QString& def) {
        if (box->currentText().trimmed().isEmpty()) box->setEditText(def);
    };
    blank(comSrYue, QStringLiteral("1"));
    blank(comSrRi, QStringLiteral("1"));
    // Blank number boxes become 0. The discount box is not defaulted, so a blank discount fails
    // the parse below.
    for (QLineEdit* e : {editXfcs, editYe, editJf, editYdhjf})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));

    const auto xfcs = toInt(editXfcs->text());
    const auto ye = toDouble(editYe->text());
    const auto jf = toInt(editJf->text());
    const auto ydhjf = toInt(editYdhjf->text());
    const auto yue = toInt(comSrYue->currentText());
    const auto ri = toInt(comSrRi->currentText());
    const auto zk = toDouble(editZk->text());
    // A parse that fails on non-numeric text stops the save with one message that covers every
    // number box.
    if (!xfcs || !ye || !jf || !ydhjf || !yue || !ri || !zk) {
        MsgWarn(kNumberText, this);
        return;
    }

    MemberData d;
    d.id = editID->text();
    d.name = editName->text();
    d.tel = editTel->text();
    d.email = editEmail->text();
    d.addr = editAddr->text();
    d.sryue = *yue;
    d.srri = *ri;
    d.srlx = chkNuli->isChecked();
    d.xfcs = *xfcs;
    d.jf = *jf;
    d.ydhjf = *ydhjf;
    d.ye = *ye;
    d.boolguoqi = chkGuoqi->isChecked();
    d.gqrq = dtGuoqi->dateTime().toString("yyyy-MM-dd HH:mm:ss");
    d.zk = *zk;
    d.ps = editPs->text();

    // A balance box left with the text it was loaded with is not judged (a balance that top-ups took
    // beyond what can be typed stays editable in its other boxes). Any other text was typed, and is
    // judged as when adding, even where its cents come to the balance loaded. It is written only when
    // those cents differ: the same balance typed otherwise leaves what a till did meanwhile alone.
    const bool yeTyped = m_add || editYe->text() != m_loadedYeText;
    switch (checkMember(d, yeTyped)) {
    case MemberCheck::Discount:
        MsgWarn(QStringLiteral("折扣必须在0到100之间！"), this);
        editZk->setFocus();
        editZk->selectAll();
        return;
    case MemberCheck::Birthday:
        MsgWarn(QStringLiteral("生日的月必须在1到12之间，日必须在1到31之间！"), this);
        comSrYue->setFocus();
        return;
    case MemberCheck::Balance:
        MsgWarn(wholeCentsRefusal(d.ye), this);
        editYe->setFocus();
        editYe->selectAll();
        return;
    case MemberCheck::Ok:
        break;
    }

    try {
        if (m_add) {
            // The empty-id check runs only after the number checks, so a bad number is reported
            // first.
            if (d.id.isEmpty()) {
                MsgWarn(QStringLiteral("会员编号不能为空！"), nullptr);
                editID->setFocus();
                return;
            }
            if (addMember(storeDb(), d, nowText()) == MemberSave::Exists) {
                MsgWarn(QStringLiteral("您输入的会员编号已经存在！"), this, QStringLiteral("会员编号重复"));
                editID->setFocus();
                editID->selectAll();
                return;
            }
        } else {
            MemberEdit e;
            e.data = d;
            // Whole cents are compared. For example, if the loaded balance is 10.004 and 10.00 is
            // typed, the text differs, so the balance counts as typed, but both come to 1000
            // cents, so it is not written.
            e.yeChanged = yeTyped && toCents(d.ye) != toCents(m_loadedYe);
            e.jfChanged = d.jf != m_loadedJf;
            e.ydhjfChanged = d.ydhjf != m_loadedYdhjf;
            e.loadedYe = m_loadedYe;
            e.loadedJf = m_loadedJf;
            e.loadedYdhjf = m_loadedYdhjf;
            switch (editMember(storeDb(), e)) {
            case MemberSave::Gone:
                MsgWarn(QStringLiteral("该会员已被删除，修改没有保存！"), this);
                return;
            case MemberSave::Stale:
                MsgWarn(QStringLiteral("该会员的余额或积分在打开本窗口后已有变动（如收银台消费或退货），"
                                       "修改没有保存！请关闭本窗口后重新打开再修改。"),
                        this);
                return;
            default:
                break;
            }
            // What was written is what the next save compares against.
            if (e.yeChanged) {
                // The rounded figure becomes the baseline, because it is what editMember wrote.
                m_loadedYe = roundCents(d.ye);
                m_loadedYeText = editYe->text();
            }
            if (e.jfChanged) m_loadedJf = d.jf;
            if (e.ydhjfChanged) m_loadedYdhjf = d.ydhjf;
        }
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    refreshOwner();

    // When keep-open is not ticked, any successful save closes the dialog with accept.
    if (!chkClose->isChecked()) {
        accept();
        return;
    }
    if (m_add) {
        lblShow->setText(QStringLiteral("编号[%1]会员添加成功！").arg(d.id));
        // The card number and the discount stay as typed and the other boxes clear. Cleared number
        // boxes become 0 at the next OK.
        for (QLineEdit* e : {editName, editTel, editEmail, editAddr, editXfcs, editYe, editJf, editYdhjf, editPs})
            e->clear();
        comSrYue->setEditText(QStringLiteral("1"));
        comSrRi->setEditText(QStringLiteral("1"));
        chkNuli->setChecked(false);
        chkGuoqi->setChecked(false);
        chkGuoqiClick();
        // After an add, the expiry resets to now, not to the year ahead set when the dialog was
        // built.
        dtGuoqi->setDateTime(QDateTime::currentDateTime());
    } else {
        // After an edit, the saved values stay in their boxes.
        lblShow->setText(QStringLiteral("会员信息修改成功！"));
    }
}

} // namespace korva::desk
