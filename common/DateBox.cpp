#include "DateBox.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace korva {

namespace {

// The box types one section at a time. Two things of its own would lose a date typed whole:
// a digit typed over more than one section is refused, so the year stayed as it was; and a
// section filled to its last digit moves on by itself, so the separator typed after it skipped
// the next section.
class TypedDates : public QObject {
public:
    explicit TypedDates(QDateTimeEdit* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        const int filled = m_digitSection;
        m_digitSection = -1;
        if (t.size() != 1 || !t[0].isPrint()) return false;
        QLineEdit* line = m_box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (!line) return false;
        if (t[0].isDigit()) {
            // Typed over the whole text: the typing starts in the first section.
            if (line->selectedText().size() > m_box->sectionText(m_box->currentSection()).size())
                m_box->setSelectedSection(m_box->sectionAt(0));
            m_digitSection = m_box->currentSectionIndex();
            return false;
        }
        // A separator right after the box moved on by itself has been typed already.
        const bool movedOn = filled >= 0 && m_box->currentSectionIndex() == filled + 1
                             && line->selectedText() == m_box->sectionText(m_box->currentSection());
        return !t[0].isLetterOrNumber() && movedOn;
    }

private:
    QDateTimeEdit* m_box;
    int m_digitSection = -1; // the section that the last key, a digit, went to
};

} // namespace

void takeTypedDates(QDateTimeEdit* box) { new TypedDates(box); }

} // namespace korva
