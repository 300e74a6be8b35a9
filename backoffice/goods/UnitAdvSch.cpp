/*
 * Collects advanced goods search criteria and hands the resulting listing to the goods window.
 * Each criterion row has a checkbox that enables its input. The constructor starts those inputs
 * disabled, and the click slots switch them on or off, moving focus to a field that has just been
 * enabled. On search, btnFindClick trims the text boxes and checks only the ticked criteria. It
 * then fills an AdvCriteria and passes goodsAdvancedListing of it to TfrmSpgl::ShowSpList with
 * remember set, so later column sorts reorder this listing. Finally the dialog closes with accept.
 */
#include "backoffice/goods/UnitAdvSch.h"
#include "backoffice/goods/GoodsData.h"
#include "backoffice/goods/UnitSpgl.h"
#include "GoodsList.h"
#include "DialogKeys.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::desk {

TfrmAdvSch::TfrmAdvSch(TfrmSpgl* spgl, QWidget* parent) : QDialog(parent), m_spgl(spgl)
{
    setObjectName("frmAdvSch");
    setWindowTitle(QStringLiteral("高级查询"));
    setFont(songFont());

    chkGuige = new QCheckBox(QStringLiteral("规格："), this);
    chkGuige->setObjectName("chkGuige");
    editGuige = new QLineEdit(this);
    editGuige->setObjectName("editGuige");
    chkLb = new QCheckBox(QStringLiteral("类别："), this);
    chkLb->setObjectName("chkLb");
    comLb = new QComboBox(this);
    comLb->setObjectName("comLb");
    chkKc = new QCheckBox(QStringLiteral("库存量：从"), this);
    chkKc->setObjectName("chkKc");
    editKc1 = new QLineEdit(this);
    editKc1->setObjectName("editKc1");
    Label3 = new QLabel(QStringLiteral("到"), this);
    Label3->setObjectName("Label3");
    editKc2 = new QLineEdit(this);
    editKc2->setObjectName("editKc2");
    chkDz = new QCheckBox(QStringLiteral("允许打折(&D)"), this);
    chkDz->setObjectName("chkDz");
    // The two flags start checked and are always copied into the criteria, unlike the other rows,
    // which only count when their checkbox is ticked.
    chkDz->setChecked(true);
    chkJf = new QCheckBox(QStringLiteral("参与积分(&J)"), this);
    chkJf->setObjectName("chkJf");
    chkJf->setChecked(true);
    btnFind = new QPushButton(QStringLiteral("查询(&F)"), this);
    btnFind->setObjectName("btnFind");
    btnFind->setDefault(true);
    btnCC = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCC->setObjectName("btnCC");
    btnCC->setAutoDefault(false);

    // Inputs start disabled to match their unchecked boxes; chkGuigeClick, chkLbClick and
    // chkKcClick keep each input in step with its box.
    editGuige->setEnabled(false);
    comLb->setEnabled(false);
    editKc1->setEnabled(false);
    editKc2->setEnabled(false);

    auto* g = new QGridLayout;
    g->addWidget(chkGuige, 0, 0);
    g->addWidget(editGuige, 0, 1, 1, 3);
    g->addWidget(chkLb, 1, 0);
    g->addWidget(comLb, 1, 1, 1, 3);
    g->addWidget(chkKc, 2, 0);
    g->addWidget(editKc1, 2, 1);
    g->addWidget(Label3, 2, 2);
    g->addWidget(editKc2, 2, 3);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkDz);
    flags->addWidget(chkJf);
    flags->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnFind);
    buttons->addWidget(btnCC);
    auto* root = new QVBoxLayout(this);
    root->addLayout(g);
    root->addLayout(flags);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);
    {
        const QList<QWidget*> order{chkGuige, editGuige, chkLb, comLb, chkKc, editKc1, editKc2, chkDz, chkJf, btnFind, btnCC};
        // Chains each widget to the next, so Tab runs from the specification box down to the
        // Cancel button in list order.
        for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    }

    // clicked, unlike toggled, is not emitted by setChecked, so only a user click enables or
    // disables the matching inputs.
    connect(chkGuige, &QCheckBox::clicked, this, &TfrmAdvSch::chkGuigeClick);
    connect(chkLb, &QCheckBox::clicked, this, &TfrmAdvSch::chkLbClick);
    connect(chkKc, &QCheckBox::clicked, this, &TfrmAdvSch::chkKcClick);
    connect(btnFind, &QPushButton::clicked, this, &TfrmAdvSch::btnFindClick);
    connect(btnCC, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this); // a focused button answers Enter itself

    // A failed category read shows the error but still opens the dialog, with an empty category
    // box.
    try {
        comLb->addItems(goodsCategories(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
    // No category starts selected, so ticking the category box without choosing one leads to the
    // warning in btnFindClick.
    comLb->setCurrentIndex(-1);
}

void TfrmAdvSch::chkGuigeClick()
{
    editGuige->setEnabled(chkGuige->isChecked());
    if (editGuige->isEnabled()) {
        editGuige->setFocus();
        editGuige->selectAll();
    }
}

void TfrmAdvSch::chkLbClick()
{
    comLb->setEnabled(chkLb->isChecked());
    if (comLb->isEnabled()) comLb->setFocus();
}

void TfrmAdvSch::chkKcClick()
{
    editKc1->setEnabled(chkKc->isChecked());
    editKc2->setEnabled(chkKc->isChecked());
    if (editKc1->isEnabled()) {
        editKc1->setFocus();
        editKc1->selectAll();
    }
}

void TfrmAdvSch::btnFindClick()
{
    // Trims in place, so the boxes show what is searched and a specification of spaces only
    // becomes empty.
    for (QLineEdit* e : {editGuige, editKc1, editKc2}) e->setText(e->text().trimmed());
    AdvCriteria c;
    c.dz = chkDz->isChecked();
    c.jf = chkJf->isChecked();
    if (chkLb->isChecked()) {
        if (comLb->currentText().isEmpty()) {
            MsgWarn(QStringLiteral("请您选择类别！"), this);
            comLb->setFocus();
            return;
        }
        c.lb = comLb->currentText();
    }
    if (chkKc->isChecked()) {
        const auto from = toDouble(editKc1->text()), to = toDouble(editKc2->text());
        if (!from || !to) {
            MsgWarn(QStringLiteral("请您正确输入库存！"), this);
            return;
        }
        c.kcFrom = *from;
        c.kcTo = *to;
    }
    if (chkGuige->isChecked()) c.guige = editGuige->text();
    // With no goods window the criteria are built but nothing is listed; the dialog still closes
    // with accept.
    if (m_spgl) m_spgl->ShowSpList(goodsAdvancedListing(c), true);
    accept();
}

} // namespace korva::desk
