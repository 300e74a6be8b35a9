/*
 * Dialog that adds a goods or edits one. The constructor builds the grid and fills the categories
 * through FormCreate. loadGoods switches to edit mode: it locks the number, fills the boxes and
 * remembers the stock and sold texts as shown. btnOKClick trims and checks the numbers and builds
 * a GoodsInput. It calls addGoods or editGoods, depending on whether the caption, set by the
 * caller, equals kAddSpCaption. It then closes and reloads the goods list, or, with chkClose
 * checked, stays open for the next entry.
 */
#include "backoffice/goods/UnitAESp.h"
#include "backoffice/DeskDialogs.h"
#include "backoffice/goods/GoodsData.h"
#include "backoffice/goods/UnitSpgl.h"
#include "DialogKeys.h"
#include "GoodsList.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

namespace {

const QString kRedHint = QStringLiteral("提示：红色项目不能为空。");

// Right-aligned label; red ones mark the required fields named by kRedHint, the number and the
// sale price.
QLabel* label(const QString& text, QWidget* parent, bool red = false)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (red) setDeskTone(l, DeskTone::Warning);
    return l;
}

} // namespace

TfrmAESp::TfrmAESp(TfrmSpgl* spgl, QWidget* parent) : QDialog(parent), m_spgl(spgl)
{
    setObjectName("frmAESp");
    setWindowTitle(QStringLiteral("添加/修改商品"));
    // The title bar keeps its caption and close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(songFont());

    lblShow = new QLabel(kRedHint, this);
    lblShow->setObjectName("lblShow");
    setDeskTone(lblShow, DeskTone::Warning);
    editID = namedEdit(this, "editID");
    editName = namedEdit(this, "editName");
    editHuohao = namedEdit(this, "editHuohao");
    editGuige = namedEdit(this, "editGuige");
    comLb = new QComboBox(this);
    comLb->setObjectName("comLb");
    editSj = namedEdit(this, "editSj");
    editJj = namedEdit(this, "editJj");
    editHyj = namedEdit(this, "editHyj");
    editKc = namedEdit(this, "editKc");
    editSc = namedEdit(this, "editSc");
    // A new goods shows a sold count of 0.
    editSc->setText(QStringLiteral("0"));
    editPs = namedEdit(this, "editPs");
    chkDz = new QCheckBox(QStringLiteral("允许打折(&D)"), this);
    chkDz->setObjectName("chkDz");
    chkDz->setChecked(true);
    chkJf = new QCheckBox(QStringLiteral("参与积分(&J)"), this);
    chkJf->setObjectName("chkJf");
    chkJf->setChecked(true);
    chkClose = new QCheckBox(QStringLiteral("不关闭本窗口(&N)"), this);
    chkClose->setObjectName("chkClose");
    // Enter belongs to the goods number box alone; F5 confirms.
    auto* buttons = okCancelRow(this, btnOK, btnCC, QStringLiteral("确定(F5)"), QStringLiteral("取消(ESC)"), EnterOk::None);

    const QString yuan = QStringLiteral("元");
    auto* g = new QGridLayout;
    g->setColumnMinimumWidth(3, 96); // "元" and the next label apart
    int r = 0;
    g->addWidget(label(QStringLiteral("商品编号："), this, true), r, 0);
    g->addWidget(editID, r++, 1, 1, 4);
    g->addWidget(label(QStringLiteral("商品名称："), this), r, 0);
    g->addWidget(editName, r++, 1, 1, 4);
    g->addWidget(label(QStringLiteral("商品货号："), this), r, 0);
    g->addWidget(editHuohao, r++, 1, 1, 4);
    g->addWidget(label(QStringLiteral("商品规格："), this), r, 0);
    g->addWidget(editGuige, r++, 1, 1, 4);
    g->addWidget(label(QStringLiteral("商品类别："), this), r, 0);
    g->addWidget(comLb, r++, 1, 1, 4);
    g->addWidget(label(QStringLiteral("商品进价："), this), r, 0);
    g->addWidget(editJj, r, 1);
    g->addWidget(new QLabel(yuan, this), r, 2);
    g->addWidget(label(QStringLiteral("会 员 价："), this), r, 3);
    g->addWidget(editHyj, r, 4);
    g->addWidget(new QLabel(yuan, this), r++, 5);
    g->addWidget(label(QStringLiteral("商品售价："), this, true), r, 0);
    g->addWidget(editSj, r, 1);
    g->addWidget(new QLabel(yuan, this), r++, 2);
    g->addWidget(label(QStringLiteral("库 存 量："), this), r, 0);
    g->addWidget(editKc, r, 1);
    g->addWidget(label(QStringLiteral("售 出 量："), this), r, 3);
    g->addWidget(editSc, r++, 4);
    g->addWidget(label(QStringLiteral("备    注："), this), r, 0);
    g->addWidget(editPs, r++, 1, 1, 4);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkDz);
    checks->addWidget(chkJf);
    checks->addWidget(chkClose);
    checks->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(lblShow);
    root->addLayout(g);
    root->addLayout(checks);
    root->addLayout(buttons);
    {
        // The Tab order follows entry order, not the grid: the sale price comes before the
        // purchase price and the member price, although the grid shows it a row lower.
        const QList<QWidget*> order{editID, editName, editHuohao, editGuige, comLb, editSj, editJj, editHyj, editKc, editSc, editPs,
                 chkDz, chkJf, chkClose, btnOK, btnCC};
        for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    }

    connect(btnOK, &QPushButton::clicked, this, &TfrmAESp::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this, [this](QObject* receiver, QKeyEvent* ke) {
        if (ke->key() == Qt::Key_F5) {
            btnOKClick();
            return false;
        }
        // Enter in the number box moves on to the name. Returning true stops the key there.
        if (receiver == editID && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            editName->setFocus();
            return true;
        }
        return false;
    });

    // Categories are loaded before the size is fixed, so the combo box is sized to its items.
    FormCreate();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    editID->setFocus();
}

