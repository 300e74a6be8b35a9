#pragma once
// The look shared by the goods window and its dialogs.
#include <QLineEdit>
#include <QPalette>
#include <QTreeView>

namespace korva::desk {

// A key box that an edit shows but does not let change (goods number, supplier name): disabled,
// with its text dark enough to read.
inline void keyStaysReadable(QLineEdit* e)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x40, 0x40, 0x40));
    e->setPalette(p);
}

// A report list: grid lines, and a selection that stays plain to see when the list loses the focus.
inline void reportLook(QTreeView* v)
{
    v->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8;"
                                    " border-bottom: 1px solid #d8d8d8; padding: 1px 3px; }"
                                    "QTreeView::item:selected { background: #2f65b8; color: white; }"));
}

} // namespace korva::desk
