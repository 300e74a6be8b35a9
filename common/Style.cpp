/*
 * Sets up each program's look and the helpers that build till widgets. setAppKind records the
 * kind, names the application, installs Qt's Chinese translations once, and calls installTillLook.
 * For the till, that swaps in TillStyle, the black palette and kTillSheet; for the back office, it
 * restores the earlier style and applies deskPalette. The till helpers mark widgets with the
 * tillRed and tillRule dynamic properties that the sheet's selectors match. setTillRed repolishes
 * a widget so that a changed property takes effect.
 */
#include "Style.h"
#include "DialogKeys.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

namespace korva {

namespace {

// Till until setAppKind runs; appKind and appTitle read it.
AppKind g_kind = AppKind::Till;

// Property names that the till's style sheet keys on.
constexpr char kRed[] = "tillRed";
constexpr char kRule[] = "tillRule";

// Border drawn around every tick box and radio button by TillStyle.
const QColor kBoxBorder(0x70, 0x70, 0x70);

// Fusion, with tick boxes and radio buttons of its own: a white box (grey when disabled) with a dark mark,
// so that the box shows on the black ground whether ticked or not, in a list as in a dialog.
class TillStyle : public QProxyStyle {
public:
    // Fusion draws everything this class does not override; QProxyStyle takes ownership of the
    // created base style.
    TillStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        // Check indicators in plain widgets and in item views share the square drawing; any other
        // element falls through to Fusion.
        switch (pe) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorItemViewItemCheck: drawTick(opt, p, false); return;
        case PE_IndicatorRadioButton: drawTick(opt, p, true); return;
        default: QProxyStyle::drawPrimitive(pe, opt, p, w);
        }
    }

private:
    static void drawTick(const QStyleOption* opt, QPainter* p, bool round)
    {
        // Here "on" means enabled; the ticked state is State_On, tested below.
        const bool on = opt->state & State_Enabled;
        const QColor fill = on ? QColor(Qt::white) : QColor(0x8c, 0x8c, 0x8c);
        const QColor mark = on ? QColor(Qt::black) : QColor(0x40, 0x40, 0x40);
        // The box is a square of the shorter side, centred: a 16x13 rect gives a 13x13 box. It is
        // inset by half a pixel so the 1-pixel antialiased pen lands on whole pixels.
        const int side = std::min(opt->rect.width(), opt->rect.height());
        const QRectF box = QRectF(QStyle::alignedRect(opt->direction, Qt::AlignCenter, QSize(side, side), opt->rect))
                               .adjusted(0.5, 0.5, -0.5, -0.5);
        // Saving and restoring keeps this pen, brush and antialiasing from leaking into Fusion's
        // later painting.
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(kBoxBorder, 1));
        p->setBrush(fill);
        if (round)
            p->drawEllipse(box);
        else
            p->drawRect(box);
        if (opt->state & State_On) {
            p->setPen(Qt::NoPen);
            p->setBrush(mark);
            if (round) {
                // The dot's radius is a quarter of the box, so a 14-pixel box gets a 7-pixel-wide
                // dot.
                p->drawEllipse(box.center(), box.width() * 0.25, box.height() * 0.25);
            } else {
                const qreal s = box.width();
                QPainterPath tick;
                // The tick is drawn at fractions of the side. For s=14, its points sit at (2.52,
                // 7.28), (5.88, 10.64) and (11.76, 3.64) from the top-left, with a pen width of
                // max(1.5, 14/7) = 2.
                tick.moveTo(box.left() + s * 0.18, box.top() + s * 0.52);
                tick.lineTo(box.left() + s * 0.42, box.top() + s * 0.76);
                tick.lineTo(box.left() + s * 0.84, box.top() + s * 0.26);
                p->strokePath(tick, QPen(mark, std::max(1.5, s / 7), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            }
        } else if (opt->state & State_NoChange) {
            // Partly ticked: a filled square inset by a quarter on each side, so a 12-pixel box
            // shows a 6-pixel square.
            p->fillRect(box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4), mark);
        }
        p->restore();
    }
};