void TfrmAESp::FormCreate()
{
    try {
        // On an error, the list holds only the empty item.
        comLb->addItems(goodsCategories(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    // The empty item goes last. With index -1 nothing is selected and currentText is empty, so it
    // is saved as the empty category.
    comLb->addItem(QString()); // choosing it stores the empty category
    comLb->setCurrentIndex(-1);
}

bool TfrmAESp::loadGoods(const QString& id)
{
    editID->setText(id);
    editID->setEnabled(false);
    std::optional<GoodsRecord> g;
    try {
        // On a database error g stays empty, and the call returns false like a missing goods.
        g = korva::desk::loadGoods(storeDb(), id);
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    if (!g) return false;
    editName->setText(g->spmc);
    editHuohao->setText(g->huohao);
    editGuige->setText(g->guige);
    // An exact, case-sensitive match. A stored category not in the list gives -1 and shows
    // nothing, so saving writes the empty category.
    comLb->setCurrentIndex(comLb->findText(g->splb, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    editJj->setText(numText(g->jj));
    editHyj->setText(numText(g->hyj));
    editSj->setText(numText(g->sj));
    // Kept to compare on save, so an untouched box writes nothing.
    m_kcShown = wholeText(g->kc);
    m_scShown = wholeText(g->sc);
    editKc->setText(m_kcShown);
    editSc->setText(m_scShown);
    editPs->setText(g->ps);
    chkDz->setChecked(g->booldz);
    chkJf->setChecked(g->booljf);
    return true;
}

void TfrmAESp::btnOKClick()
{
    // Checked before trimming, so a price made only of spaces passes here and is caught in the
    // check below.
    if (editID->text().isEmpty() || editSj->text().isEmpty()) {
        MsgWarn(QStringLiteral("商品编号和商品售价不能为空！"), this);
        return;
    }
    // Trimming is written back to the boxes, so the user sees what gets checked and what gets
    // compared with the shown texts.
    for (QLineEdit* e : {editJj, editSj, editHyj, editKc, editSc}) e->setText(e->text().trimmed());

    const bool adding = windowTitle() == kAddSpCaption;
    GoodsInput in;
    const auto number = [](QLineEdit* e, double& out) {
        // An empty box keeps the default 0; text that does not parse fails the check.
        if (e->text().isEmpty()) return true;
        const auto v = toDouble(e->text());
        if (v) out = *v;
        return bool(v);
    };
    // Stock and sold count: the tills change them all day, so an edit that leaves a box as it was
    // shown keeps the stored value (a sale made meanwhile, a weight's fraction) and writes nothing.
    const auto whole = [adding](QLineEdit* e, const QString& shown, std::optional<double>& out) {
        if (!adding && e->text() == shown) return true;
        // In edit mode this is reached only when the box differs from what was shown. If "12" was
        // shown and the user clears the box, 0 is written; if the box still reads "12", nothing is
        // written.
        if (e->text().isEmpty()) {
            out = 0;
            return true;
        }
        // Whole numbers only, so "2.5" is refused.
        const auto v = toInt(e->text());
        if (v) out = *v;
        return bool(v);
    };
    // The checks stop at the first failure. The empty test is needed again because trimming may
    // have emptied the price.
    const bool ok = number(editJj, in.jj) && !editSj->text().isEmpty() && number(editSj, in.sj) &&
                    number(editHyj, in.hyj) && whole(editKc, m_kcShown, in.kc) && whole(editSc, m_scShown, in.sc);
    if (!ok) {
        MsgWarn(QStringLiteral("售价、进价、会员价、库存量、售出量请填入数值！其中售价为必填项！"), this);
        return;
    }
    in.id = editID->text();
    in.spmc = editName->text();
    in.huohao = editHuohao->text();
    in.splb = comLb->currentText();
    in.guige = editGuige->text();
    in.ps = editPs->text();
    in.booldz = chkDz->isChecked();
    in.booljf = chkJf->isChecked();

    GoodsSave outcome;
    try {
        outcome = adding ? addGoods(storeDb(), in) : editGoods(storeDb(), in);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // A duplicate number keeps the dialog open, with the number selected for retyping.
    if (outcome == GoodsSave::DuplicateId) {
        MsgWarn(QStringLiteral("商品编号不能重复！"), this);
        editID->setFocus();
        editID->selectAll();
        return;
    }
    // A goods deleted meanwhile closes the dialog and reloads the list, dropping the row.
    if (outcome == GoodsSave::Gone) {
        MsgWarn(QStringLiteral("此商品已被删除，修改没有保存！"), this);
        accept();
        if (m_spgl) m_spgl->ShowSpList(m_spgl->SpListSql, true);
        return;
    }
    if (chkClose->isChecked()) {
        if (adding) {
            lblShow->setText(QStringLiteral("提示：商品编号为[") + in.id + QStringLiteral("]的商品添加成功！"));
            // Only the text boxes are cleared. The category and the flags carry over to the next
            // goods, and an empty sold count is saved as 0.
            for (QLineEdit* e : {editID, editName, editHuohao, editGuige, editSj, editJj, editHyj, editKc, editSc, editPs})
                e->clear();
            editID->setFocus();
        } else {
            lblShow->setText(QStringLiteral("提示：商品信息修改成功！"));
            // The texts just saved become the shown values, so the next OK of this edit treats
            // them as unchanged.
            m_kcShown = editKc->text();
            m_scShown = editSc->text();
        }
        return;
    }
    // The list is reloaded with its current query, so the saved values show.
    accept();
    if (m_spgl) m_spgl->ShowSpList(m_spgl->SpListSql, true);
}

} // namespace korva::desk
