#include "DateBox.h"
#include "DialogKeys.h"
#include "Prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>
#include <QValidator>
#include <algorithm>
#include <functional>

namespace korva {

namespace {

struct Parts {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
};

Parts partsOf(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return {d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()};
}

// The moment of parts, in base's time: the time of base where the form shows none, the day of base
// (within the month) where it shows no day; nothing when no such moment exists.
std::optional<QDateTime> compose(Parts p, DateForm form, const QDateTime& base)
{
    if (form == DateForm::Month && QDate::isValid(p.y, p.mo, 1)) p.d = std::min(p.d, QDate(p.y, p.mo, 1).daysInMonth());
    if (!QDate::isValid(p.y, p.mo, p.d) || !QTime::isValid(p.h, p.mi, p.s)) return std::nullopt;
    const QDate date(p.y, p.mo, p.d);
    const QTime time = form == DateForm::DateTime ? QTime(p.h, p.mi, p.s) : base.isValid() ? base.time() : QTime(0, 0);
    const QDateTime out = !base.isValid()                    ? QDateTime(date, time)
                        : base.timeSpec() == Qt::TimeZone ? QDateTime(date, time, base.timeZone())
                                                          : QDateTime(date, time, base.timeSpec(), base.offsetFromUtc());
    if (!out.isValid() || out.date() != date || out.time() != time) return std::nullopt; // a clock change skips it
    return out;
}

// Full-width digits and signs as their plain forms, blanks around passed over.
QString plain(const QString& typed) { return typed.normalized(QString::NormalizationForm_KC).trimmed(); }

// Year, month and (withDay) day of the date part of a typed text.
std::optional<Parts> readDatePart(const QString& t, bool withDay)
{
    static const QRegularExpression ymd(QStringLiteral("^([0-9]{4}|[0-9]{2})([-/.])([0-9]{1,2})\\2([0-9]{1,2})$"));
    static const QRegularExpression ym(QStringLiteral("^([0-9]{4}|[0-9]{2})([-/.])([0-9]{1,2})$"));
    static const QRegularExpression ymdDigits(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    static const QRegularExpression ymDigits(QStringLiteral("^([0-9]{4})([0-9]{2})$"));
    QRegularExpressionMatch m = (withDay ? ymd : ym).match(t);
    int monthAt = 3;
    if (!m.hasMatch()) {
        m = (withDay ? ymdDigits : ymDigits).match(t);
        monthAt = 2;
    }
    if (!m.hasMatch()) return std::nullopt;
    Parts p;
    p.y = m.captured(1).toInt() + (m.capturedLength(1) == 2 ? 2000 : 0);
    p.mo = m.captured(monthAt).toInt();
    p.d = withDay ? m.captured(monthAt + 1).toInt() : 1;
    return p;
}

// The sections of a date box, in the order shown, with their place in its text.
enum class Field { Year, Month, Day, Hour, Minute, Second };
struct Span {
    Field field = Field::Year;
    int start = 0;
    int width = 0;
};

// The sections of a display format made of fixed-width numbers ("yyyy-MM-dd HH:mm:ss" and its
// parts); empty for any other format, whose boxes then take whole texts only.
QVector<Span> spansOf(const QString& format)
{
    QVector<Span> out;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        int n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        if (c.isLetter() || c == QLatin1Char('\'')) {
            const char l = c.toLatin1();
            const Field f = l == 'y' ? Field::Year : l == 'M' ? Field::Month : l == 'd' ? Field::Day
                          : l == 'H' ? Field::Hour : l == 'm' ? Field::Minute : Field::Second;
            if (!QByteArray("yMdHms").contains(l) || n != (f == Field::Year ? 4 : 2)) return {};
            out.append({f, i, n});
        }
        i += n;
    }
    return out;
}

// Digits typed into one section, in place of its number; nothing when they are no such number.
std::optional<QDateTime> withSection(const QDateTime& base, DateForm form, const Span& span, const QString& typed)
{
    const QString t = plain(typed);
    if (t.isEmpty() || t.size() > span.width || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int v = t.toInt();
    Parts p = partsOf(base);
    switch (span.field) {
    case Field::Year:
        if (t.size() != 4 && t.size() != 2) return std::nullopt;
        p.y = t.size() == 2 ? 2000 + v : v;
        break;
    case Field::Month: p.mo = v; break;
    case Field::Day: p.d = v; break;
    case Field::Hour: p.h = v; break;
    case Field::Minute: p.mi = v; break;
    case Field::Second: p.s = v; break;
    }
    return compose(p, form, base);
}

DateForm formOf(const QDateTimeEdit* box)
{
    const QDateTimeEdit::Sections s = box->displayedSections();
    if (s & QDateTimeEdit::HourSection) return DateForm::DateTime;
    if (s & QDateTimeEdit::DaySection) return DateForm::Date;
    return DateForm::Month;
}

bool functionKey(const QKeyEvent* k)
{
    return (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35) || (k->modifiers() & Qt::AltModifier);
}

// Sees the application's events while a box waits for one.
class Watch : public QObject {
public:
    Watch(std::function<void(QObject*, QEvent*)> seen, QObject* parent) : QObject(parent), m_seen(std::move(seen)) {}
    // (Installed again, it goes first: before the window's own key pass.)
    void start() { qApp->installEventFilter(this); }
    void stop() { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        m_seen(obj, e);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

const char kName[] = "korvaTypedDates";

// The box's key pass. While the user types, the box's own reading of the text is held off (its
// validator taken away, its line's signals held) and the text typed is collected: over the whole
// text (or a selection of more than one section), the line is a plain text box; into one section,
// the typed digits stand in the section's place until they no longer fit it, and from then on the
// text typed is the whole text. The typing ends by Enter, Tab, an arrow up or down, an F-key or an
// Alt combination, a click anywhere in the window, the wheel, the focus leaving or a handler's
// check: its text is then taken or refused. What is typed into the box's calendar is typed into
// the box.
class TypedDates : public QObject {
public:
    explicit TypedDates(QDateTimeEdit* box)
        : QObject(box), m_box(box), m_line(box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)),
          m_watch(new Watch([this](QObject* o, QEvent* e) { seen(o, e); }, this))
    {
        setObjectName(kName);
        box->installEventFilter(this);
        m_line->installEventFilter(this);
        connect(box, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (m_setting) return;
            // A date set by the program while the user types: the typing gives way to it.
            if (m_run != Run::None) end();
            // A date chosen anew (the wheel, an arrow, the calendar, the program): a refusal no longer
            // stands, and whatever follows the change reads the date the box shows. (Enter makes the
            // box tell its date again, unchanged.)
            if (m_box->dateTime() == m_refusedOn) return;
            m_refused = false;
            stopWatchWhenDone();
        });
    }

    bool taken()
    {
        if (m_run != Run::None) return commit(Warn::Now);
        if (m_owing) {
            warnOwed();
            return false;
        }
        return !m_refused;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj != m_box && obj != m_line) return calendarEvent(e);
        switch (e->type()) {
        case QEvent::KeyPress:
            return obj == m_box && key(static_cast<QKeyEvent*>(e));
        case QEvent::ShortcutOverride:
            // A key that may be a shortcut (an F-key, an Alt combination) acts on the window: the typing
            // ends before the shortcut runs, its warning after it.
            if (obj == m_box && m_run != Run::None && functionKey(static_cast<QKeyEvent*>(e))) commit(Warn::Later);
            return false;
        case QEvent::InputMethod: {
            if (obj != m_box) return false;
            const QString t = static_cast<QInputMethodEvent*>(e)->commitString();
            if (t.isEmpty()) return m_run != Run::None || !static_cast<QInputMethodEvent*>(e)->preeditString().isEmpty();
            if (m_run == Run::None) begin();
            type(t);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            watchCalendar(); // before a click on the arrow opens it
            // A click in a whole text moves its cursor; elsewhere it ends the typing.
            if (m_run == Run::None || (obj == m_line && m_run == Run::Whole)) return false;
            return !commit(Warn::Later);
        case QEvent::Wheel:
            return m_run != Run::None && !commit(Warn::Now);
        case QEvent::FocusOut: {
            if (obj != m_box || m_run == Run::None) return false;
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            // Another window in front, or a menu: the typing waits for the user's return.
            if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return true;
            commit(Warn::Later);
            return false;
        }
        default:
            return false;
        }
    }

private:
    enum class Run { None, Section, Whole };
    enum class Warn { Now, Later }; // later: once the mouse is let go and the event at hand is done

    bool key(QKeyEvent* k)
    {
        const bool typing = typesText(k);
        const bool erasing = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->matches(QKeySequence::Cut);
        const bool paste = k->matches(QKeySequence::Paste);
        if (m_run == Run::None) {
            if (!typing && !erasing && !paste) return false;
            begin();
        } else {
            switch (k->key()) {
            case Qt::Key_Escape:
                cancel();
                return false;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                return !commit(Warn::Now);
            default:
                // (An F-key or an Alt combination that no shortcut took.)
                if (functionKey(k)) return !commit(Warn::Now);
                break;
            }
        }
        if (functionKey(k)) return false;
        if (m_run == Run::Whole) {
            // Edited as in any text box.
            static_cast<QObject*>(m_line)->event(k);
            return k->isAccepted();
        }
        if (typing) type(k->text());
        else if (paste) type(QGuiApplication::clipboard()->text());
        else if (erasing) {
            m_typed.chop(1);
            showSection();
        } else if (k->matches(QKeySequence::SelectAll)) {
            m_run = Run::Whole;
            m_line->selectAll();
        } else if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Home
                   || k->key() == Qt::Key_End)
            return !commit(Warn::Now); // the section typed is done; the key moves on from it
        else
            return false;
        return true;
    }

    // Starts a typing: over the whole text when whole, else as the selection and the cursor have it.
    void begin(bool whole = false)
    {
        m_before = m_box->dateTime();
        m_form = formOf(m_box);
        m_validator = m_line->validator();
        m_line->setValidator(nullptr);
        m_wasBlocked = m_line->blockSignals(true);
        m_typed.clear();
        m_run = Run::Whole;
        m_watch->start(); // a click anywhere in the window ends the typing
        if (whole) {
            m_line->selectAll();
            return;
        }
        const QString text = m_line->text();
        const QVector<Span> spans = spansOf(m_box->displayFormat());
        const int at = m_box->currentSectionIndex();
        if (spans.size() != m_box->sectionCount() || at < 0 || at >= spans.size()
            || text.size() != m_box->displayFormat().size())
            return;
        const Span s = spans[at];
        if (m_line->hasSelectedText()
            && (m_line->selectionStart() < s.start || m_line->selectionEnd() > s.start + s.width))
            return; // typed over more than the section
        m_run = Run::Section;
        m_span = s;
        m_prefix = text.left(s.start);
        m_suffix = text.mid(s.start + s.width);
    }

    void type(const QString& text)
    {
        if (m_run == Run::Whole) {
            m_line->insert(text);
            return;
        }
        m_typed += text;
        const QString t = plain(m_typed);
        const bool fits = t.size() <= m_span.width
                          && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= '0' && c <= '9'; });
        if (fits) return showSection();
        // More than the section holds: what is typed is the whole text.
        m_run = Run::Whole;
        m_line->setText(m_typed);
    }