QPalette tillPalette()
{
    // Starts from a palette derived from black and then sets each listed role the same way in all
    // three groups. Only the disabled group changes colours, to grey out texts and entry boxes.
    QPalette p(Qt::black);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, Qt::black);
        p.setColor(group, QPalette::WindowText, off ? QColor(0x8c, 0x8c, 0x8c) : QColor(Qt::white));
        p.setColor(group, QPalette::Base, off ? QColor(0x5a, 0x5a, 0x5a) : QColor(Qt::white));
        p.setColor(group, QPalette::AlternateBase, off ? QColor(0x5a, 0x5a, 0x5a) : QColor(0xee, 0xee, 0xee));
        p.setColor(group, QPalette::Text, off ? QColor(0xc8, 0xc8, 0xc8) : QColor(Qt::black));
        p.setColor(group, QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
        p.setColor(group, QPalette::Button, Qt::black);
        p.setColor(group, QPalette::ButtonText, off ? QColor(0x8c, 0x8c, 0x8c) : QColor(Qt::white));
        p.setColor(group, QPalette::BrightText, Qt::red);
        p.setColor(group, QPalette::Light, QColor(0x60, 0x60, 0x60));
        p.setColor(group, QPalette::Midlight, QColor(0x48, 0x48, 0x48));
        p.setColor(group, QPalette::Mid, QColor(0x38, 0x38, 0x38));
        p.setColor(group, QPalette::Dark, QColor(0x70, 0x70, 0x70));
        p.setColor(group, QPalette::Shadow, QColor(0x20, 0x20, 0x20));
        p.setColor(group, QPalette::Highlight, QColor(0x1d, 0x4f, 0x91));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
        p.setColor(group, QPalette::ToolTipText, Qt::black);
        p.setColor(group, QPalette::Link, QColor(0x7f, 0xb2, 0xff));
    }
    return p;
}

