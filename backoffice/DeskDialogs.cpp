/*
 * Builds widgets shared by the back office's dialogs. The buttons and edits get the given widget
 * as parent, while the returned row has none until the caller adds it to a layout.
 */
#include "backoffice/DeskDialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korva::desk {

QHBoxLayout* okCancelRow(QDialog* dlg, QPushButton*& btnOK, QPushButton*& btnCC, const QString& okText,
                         const QString& ccText, EnterOk enter)
{
    btnOK = new QPushButton(okText, dlg);
    btnOK->setObjectName("btnOK");
    // With None, autoDefault is switched off, so taking the focus never makes this button the
    // default.
    if (enter == EnterOk::Default) btnOK->setDefault(true);
    else btnOK->setAutoDefault(false);
    btnCC = new QPushButton(ccText, dlg);
    btnCC->setObjectName("btnCC");
    btnCC->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCC);
    return row;
}

QLineEdit* namedEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace korva::desk
