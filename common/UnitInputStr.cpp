/*
 * A modal one-line text prompt. TfrmInputStr builds a label, an entry box and OK/Cancel buttons,
 * and both buttons and Enter/Escape end it through done. InputStr sets the caption, prompt and
 * default text, then runs the dialog through execModal so that the installed prompter decides how
 * it runs.
 */
#include "UnitInputStr.h"
#include "Prompt.h"
#include "Style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

TfrmInputStr::TfrmInputStr(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmInputStr");
    setWindowTitle(QStringLiteral("输入"));
    // The till look and till buttons apply only when the running program is the till; the back
    // office gets the song font on the standard look.
    const bool till = appKind() == AppKind::Till;
    if (till) applyTillLook(this);
    else setFont(songFont());
    lblShow = new QLabel(QStringLiteral("请输入："), this);
    lblShow->setObjectName("lblShow");
    lblShow->setFixedWidth(385);
    editInput = new QLineEdit(this);
    editInput->setObjectName("editInput");
    editInput->setFixedWidth(385);
    btnOK = new QPushButton(QStringLiteral("确定(ENTER)"), this);
    btnOK->setObjectName("btnOK");
    btnCC = new QPushButton(QStringLiteral("取消(ESC)"), this);
    btnCC->setObjectName("btnCC");
    if (till) {
        makeTillButton(btnOK, true);
        makeTillButton(btnCC, false);
        // In the till, neither button is default or auto-default, so Enter reaches keyPressEvent;
        // the back office makes OK the default button instead.
        btnOK->setAutoDefault(false);
        btnCC->setAutoDefault(false);
    } else {
        btnOK->setDefault(true);
    }
    connect(btnOK, &QPushButton::clicked, this, &TfrmInputStr::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &TfrmInputStr::btnCCClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCC);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(21, 16, 21, 12);
    lay->addWidget(lblShow);
    lay->addWidget(editInput);
    lay->addLayout(buttons);
    resize(428, 141);
    editInput->setFocus();
}

void TfrmInputStr::btnOKClick() { done(QDialog::Accepted); }
void TfrmInputStr::btnCCClick() { done(QDialog::Rejected); }

void TfrmInputStr::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    // Return and keypad Enter both accept, and Escape cancels; every other key goes to QDialog's
    // own handling.
    case Qt::Key_Enter: btnOKClick(); return;
    case Qt::Key_Escape: btnCCClick(); return;
    default: QDialog::keyPressEvent(e);
    }
}

QString InputStr(const QString& prompt, const QString& caption, const QString& defaultText)
{
    // Parented to the active window; with no active window, the dialog has no parent.
    TfrmInputStr dlg(QApplication::activeWindow());
    if (!caption.isEmpty()) dlg.setWindowTitle(caption);
    if (!prompt.isEmpty()) dlg.lblShow->setText(prompt);
    if (!defaultText.isEmpty()) dlg.editInput->setText(defaultText);
    // The text is read before the stack dialog is destroyed. Accepting an empty box also returns
    // "", the same as cancelling.
    if (execModal(&dlg) == QDialog::Accepted) return dlg.editInput->text();
    return {};
}

} // namespace korva
