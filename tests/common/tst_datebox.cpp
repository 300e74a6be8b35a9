// The date boxes of both programs: a typed date is taken exactly as typed, or refused with a
// warning while the box keeps its date and the action that would have read it does not run.
#include "DateBox.h"
#include "DialogKeys.h"
#include "KeyDriving.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace korva;
using namespace korva::test;

namespace {

const QDateTime kStart(QDate(2027, 12, 14), QTime(8, 0));
const QString kFull = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A date box made as the windows make theirs: "day" (statistics days and goods, record searches,
// stock change, daily report), "month" (statistics months), "stamp" (purge range), "expiry" (the
// members' expiry, a date and time shown as a date).
QDateTimeEdit* makeBox(const QString& kind, QWidget* parent, bool typed = true)
{
    QDateTimeEdit* box = kind == "day" || kind == "month" ? new QDateEdit(parent) : new QDateTimeEdit(parent);
    box->setDisplayFormat(kind == "month" ? "yyyy-MM" : kind == "stamp" ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd");
    box->setCalendarPopup(kind != "month");
    if (typed) takeTypedDates(box);
    return box;
}

DateForm formOf(const QString& kind)
{
    return kind == "month" ? DateForm::Month : kind == "stamp" ? DateForm::DateTime : DateForm::Date;
}

// A window with a label, a date box, a text box and a query button that reads the date (Enter
// presses it; F5 runs it too, as the dialogs' F5 does).
class Window : public QDialog {
public:
    explicit Window(const QString& kind, bool typed = true)
    {
        auto* row = new QHBoxLayout(this);
        row->addWidget(note = new QLabel(QStringLiteral("日期："), this));
        row->addWidget(box = makeBox(kind, this, typed));
        row->addWidget(other = new QLineEdit(this));
        row->addWidget(find = new QPushButton(QStringLiteral("查询"), this));
        row->addWidget(cancel = new QPushButton(QStringLiteral("取消"), this));
        find->setDefault(true);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(find, &QPushButton::clicked, this, &Window::query);
        new DialogKeys(this, [this](QObject*, QKeyEvent* k) {
            if (k->key() != Qt::Key_F5) return false;
            query();
            return true;
        });
        // (A date box holds a date at midnight, as the windows set theirs.)
        start = qobject_cast<QDateEdit*>(box) ? QDateTime(kStart.date(), QTime(0, 0)) : kStart;
        box->setDateTime(start);
        show();
        activate(box);
    }
    void query()
    {
        if (!typedDateTaken(box)) return;
        queried << box->dateTime().toString(kFull);
    }
    // Reads the date at every change of it, as a report that follows its date box does.
    void followChanges()
    {
        connect(box, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (typedDateTaken(box)) followed << box->dateTime().toString(kFull);
        });
    }
    QLabel* note;
    QDateTimeEdit* box;
    QLineEdit* other;
    QPushButton* find;
    QPushButton* cancel;
    QDateTime start;
    QStringList queried;  // the dates each query ran with
    QStringList followed; // the dates read at the changes
};

void press(QWidget* w, Qt::Key key, bool repeat, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &e);
    QKeyEvent r(QEvent::KeyRelease, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &r);
}

// What the box of a `kind` made of a typing ended by Enter: refused (the warning naming `named`, the
// box still at `kept` and the focus in it, nothing queried) or taken (no message, the date `taken`,
// one query with it).
void expectEnded(const Window& w, const ScriptedPrompter& prompts, const QString& kind, const QString& named,
                 const QDateTime& kept, const QString& taken)
{
    if (taken.isEmpty()) {
        QCOMPARE(prompts.texts(), QStringList{typedDateWarning(named, formOf(kind))});
        QCOMPARE(w.box->dateTime(), kept);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
        QCOMPARE(w.queried, QStringList());
    } else {
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(w.box->dateTime().toString(kFull), taken);
        QCOMPARE(w.queried, QStringList{taken});
    }
}

} // namespace

class TestDateBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QGuiApplication::clipboard()->clear(); }
    void readTyped_data();
    void readTyped();
    void warning_data();
    void warning();
    void typed_data();
    void typed();
    void endings_data();
    void endings();
    void heldKeys();
    void wheel();
    void likePlainBox_data();
    void likePlainBox();
    void calendar();
    void calendarTyped_data();
    void calendarTyped();
    void pasteAndInputMethod();
    void otherWindowInFront();
};