// What the palette cannot say: dialogs framed (a till may run without a window manager to frame them, and
// a black dialog would melt into the black screen under it), black lists, flat framed buttons, white
// choice boxes, red figures, rules.
const char kTillSheet[] = R"(
QDialog { border: 2px solid #a0a0a0; }
QPushButton { background: black; color: white; border: 1px solid #555; padding: 3px 8px; }
QPushButton:hover, QPushButton:focus { border-color: white; }
QPushButton:pressed { background: #333; }
QPushButton:disabled { color: #8c8c8c; border-color: #333; }
QPushButton[tillRed="true"] { color: red; }
QPushButton[tillRed="true"]:disabled { color: #a05a5a; }
QLabel[tillRed="true"] { color: red; }
QComboBox { background: white; color: black; }
QComboBox:disabled { background: #5a5a5a; color: #c8c8c8; }
QAbstractItemView { background: black; color: white; alternate-background-color: #111;
                    selection-background-color: #1d4f91; selection-color: white; }
QHeaderView::section { background: #222; color: white; border: 1px solid #444; padding: 2px; }
QGroupBox { color: white; border: 1px solid #666; margin-top: 10px; padding-top: 6px; }
QGroupBox:disabled { color: #8c8c8c; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }
QStatusBar { background: black; }
QStatusBar::item { border: none; }
QFrame[tillRule="solid"] { background: white; border: none; }
QFrame[tillRule="dashed"] { background: transparent; border: none; border-top: 1px dashed gray; }
QTabBar::tab { background: #222; color: white; border: 1px solid #555; padding: 4px 12px; }
QTabBar::tab:selected { background: black; border-bottom-color: black; }
QTabWidget::pane { border: 1px solid #555; }
)";

// The back office keeps the standard light look, with two changes that keep every text readable:
// a switched-off box still shows what it holds in dark grey, and a selected row stays plain to see
// when its list loses the focus.
QPalette deskPalette()
{
    // Starts from the standard palette of whatever style is current, so installTillLook applies it
    // only after the desk style is back.
    QPalette p = QApplication::style()->standardPalette();
    const QColor off(0x55, 0x55, 0x55);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, off);
    // Disabled entry boxes take the window colour, so they stand apart from the enabled white
    // ones.
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window));
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, QColor(0x2f, 0x65, 0xb8));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

QString g_deskStyle; // the style the application had before the till's look, to give it back

void installTillLook(bool on)
{
    // Without a QApplication, for example under a bare QCoreApplication, nothing is changed.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    if (on) {
        // Already in the till look: returning here keeps g_deskStyle holding the desk style's name
        // instead of TillStyle's.
        if (dynamic_cast<TillStyle*>(QApplication::style())) return;
        g_deskStyle = QApplication::style()->name();
        // QApplication takes ownership of the new style and deletes the old one.
        QApplication::setStyle(new TillStyle);
        QApplication::setPalette(tillPalette());
        app->setStyleSheet(QString::fromLatin1(kTillSheet));
    } else {
        // The style and sheet are undone only when the till look is in place; the desk palette is
        // applied in either case.
        if (dynamic_cast<TillStyle*>(QApplication::style())) {
            app->setStyleSheet(QString());
            // An empty saved name falls back to Fusion.
            QApplication::setStyle(g_deskStyle.isEmpty() ? QStringLiteral("Fusion") : g_deskStyle);
        }
        QApplication::setPalette(deskPalette());
    }
}

void repolish(QWidget* w)
{
    // A widget neither shown nor polished yet reads the property at its first polish, so setting
    // the property is enough.
    if (!w->isVisible() && !w->testAttribute(Qt::WA_WState_Polished)) return;
    // Changing a dynamic property alone does not restyle; unpolish and polish make the sheet's
    // property selectors match again.
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

} // namespace

void setDeskTone(QLabel* label, DeskTone tone)
{
    // Warning is dark red and Hint is blue; any other tone, that is Note, is grey.
    const char* colour = tone == DeskTone::Warning ? "#c00000" : tone == DeskTone::Hint ? "#0000c0" : "#555";
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
}

// Qt's own texts (file dialogs, the calendar, the entry boxes' menus) in Chinese, whatever the
// machine's locale: the programs speak Chinese only.
static void speakChinese()
{
    // Repeated setAppKind calls do not set the locale or install the translator again.
    static bool done = false;
    if (done) return;
    done = true;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Static so the translator outlives this call; installTranslator does not take ownership.
    static QTranslator qtTexts;
    // When no qtbase translation is found under Qt's translations path, nothing is installed and
    // Qt's own texts stay untranslated.
    if (qtTexts.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
}

void setAppKind(AppKind kind)
{
    g_kind = kind;
    // The name only: a display name would be added to the caption of every window and box.
    QApplication::setApplicationName(kind == AppKind::Till ? QStringLiteral("korvatill") : QStringLiteral("korvadesk"));
    // The locale and translations are set before the look is installed and the held-key rule is
    // added.
    speakChinese();
    installTillLook(kind == AppKind::Till);
    installHeldKeyRule();
}

AppKind appKind() { return g_kind; }

QString appTitle()
{
    return g_kind == AppKind::Till ? QStringLiteral("Korvana收银端") : QStringLiteral("Korvana后台管理");
}

QFont songFont(int pixelSize, bool bold)
{
    QFont f;
    // The families are tried in this order, so the first one installed on the machine is used.
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void applyTillLook(QWidget* w)
{
    w->setAutoFillBackground(true);
    w->setFont(songFont());
}

void setTillRed(QWidget* w, bool red)
{
    // An unset property reads as false, so setTillRed(w, false) on a fresh widget returns here
    // without repolishing.
    if (w->property(kRed).toBool() == red) return;
    w->setProperty(kRed, red);
    repolish(w);
}

void makeTillButton(QAbstractButton* b, bool red)
{
    // No focus, so a click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    setTillRed(b, red);
}

QPushButton* makeTillButton(const QString& text, QWidget* parent, const char* name, bool red)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    makeTillButton(b, red);
    // With autoDefault off, the button does not become the default even when it is the focused
    // button of a dialog.
    b->setAutoDefault(false);
    return b;
}

QLabel* makeTillLabel(const QString& text, QWidget* parent, const char* name, bool red)
{
    auto* l = new QLabel(text, parent);
    // A null name leaves objectName empty; the other makers set the name unconditionally.
    if (name) l->setObjectName(name);
    setTillRed(l, red);
    return l;
}

QLabel* makeTillText(const QString& text, QWidget* parent, const char* name, bool red, int px, bool bold)
{
    QLabel* l = makeTillLabel(text, parent, name, red);
    // This font overrides the one the label would inherit from applyTillLook.
    l->setFont(songFont(px, bold));
    return l;
}

QLineEdit* makeTillEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QFrame* makeTillRule(QWidget* parent, const char* name, bool dashed)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFixedHeight(1);
    // The sheet matches this value: "solid" paints the 1-pixel frame white, and "dashed" draws
    // only a grey dashed top border. The property is set before the first polish, so no repolish
    // is needed.
    f->setProperty(kRule, dashed ? "dashed" : "solid");
    return f;
}

} // namespace korva