    void showSection()
    {
        m_line->setText(m_prefix + m_typed + m_suffix);
        m_line->setCursorPosition(int(m_prefix.size() + m_typed.size()));
    }

    // Ends the typing: its text taken (true) or refused.
    bool commit(Warn how)
    {
        if (m_run == Run::None) return true;
        const QString shown = m_line->text();
        std::optional<QDateTime> v = m_run == Run::Section ? withSection(m_before, m_form, m_span, m_typed)
                                                           : readTypedDate(shown, m_form, m_before);
        if (v && (*v < m_box->minimumDateTime() || *v > m_box->maximumDateTime())) v.reset();
        end();
        if (v) m_refused = false; // a date typed anew is the user's own
        setDate(v ? *v : m_before);
        if (v) return true;
        m_owed = shown;
        m_owing = true;
        if (how == Warn::Now) warnOwed();
        else
            QMetaObject::invokeMethod(this, [this] { warnWhenLetGo(); }, Qt::QueuedConnection);
        return false;
    }

    void cancel()
    {
        end();
        setDate(m_before);
    }

    void end()
    {
        m_run = Run::None;
        m_line->blockSignals(m_wasBlocked);
        m_line->setValidator(m_validator);
        stopWatchWhenDone();
    }

    // The box's calendar, once it is made: what is typed into it is watched for.
    void watchCalendar()
    {
        QCalendarWidget* cal = m_box->calendarPopup() ? m_box->calendarWidget() : nullptr;
        if (!cal || cal == m_calendar) return;
        m_calendar = cal;
        cal->installEventFilter(this);
        // (Keys and input methods go to its day table first.)
        for (QAbstractItemView* v : cal->findChildren<QAbstractItemView*>()) v->installEventFilter(this);
    }