void TestDateBox::readTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("taken"); // empty: refused
    const int D = int(DateForm::Date), M = int(DateForm::Month), T = int(DateForm::DateTime);
    const QString b = "2027-12-14 08:00:00";
    QTest::newRow("dashes") << "2026-03-31" << D << b << "2026-03-31 08:00:00";
    QTest::newRow("one-digit month and day") << "2026-3-5" << D << b << "2026-03-05 08:00:00";
    QTest::newRow("slashes") << "2026/3/5" << D << b << "2026-03-05 08:00:00";
    QTest::newRow("dots") << "2026.03.05" << D << b << "2026-03-05 08:00:00";
    QTest::newRow("eight digits") << "20260331" << D << b << "2026-03-31 08:00:00";
    QTest::newRow("two-digit year") << "26-3-5" << D << b << "2026-03-05 08:00:00";
    QTest::newRow("blanks around") << " 2026-03-31 " << D << b << "2026-03-31 08:00:00";
    QTest::newRow("full-width") << QStringLiteral("２０２６－０３－３１") << D << b << "2026-03-31 08:00:00";
    QTest::newRow("leap day") << "2024-02-29" << D << b << "2024-02-29 08:00:00";
    QTest::newRow("no leap day") << "2026-02-29" << D << b << "";
    QTest::newRow("February 30") << "2026-02-30" << D << b << "";
    QTest::newRow("April 31") << "2026-04-31" << D << b << "";
    QTest::newRow("month 13") << "2026-13-01" << D << b << "";
    QTest::newRow("month 0") << "2026-00-10" << D << b << "";
    QTest::newRow("day 0") << "2026-4-0" << D << b << "";
    QTest::newRow("nines") << "99999999" << D << b << "";
    QTest::newRow("partial") << "2026-0" << D << b << "";
    QTest::newRow("year and month") << "2026-03" << D << b << "";
    QTest::newRow("year") << "2026" << D << b << "";
    QTest::newRow("empty") << "" << D << b << "";
    QTest::newRow("six digits") << "260331" << D << b << "";
    QTest::newRow("nine digits") << "202603311" << D << b << "";
    QTest::newRow("three-digit year") << "026-03-01" << D << b << "";
    QTest::newRow("five-digit year") << "12026-03-01" << D << b << "";
    QTest::newRow("three-digit month") << "2026-003-01" << D << b << "";
    QTest::newRow("mixed separators") << "2026-3/5" << D << b << "";
    QTest::newRow("doubled separator") << "2026--03-31" << D << b << "";
    QTest::newRow("trailing junk") << "2026-03-31x" << D << b << "";
    QTest::newRow("day typed twice") << "2026-03-311" << D << b << "";
    QTest::newRow("time in a date") << "2026-03-31 08:00:00" << D << b << "";
    QTest::newRow("words") << QStringLiteral("2026年3月5日") << D << b << "";
    QTest::newRow("minus") << "-2026-03-01" << D << b << "";
    QTest::newRow("number") << "1e308" << D << b << "";
    QTest::newRow("month, its day kept") << "2026-03" << M << "2027-12-14 00:00:00" << "2026-03-14 00:00:00";
    QTest::newRow("month, last day within it") << "2026-2" << M << "2027-12-31 00:00:00" << "2026-02-28 00:00:00";
    QTest::newRow("month digits") << "202603" << M << b << "2026-03-14 08:00:00";
    QTest::newRow("month, two-digit year") << "26-3" << M << b << "2026-03-14 08:00:00";
    QTest::newRow("month 13 of a month") << "2026-13" << M << b << "";
    QTest::newRow("day in a month") << "2026-03-01" << M << b << "";
    QTest::newRow("year alone for a month") << "2026" << M << b << "";
    QTest::newRow("date and time") << "2025-01-01 00:00:00" << T << b << "2025-01-01 00:00:00";
    QTest::newRow("short time") << "2025-3-10 9:5:7" << T << b << "2025-03-10 09:05:07";
    QTest::newRow("digits and time") << "20250310 23:59:59" << T << b << "2025-03-10 23:59:59";
    QTest::newRow("date without its time") << "2025-01-01" << T << b << "";
    QTest::newRow("no seconds") << "2025-01-01 08:30" << T << b << "";
    QTest::newRow("hour 24") << "2025-01-01 24:00:00" << T << b << "";
    QTest::newRow("minute 60") << "2025-01-01 23:60:00" << T << b << "";
    QTest::newRow("time of a day that is not") << "2025-02-29 08:00:00" << T << b << "";
}

void TestDateBox::readTyped()
{
    QFETCH(QString, text);
    QFETCH(int, form);
    QFETCH(QString, base);
    QFETCH(QString, taken);
    const std::optional<QDateTime> t = readTypedDate(text, DateForm(form), QDateTime::fromString(base, kFull));
    QCOMPARE(t ? t->toString(kFull) : QString(), taken);
}

void TestDateBox::warning_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << "2026-02-30" << int(DateForm::Date)
                          << QStringLiteral("您输入的“2026-02-30”不是有效的日期，请按“年-月-日”输入，例如 2026-03-31。");
    QTest::newRow("month") << "2026-13" << int(DateForm::Month)
                           << QStringLiteral("您输入的“2026-13”不是有效的月份，请按“年-月”输入，例如 2026-03。");
    QTest::newRow("time") << "2025-01-01" << int(DateForm::DateTime)
                          << QStringLiteral("您输入的“2025-01-01”不是有效的时间，请按“年-月-日 时:分:秒”输入，例如 "
                                            "2026-03-31 08:30:00。");
    QTest::newRow("nothing") << " " << int(DateForm::Date)
                             << QStringLiteral("您没有输入日期，请按“年-月-日”输入，例如 2026-03-31。");
    QTest::newRow("long") << QString(40, '9') << int(DateForm::Date)
                          << QStringLiteral("您输入的“") + QString(24, '9')
                                 + QStringLiteral("…”不是有效的日期，请按“年-月-日”输入，例如 2026-03-31。");
}

void TestDateBox::warning()
{
    QFETCH(QString, typed);
    QFETCH(int, form);
    QFETCH(QString, text);
    QCOMPARE(typedDateWarning(typed, DateForm(form)), text);
}