    // Text typed into the calendar (which would read it by rules of its own, turning a date it cannot
    // read into another): the calendar closes, the box keeping the date it shows, and the text is
    // typed into the box over its whole text; the typing goes on in the box and ends there as any
    // typing does.
    bool calendarEvent(QEvent* e)
    {
        QString text;
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (!typesText(k)) return false;
            text = k->text();
        } else if (e->type() == QEvent::InputMethod) {
            const auto* im = static_cast<QInputMethodEvent*>(e);
            text = im->commitString();
            if (text.isEmpty()) return !im->preeditString().isEmpty();
        } else
            return false;
        if (!m_calendar || !m_calendar->isVisible()) return false;
        m_calendar->window()->close();
        m_box->setFocus(Qt::OtherFocusReason);
        begin(true);
        type(text);
        return true;
    }

    // Shows the date (again): the box's text is the date's.
    void setDate(const QDateTime& t)
    {
        m_setting = true;
        m_box->setDateTime(t);
        m_setting = false;
    }

    void warnWhenLetGo()
    {
        if (!m_owing) return;
        if (QGuiApplication::mouseButtons() == Qt::NoButton) return warnOwed();
        m_waitingRelease = true;
        m_watch->start();
    }

    void warnOwed()
    {
        if (!m_owing) return;
        m_owing = false;
        // The window was closed: nothing can run with the text. (A box on a page left by the click
        // that ended the typing still gets its warning.)
        if (!m_box->window()->isVisible()) return;
        m_refused = true;
        m_refusedOn = m_box->dateTime();
        m_watch->start();
        MsgWarn(typedDateWarning(m_owed, m_form), m_box->window());
        m_box->setFocus(Qt::OtherFocusReason);
        m_box->selectAll();
    }

    // While the user types, a click elsewhere in the window ends the typing. After a refusal, the
    // next press in the window is the user's own again; a held key's repeats and a press carried on
    // from before are not.
    void seen(QObject* obj, QEvent* e)
    {
        if (e->type() == QEvent::MouseButtonPress && m_run != Run::None) endByClick(obj);
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
            if (m_waitingRelease) {
                m_waitingRelease = false;
                QMetaObject::invokeMethod(this, [this] { warnOwed(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress: {
            auto* w = qobject_cast<QWidget*>(obj);
            if (!m_refused || !w || !ours(w)) return;
            if (e->type() != QEvent::MouseButtonPress) {
                // A key passed on to the parents of the control it was for has been seen there.
                const QWidget* focus = QApplication::focusWidget();
                if (!isFirstPress(static_cast<QKeyEvent*>(e)) || (focus && w != focus && w->isAncestorOf(focus))) return;
            }
            m_refused = false;
            break;
        }
        default:
            return;
        }
        stopWatchWhenDone();
    }

    // A click anywhere in the window but in the box (a page's tab, a label, a list) ends the typing
    // as a click into another box does; the click goes on.
    void endByClick(QObject* obj)
    {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || w == m_box || m_box->isAncestorOf(w) || w->window() != m_box->window()) return;
        commit(Warn::Later);
    }

    // The application's events are watched while the user types, while a refusal stands and while
    // a warning waits for the mouse to be let go.
    void stopWatchWhenDone()
    {
        if (m_run == Run::None && !m_refused && !m_waitingRelease) m_watch->stop();
    }

    // w is in the box's window, or in a popup of the box (its calendar).
    bool ours(const QWidget* w) const
    {
        if (w->window() == m_box->window()) return true;
        for (const QWidget* p = w; p; p = p->parentWidget())
            if (p == m_box) return true;
        return false;
    }

    QDateTimeEdit* m_box;
    QLineEdit* m_line;
    QPointer<QCalendarWidget> m_calendar;
    Watch* m_watch;
    Run m_run = Run::None;
    DateForm m_form = DateForm::Date;
    QDateTime m_before;         // the date the box held when the typing began
    Span m_span;                // the section typed into
    QString m_prefix, m_suffix; // the box's text around it
    QString m_typed;            // what was typed into it
    QPointer<const QValidator> m_validator;
    bool m_wasBlocked = false;
    QString m_owed;             // a refused text whose warning is still to come
    bool m_owing = false;
    bool m_waitingRelease = false;
    bool m_refused = false;     // warned; no action until the user presses anew or the date changes
    QDateTime m_refusedOn;      // the date the box showed when warned
    bool m_setting = false;
};

} // namespace