// Typed over the whole text (select all) or after a click at a place in the box's text, then
// Enter: the box ends holding exactly the date typed, and the query runs with it; or the text is
// refused with the warning naming what the box showed, the box keeps its date and the focus, and
// no query runs. Nothing is taken while the typing goes on. The box holds 2027-12-14 08:00.
void TestDateBox::typed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("at"); // where the click falls; -1: select all (Ctrl+A) instead
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken"); // date and time held; empty: refused
    QTest::addColumn<QString>("named"); // the text the warning names

    // over the whole text
    QTest::newRow("all: dashes") << "day" << -1 << "2026-03-31" << "2026-03-31 00:00:00" << "";
    QTest::newRow("all: short") << "day" << -1 << "2026-3-5" << "2026-03-05 00:00:00" << "";
    QTest::newRow("all: slashes") << "day" << -1 << "2026/3/5" << "2026-03-05 00:00:00" << "";
    QTest::newRow("all: digits") << "day" << -1 << "20260331" << "2026-03-31 00:00:00" << "";
    QTest::newRow("all: two-digit year") << "day" << -1 << "26-3-5" << "2026-03-05 00:00:00" << "";
    QTest::newRow("all: February 30") << "day" << -1 << "2026-02-30" << "" << "2026-02-30";
    QTest::newRow("all: month 13") << "day" << -1 << "2026-13-01" << "" << "2026-13-01";
    QTest::newRow("all: nines") << "day" << -1 << "99999999" << "" << "99999999";
    QTest::newRow("all: partial") << "day" << -1 << "2026-0" << "" << "2026-0";
    QTest::newRow("all: a slip, day typed twice") << "day" << -1 << "2026-03-311" << "" << "2026-03-311";
    QTest::newRow("all: a slip, doubled dash") << "day" << -1 << "2026--03-31" << "" << "2026--03-31";
    QTest::newRow("all: a day") << "day" << -1 << "15" << "" << "15";
    QTest::newRow("all: month box") << "month" << -1 << "2026-3" << "2026-03-14 00:00:00" << "";
    QTest::newRow("all: month box, digits") << "month" << -1 << "202603" << "2026-03-14 00:00:00" << "";
    QTest::newRow("all: month box, month 13") << "month" << -1 << "2026-13" << "" << "2026-13";
    QTest::newRow("all: stamp") << "stamp" << -1 << "2025-3-10 9:5:7" << "2025-03-10 09:05:07" << "";
    QTest::newRow("all: stamp without time") << "stamp" << -1 << "2025-03-10" << "" << "2025-03-10";
    QTest::newRow("all: expiry keeps its time") << "expiry" << -1 << "2031-6-30" << "2031-06-30 08:00:00" << "";
    QTest::newRow("all: expiry, no such day") << "expiry" << -1 << "2031-06-31" << "" << "2031-06-31";

    // a whole date after a click anywhere in the box
    for (int at : {0, 2, 4, 5, 6, 8, 9, 10}) {
        QTest::addRow("click %d: whole date", at) << "day" << at << "2026-03-31" << "2026-03-31 00:00:00" << "";
        QTest::addRow("click %d: digits", at) << "day" << at << "20260305" << "2026-03-05 00:00:00" << "";
        QTest::addRow("click %d: February 30", at) << "day" << at << "2026-02-30" << "" << "2026-02-30";
    }
    QTest::newRow("click on the year: two-digit year") << "day" << 1 << "26-3-5" << "2026-03-05 00:00:00" << "";
    QTest::newRow("click on the month: expiry") << "expiry" << 6 << "2031-06-30" << "2031-06-30 08:00:00" << "";
    QTest::newRow("click on the day: stamp") << "stamp" << 9 << "2025-01-01 00:00:00" << "2025-01-01 00:00:00" << "";
    QTest::newRow("click on the hour: stamp, no time") << "stamp" << 12 << "2025-01-01" << "" << "2025-01-01";
    QTest::newRow("click on the month: month box") << "month" << 6 << "2026-03" << "2026-03-14 00:00:00" << "";

    // typed into the one section clicked
    QTest::newRow("day clicked: 15") << "day" << 9 << "15" << "2027-12-15 00:00:00" << "";
    QTest::newRow("day clicked at its start: 5") << "day" << 8 << "5" << "2027-12-05 00:00:00" << "";
    QTest::newRow("month clicked: 3") << "day" << 6 << "3" << "2027-03-14 00:00:00" << "";
    QTest::newRow("month clicked: 03") << "day" << 5 << "03" << "2027-03-14 00:00:00" << "";
    QTest::newRow("year clicked: 2030") << "day" << 2 << "2030" << "2030-12-14 00:00:00" << "";
    QTest::newRow("year clicked: 26") << "day" << 0 << "26" << "2026-12-14 00:00:00" << "";
    QTest::newRow("hour clicked: 9") << "stamp" << 12 << "9" << "2027-12-14 09:00:00" << "";
    QTest::newRow("day clicked: 32") << "day" << 9 << "32" << "" << "2027-12-32";
    QTest::newRow("day clicked: 0") << "day" << 9 << "0" << "" << "2027-12-0";
    QTest::newRow("month clicked: 13") << "day" << 6 << "13" << "" << "2027-13-14";
    QTest::newRow("year clicked: 202") << "day" << 2 << "202" << "" << "202-12-14";
    QTest::newRow("day clicked: three digits") << "day" << 9 << "153" << "" << "153";
    QTest::newRow("year clicked: year and month") << "day" << 2 << "202704" << "" << "202704";
}

void TestDateBox::typed()
{
    QFETCH(QString, kind);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(QString, named);
    ScriptedPrompter prompts;
    Window w(kind);
    if (at < 0) typeOver(w.box, typed);
    else clickAndType(w.box, at, typed);
    QCOMPARE(w.box->dateTime(), w.start); // nothing taken while typing
    QTest::keyClick(w.box, Qt::Key_Return);
    expectEnded(w, prompts, kind, named, w.start, taken);
    if (QTest::currentTestFailed() || !taken.isEmpty()) return;
    QCOMPARE(prompts.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(prompts.shown[0].icon, MsgIcon::Warn);
    QCOMPARE(lineOf(w.box)->text(), w.start.toString(w.box->displayFormat()));
}

// However the typing ends, the date is taken before anything reads it, or refused before
// anything runs: Enter, F5 (a dialog's key), a click on the query button, Tab, a click into
// another box, Up, an F-key the window has no use for, a click on a label (which takes no focus).
// A click on Cancel closes the window without a word.
void TestDateBox::endings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("queries"); // the ending runs the query
    for (const char* e : {"Enter", "F5", "button", "Tab", "other box", "Up", "F7", "label", "Cancel"}) {
        const bool q = QByteArray(e) == "Enter" || QByteArray(e) == "F5" || QByteArray(e) == "button";
        QTest::addRow("%s, a date", e) << e << "2026-3-5" << q;
        QTest::addRow("%s, no date", e) << e << "2026-02-30" << q;
    }
}

void TestDateBox::endings()
{
    QFETCH(QString, ending);
    QFETCH(QString, typed);
    QFETCH(bool, queries);
    ScriptedPrompter prompts;
    Window w("day");
    clickAndType(w.box, 9, typed);
    QLineEdit* line = lineOf(w.box);
    if (ending == "Enter") QTest::keyClick(w.box, Qt::Key_Return);
    else if (ending == "F5") QTest::keyClick(w.box, Qt::Key_F5);
    else if (ending == "button") QTest::mouseClick(w.find, Qt::LeftButton);
    else if (ending == "Tab") QTest::keyClick(w.box, Qt::Key_Tab);
    else if (ending == "Up") QTest::keyClick(w.box, Qt::Key_Up);
    else if (ending == "Cancel") QTest::mouseClick(w.cancel, Qt::LeftButton);
    else if (ending == "F7") QTest::keyClick(w.box, Qt::Key_F7);
    else if (ending == "label") QTest::mouseClick(w.note, Qt::LeftButton);
    else QTest::mouseClick(w.other, Qt::LeftButton);
    QCoreApplication::processEvents(); // a warning owed after the focus left comes now
    const bool date = typed == "2026-3-5";
    if (ending == "Cancel") {
        QVERIFY(!w.isVisible());
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(w.queried, QStringList());
    } else if (date) {
        // Up steps the day of the date taken.
        const QString taken = ending == "Up" ? "2026-03-06 00:00:00" : "2026-03-05 00:00:00";
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(w.box->dateTime().toString(kFull), taken);
        QCOMPARE(w.queried, queries ? QStringList{taken} : QStringList());
    } else {
        QCOMPARE(prompts.texts(), QStringList{typedDateWarning("2026-02-30", DateForm::Date)});
        QCOMPARE(w.box->dateTime(), w.start);
        QCOMPARE(line->text(), QString("2027-12-14"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
        QCOMPARE(line->selectedText(), QString("2027-12-14")); // ready to be typed over
        QCOMPARE(w.queried, QStringList());
        // The user presses anew: the query runs with the date the box shows.
        QTest::mouseClick(w.find, Qt::LeftButton);
        QCOMPARE(w.queried, QStringList{"2027-12-14 00:00:00"});
        QCOMPARE(prompts.texts().size(), 1);
    }
}

// A held key types itself over and over: the text is refused as any other. Enter or F5 held over
// a refused text warns once and runs nothing, however long it is held; pressed anew, it runs.
void TestDateBox::heldKeys()
{
    ScriptedPrompter prompts;
    Window w("day");
    typeOver(w.box, "2026-03-3");
    for (int i = 0; i < 4; ++i) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1", i > 0);
        QApplication::sendEvent(w.box, &e);
    }
    QCOMPARE(lineOf(w.box)->text(), QString("2026-03-31111"));
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_F5}) {
        if (k == Qt::Key_F5) typeOver(w.box, "2026-02-29");
        prompts.clear();
        w.queried.clear();
        const QString typed = lineOf(w.box)->text();
        press(w.box, k, false);
        for (int i = 0; i < 5; ++i) press(w.box, k, true);
        QCOMPARE(prompts.texts(), QStringList{typedDateWarning(typed, DateForm::Date)});
        QCOMPARE(w.queried, QStringList());
        press(w.box, k, false);
        QCOMPARE(w.queried, QStringList{"2027-12-14 00:00:00"});
    }

    // Backspace held over a date typed, then the date typed anew.
    prompts.clear();
    w.queried.clear();
    typeOver(w.box, "2026-03-31");
    // As the platform sends a held key: the first press, its repeats, one release at the end.
    for (int i = 0; i < 12; ++i) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(w.box, &e);
    }
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(w.box, &up);
    QCOMPARE(lineOf(w.box)->text(), QString());
    QTest::keyClicks(w.box, "2026-04-01");
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(w.queried, QStringList{"2026-04-01 00:00:00"});
    QCOMPARE(prompts.texts(), QStringList());
}