std::optional<QDateTime> readTypedDate(const QString& text, DateForm form, const QDateTime& base)
{
    const QString t = plain(text);
    QString datePart = t;
    Parts time;
    if (form == DateForm::DateTime) {
        static const QRegularExpression dateAndTime(
            QStringLiteral("^(\\S+)\\s+([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})$"));
        const QRegularExpressionMatch m = dateAndTime.match(t);
        if (!m.hasMatch()) return std::nullopt;
        datePart = m.captured(1);
        time.h = m.captured(2).toInt();
        time.mi = m.captured(3).toInt();
        time.s = m.captured(4).toInt();
    }
    std::optional<Parts> p = readDatePart(datePart, form != DateForm::Month);
    if (!p) return std::nullopt;
    if (form == DateForm::Month) p->d = base.isValid() ? base.date().day() : 1;
    p->h = time.h;
    p->mi = time.mi;
    p->s = time.s;
    return compose(*p, form, base);
}

QString typedDateWarning(const QString& typed, DateForm form)
{
    const QString what = form == DateForm::Date ? QStringLiteral("日期") : form == DateForm::Month ? QStringLiteral("月份")
                                                                                                 : QStringLiteral("时间");
    const QString how = form == DateForm::Date    ? QStringLiteral("请按“年-月-日”输入，例如 2026-03-31。")
                      : form == DateForm::Month ? QStringLiteral("请按“年-月”输入，例如 2026-03。")
                                                : QStringLiteral("请按“年-月-日 时:分:秒”输入，例如 2026-03-31 08:30:00。");
    QString t = typed.simplified();
    if (t.isEmpty()) return QStringLiteral("您没有输入") + what + QStringLiteral("，") + how;
    if (t.size() > 24) t = t.left(24) + QStringLiteral("…");
    return QStringLiteral("您输入的“") + t + QStringLiteral("”不是有效的") + what + QStringLiteral("，") + how;
}

void takeTypedDates(QDateTimeEdit* box) { new TypedDates(box); }

bool typedDateTaken(QDateTimeEdit* box)
{
    auto* t = static_cast<TypedDates*>(box->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    return !t || t->taken();
}

bool typedDatesTaken(std::initializer_list<QDateTimeEdit*> boxes)
{
    return std::all_of(boxes.begin(), boxes.end(), typedDateTaken);
}

} // namespace korva