// The wheel over the box ends a typing: the date typed is taken, then stepped. After a refusal the
// wheel is the user's own choice of a date, as an arrow key is: what follows the change reads the
// date the box then shows.
void TestDateBox::wheel()
{
    ScriptedPrompter prompts;
    Window w("day");
    w.followChanges();
    typeOver(w.box, "2026-3-5");
    wheelOver(w.box, 1);
    QCOMPARE(prompts.texts(), QStringList());
    QCOMPARE(w.followed.size(), 2);
    QCOMPARE(w.followed[0], QString("2026-03-05 00:00:00"));
    QCOMPARE(w.followed[1], w.box->dateTime().toString(kFull));
    QVERIFY(w.box->date() > QDate(2026, 3, 5));

    // Refused, then the wheel, up and down.
    const QDateTime held = w.box->dateTime();
    w.followed.clear();
    typeOver(w.box, "2026-02-30");
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(prompts.texts(), QStringList{typedDateWarning("2026-02-30", DateForm::Date)});
    QCOMPARE(w.box->dateTime(), held);
    wheelOver(w.box, 1);
    QVERIFY(w.box->dateTime() > held);
    QCOMPARE(w.followed, QStringList{w.box->dateTime().toString(kFull)});
    wheelOver(w.box, -1);
    QCOMPARE(w.box->dateTime(), held);
    QCOMPARE(w.followed.size(), 2);
    QCOMPARE(w.followed[1], held.toString(kFull));

    // Over a text refused, the wheel steps nothing: the warning comes.
    prompts.clear();
    w.followed.clear();
    typeOver(w.box, "2026-04-31");
    wheelOver(w.box, 1);
    QCOMPARE(prompts.texts(), QStringList{typedDateWarning("2026-04-31", DateForm::Date)});
    QCOMPARE(w.box->dateTime(), held);
    QCOMPARE(w.followed, QStringList());
    QCOMPARE(w.queried, QStringList());
}

// The arrow keys, Tab into the box and between its sections, and a section selected and typed over
// give what a plain date box gives for the same keys. (After a bare click a plain box takes no
// digit at all; this box takes digits that fit the section clicked, as the table above shows.)
void TestDateBox::likePlainBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("steps"); // click:N, dbl:N (double-click), tabin, key:Name, type:text
    QTest::newRow("Up on the day") << "day" << QStringList{"click:9", "key:Up"};
    QTest::newRow("Down on the month, twice") << "day" << QStringList{"click:6", "key:Down", "key:Down"};
    QTest::newRow("Up on the year") << "day" << QStringList{"click:1", "key:Up"};
    QTest::newRow("PageUp on the day") << "day" << QStringList{"click:9", "key:PageUp"};
    QTest::newRow("Left from the day, Up") << "day" << QStringList{"click:9", "key:Left", "key:Up"};
    QTest::newRow("Right from the year, Up") << "day" << QStringList{"click:1", "key:Right", "key:Up"};
    QTest::newRow("Tab in, year typed") << "day" << QStringList{"tabin", "type:2030"};
    QTest::newRow("Tab in, Tab, month typed") << "day" << QStringList{"tabin", "key:Tab", "type:3"};
    QTest::newRow("Tab in, Up, Tab, Down") << "day" << QStringList{"tabin", "key:Up", "key:Tab", "key:Down"};
    QTest::newRow("day double-clicked, typed, Up") << "day" << QStringList{"dbl:9", "type:15", "key:Up"};
    QTest::newRow("month double-clicked, typed") << "day" << QStringList{"dbl:6", "type:3"};
    QTest::newRow("month box: Down on the month") << "month" << QStringList{"click:6", "key:Down"};
    QTest::newRow("month box: Tab in, year typed") << "month" << QStringList{"tabin", "type:2026"};
    QTest::newRow("stamp: Up on the minute") << "stamp" << QStringList{"click:15", "key:Up"};
    QTest::newRow("stamp: minute double-clicked, typed") << "stamp" << QStringList{"dbl:15", "type:30"};
    QTest::newRow("expiry: Down on the day") << "expiry" << QStringList{"click:9", "key:Down"};
}

void TestDateBox::likePlainBox()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, steps);
    ScriptedPrompter prompts;
    QStringList results;
    QString start;
    for (const bool typed : {false, true}) {
        Window w(kind, typed);
        start = w.start.toString(kFull);
        QLineEdit* line = lineOf(w.box);
        for (const QString& s : steps) {
            const QString arg = s.section(':', 1);
            if (s.startsWith("click:")) clickAt(w.box, arg.toInt());
            else if (s.startsWith("dbl:")) {
                clickAt(w.box, arg.toInt());
                QTest::mouseDClick(line, Qt::LeftButton, {}, pointAt(w.box, arg.toInt()));
                QCOMPARE(line->selectedText().size(), kind == "stamp" || arg.toInt() > 4 ? 2 : 4);
            } else if (s == "tabin") {
                w.cancel->setFocus(); // the last in the Tab order: Tab goes round to the box
                QTest::keyClick(w.cancel, Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
            } else if (s.startsWith("type:")) QTest::keyClicks(w.box, arg);
            else {
                const int k = arg == "Up" ? Qt::Key_Up : arg == "Down" ? Qt::Key_Down : arg == "Left" ? Qt::Key_Left
                            : arg == "Right" ? Qt::Key_Right : arg == "PageUp" ? Qt::Key_PageUp : Qt::Key_Tab;
                QTest::keyClick(w.box, Qt::Key(k));
            }
        }
        QTest::keyClick(w.box, Qt::Key_Return);
        results << w.box->dateTime().toString(kFull);
    }
    QCOMPARE(results[1], results[0]);
    QVERIFY(results[0] != start); // the keys did something
    QCOMPARE(prompts.texts(), QStringList());
}

// The calendar opens on its arrow and sets the date picked. Opened while a date is being typed,
// it takes that date first; over a text that is no date it does not open, and the warning comes.
void TestDateBox::calendar()
{
    ScriptedPrompter prompts;
    Window w("day");
    clickArrow(w.box);
    QCalendarWidget* cal = w.box->calendarWidget();
    QVERIFY(cal->isVisible());
    QCOMPARE(cal->selectedDate(), QDate(2027, 12, 14));
    QTest::keyClick(cal->focusWidget() ? cal->focusWidget() : cal, Qt::Key_Right);
    QTest::keyClick(cal->focusWidget() ? cal->focusWidget() : cal, Qt::Key_Return);
    QVERIFY(!cal->isVisible());
    QCOMPARE(w.box->date(), QDate(2027, 12, 15));

    activate(w.box);
    clickAndType(w.box, 9, "2026-3-5");
    clickArrow(w.box);
    QVERIFY(cal->isVisible());
    QCOMPARE(cal->selectedDate(), QDate(2026, 3, 5));
    QTest::keyClick(cal->focusWidget() ? cal->focusWidget() : cal, Qt::Key_Escape);
    QCOMPARE(w.box->date(), QDate(2026, 3, 5));

    activate(w.box);
    clickAndType(w.box, 9, "2026-3-32");
    clickArrow(w.box);
    QCoreApplication::processEvents();
    QVERIFY(!cal->isVisible());
    QCOMPARE(prompts.texts(), QStringList{typedDateWarning("2026-3-32", DateForm::Date)});
    QCOMPARE(w.box->date(), QDate(2026, 3, 5));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
    QCOMPARE(prompts.texts().size(), 1);
}

// What is typed into the calendar is typed into the box, over its whole text: the calendar closes
// at the first key, and the typing goes on in the box and is taken exactly or refused as any
// typing. (The calendar's own reading of typed keys made 1752-09-14, the box's
// earliest date, of "20250315".) The box holds 2027-12-14 08:00.
void TestDateBox::calendarTyped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("before"); // keys in the calendar before the typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken"); // empty: refused
    QTest::newRow("digits") << "day" << "" << "20250315" << "2025-03-15 00:00:00";
    QTest::newRow("dashes") << "day" << "" << "2025-3-15" << "2025-03-15 00:00:00";
    QTest::newRow("after an arrow") << "day" << "Right" << "20250315" << "2025-03-15 00:00:00";
    QTest::newRow("after an arrow, no such day") << "day" << "Right" << "2025-04-31" << "";
    QTest::newRow("February 30") << "day" << "" << "20250230" << "";
    QTest::newRow("a day") << "day" << "" << "15" << "";
    QTest::newRow("a slip, nine digits") << "day" << "" << "202503155" << "";
    QTest::newRow("stamp, date and time") << "stamp" << "" << "2025-03-15 09:30:00" << "2025-03-15 09:30:00";
    QTest::newRow("stamp, a date alone") << "stamp" << "" << "20250315" << "";
    QTest::newRow("expiry keeps its time") << "expiry" << "" << "2031-6-30" << "2031-06-30 08:00:00";
}

void TestDateBox::calendarTyped()
{
    QFETCH(QString, kind);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    ScriptedPrompter prompts;
    Window w(kind);
    clickArrow(w.box);
    QCalendarWidget* cal = w.box->calendarWidget();
    QVERIFY(cal->isVisible());
    if (before == "Right") QTest::keyClick(keyTarget(), Qt::Key_Right); // the box follows the calendar's day
    const QDateTime shown = w.box->dateTime();
    QCOMPARE(shown, before == "Right" ? w.start.addDays(1) : w.start);
    typeWhereFocused(typed);
    QVERIFY(!cal->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
    QCOMPARE(lineOf(w.box)->text(), typed);
    QCOMPARE(w.box->dateTime(), shown); // nothing taken while typing
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    expectEnded(w, prompts, kind, typed, shown, taken);
    if (QTest::currentTestFailed()) return;

    // Given by an input method, the text goes the same way.
    prompts.clear();
    w.queried.clear();
    const QDateTime held = w.box->dateTime();
    clickArrow(w.box);
    QVERIFY(cal->isVisible());
    QInputMethodEvent ime(QString(), {});
    ime.setCommitString(QStringLiteral("２０２６０２３０"));
    QApplication::sendEvent(keyTarget(), &ime);
    QVERIFY(!cal->isVisible());
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    QCOMPARE(prompts.texts(), QStringList{typedDateWarning(QStringLiteral("２０２６０２３０"), formOf(kind))});
    QCOMPARE(w.box->dateTime(), held);
}

// A date pasted or given by an input method is a typed text like any other.
void TestDateBox::pasteAndInputMethod()
{
    ScriptedPrompter prompts;
    Window w("day");
    QGuiApplication::clipboard()->setText("2026-03-31\n");
    w.box->setFocus();
    QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.box->dateTime(), w.start);
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(w.queried, QStringList{"2026-03-31 00:00:00"});

    clickAt(w.box, 9);
    QGuiApplication::clipboard()->setText("2026-02-30");
    QTest::keyClick(w.box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(prompts.texts(), QStringList{typedDateWarning("2026-02-30", DateForm::Date)});
    QCOMPARE(w.box->date(), QDate(2026, 3, 31));

    prompts.clear();
    w.queried.clear();
    clickAt(w.box, 2);
    QInputMethodEvent ime(QString(), {});
    ime.setCommitString(QStringLiteral("２０２６－０３－０５"));
    QApplication::sendEvent(w.box, &ime);
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(w.queried, QStringList{"2026-03-05 00:00:00"});
    QCOMPARE(prompts.texts(), QStringList());
}

// Another window coming to the front in the middle of the typing ends nothing: the typing goes on
// when the user comes back.
void TestDateBox::otherWindowInFront()
{
    ScriptedPrompter prompts;
    Window w("day");
    clickAndType(w.box, 9, "2026-3");
    QWidget front;
    front.resize(100, 100);
    front.show();
    front.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&front));
    QCOMPARE(prompts.texts(), QStringList());
    front.close();
    activate(w.box);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box));
    QCOMPARE(lineOf(w.box)->text(), QString("2026-3"));
    QTest::keyClicks(w.box, "-5");
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(w.queried, QStringList{"2026-03-05 00:00:00"});
    QCOMPARE(prompts.texts(), QStringList());
}

QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
