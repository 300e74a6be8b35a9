#include "Readability.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <cstdlib>

namespace korva::test {

namespace {

// Two luminances (0..255) this far apart read as text and ground; a few pixels make a stroke.
constexpr int kMargin = 60;
constexpr int kMinPixels = 4;
// Where a list is long, its first rows show whether its cells read.
constexpr int kMaxRows = 200;
// A chart's text in a smaller font is a smudge, not a text.
constexpr int kMinChartPixels = 10;

// The protected option builders of views and delegates, reached through members of their own classes.
struct ViewPeek : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
struct DelegatePeek : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

class Looker {
public:
    explicit Looker(QWidget* window) : m_window(window) {}

    void grab()
    {
        QCoreApplication::processEvents();
        m_img = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        m_dpr = m_img.devicePixelRatio();
        keepShot();
    }

    // With KORVA_SHOTS naming a folder, each look is kept there as a picture: the whole screen where
    // there is one (a real display), else the window as drawn.
    void keepShot() const
    {
        const QString dir = qEnvironmentVariable("KORVA_SHOTS");
        if (dir.isEmpty()) return;
        static int n = 0;
        const QString file = QStringLiteral("%1/%2-%3.png").arg(dir).arg(++n, 2, 10, QChar('0')).arg(nameOf(m_window).replace('/', '_'));
        QScreen* screen = m_window->screen();
        if (QGuiApplication::platformName() != QLatin1String("offscreen") && screen)
            screen->grabWindow(0).save(file);
        else
            m_img.save(file);
    }

    // `local` in `w`'s coordinates, in the window's, cut to what the ancestors let show.
    QRect onWindow(const QWidget* w, const QRect& local) const
    {
        QRect r(w == m_window ? local.topLeft() : w->mapTo(m_window, local.topLeft()), local.size());
        for (const QWidget* p = w; p; p = p->parentWidget()) {
            const QRect area(p == m_window ? QPoint() : p->mapTo(m_window, QPoint()), p->size());
            r &= area;
            if (p == m_window) break;
        }
        return r;
    }

    // True when the area shows nothing to look at, or shows marks that stand out from its ground. Only the
    // part of the area that the widget shows counts: what a sibling covers (another child window, say)
    // is that sibling's picture.
    bool stands(const QWidget* w, const QRect& local) const
    {
        const QRegion seen = QRegion(local) & w->visibleRegion();
        int hist[256] = {};
        bool any = false;
        for (const QRect& part : seen) {
            const QRect r = onWindow(w, part);
            if (r.isEmpty()) continue;
            const QRect px = QRect(QPoint(int(r.left() * m_dpr), int(r.top() * m_dpr)),
                                   QSize(int(r.width() * m_dpr), int(r.height() * m_dpr)))
                                 .intersected(m_img.rect());
            for (int y = px.top(); y <= px.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(m_img.constScanLine(y));
                for (int x = px.left(); x <= px.right(); ++x) ++hist[qGray(line[x])];
            }
            any = any || !px.isEmpty();
        }
        if (!any) return true;
        const int ground = int(std::max_element(std::begin(hist), std::end(hist)) - std::begin(hist));
        int marks = 0;
        for (int l = 0; l < 256; ++l)
            if (std::abs(l - ground) >= kMargin) marks += hist[l];
        return marks >= kMinPixels;
    }

    void fault(const QWidget* w, const QString& text, const char* what)
    {
        const QString line = QStringLiteral("%1: %2 (%3)").arg(nameOf(w), text, QLatin1String(what));
        if (!m_out.contains(line)) m_out << line;
    }

    static QString nameOf(const QObject* o)
    {
        QStringList path;
        for (; o; o = o->parent()) {
            if (!o->objectName().isEmpty()) {
                path.prepend(o->objectName());
                break;
            }
            path.prepend(QString::fromLatin1(o->metaObject()->className()));
        }
        return path.join('/');
    }

    QStringList result() const { return m_out; }
    QWidget* window() const { return m_window; }

private:
    QWidget* m_window;
    QImage m_img;
    qreal m_dpr = 1;
    QStringList m_out;
};

QString plain(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    return text;
}

QStyleOptionButton buttonOption(QAbstractButton* b, bool ticked)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    return opt;
}

bool isTickBox(const QAbstractButton* b) { return qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b); }

// The box of a tick box or radio button, with a little of the ground around it.
QRect indicatorRect(QAbstractButton* b)
{
    const QStyleOptionButton opt = buttonOption(b, b->isChecked());
    const auto el = qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    return b->style()->subElementRect(el, &opt, b).adjusted(-2, -2, 2, 2);
}

QString withoutMnemonic(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

void lookAtButton(Looker& l, QAbstractButton* b)
{
    const QString text = b->text();
    if (text.isEmpty()) return;
    const QStyleOptionButton opt = buttonOption(b, b->isChecked());
    QRect area;
    if (qobject_cast<QCheckBox*>(b))
        area = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    else if (qobject_cast<QRadioButton*>(b))
        area = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    else if (qobject_cast<QPushButton*>(b))
        area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).adjusted(1, 1, -1, -1);
    else
        area = b->contentsRect().adjusted(2, 2, -2, -2);
    if (!l.stands(b, area)) l.fault(b, text, "text does not stand out");
    const QString bare = withoutMnemonic(text);
    const QRect room = qobject_cast<QPushButton*>(b) ? area.adjusted(-1, -1, 1, 1) : area;
    if (room.width() + 1 < b->fontMetrics().horizontalAdvance(bare)) l.fault(b, text, "text cut off");
}

void lookAtLabel(Looker& l, QLabel* lab)
{
    // A label with a buddy shows its "&" as the underline of the key that follows it.
    QString text = plain(lab->text(), lab->textFormat()).trimmed();
    if (lab->buddy()) text = withoutMnemonic(text);
    if (text.isEmpty()) return;
    const QRect area = lab->contentsRect();
    if (!l.stands(lab, area)) l.fault(lab, text, "text does not stand out");
    // A rule drawn with dashes may end where its panel ends; words may not.
    const bool words = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (words && !lab->wordWrap() && !text.contains('\n')) {
        const QFontMetrics fm = lab->fontMetrics();
        if (area.width() < fm.horizontalAdvance(text) - 1 || area.height() < fm.height() - 2)
            l.fault(lab, text, "text cut off");
    }
}

void lookAtGroup(Looker& l, QGroupBox* g)
{
    if (g->title().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect area = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    if (!l.stands(g, area)) l.fault(g, g->title(), "title does not stand out");
}

void lookAtEntry(Looker& l, QLineEdit* e)
{
    if (e->text().isEmpty() || e->echoMode() == QLineEdit::NoEcho) return;
    // Inside the frame, so that only the text can stand out from the entry's ground.
    const QRect area = e->rect().adjusted(4, 4, -4, -4);
    QWidget* named = e->objectName().isEmpty() && e->parentWidget() ? e->parentWidget() : e;
    if (!l.stands(e, area)) l.fault(named, e->text(), "text does not stand out");
}

void lookAtChoice(Looker& l, QComboBox* c)
{
    if (c->isEditable() || c->currentText().isEmpty()) return;   // an editable one has an entry of its own
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.currentText = c->currentText();
    opt.editable = false;
    opt.frame = c->hasFrame();
    const QRect area =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).adjusted(1, 1, -1, -1);
    if (!l.stands(c, area)) l.fault(c, c->currentText(), "text does not stand out");
}

void lookAtHeader(Looker& l, QHeaderView* h)
{
    QAbstractItemModel* m = h->model();
    if (!m) return;
    QWidget* vp = h->viewport();
    QWidget* named = h->parentWidget() ? h->parentWidget() : h;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const QString text = m->headerData(i, h->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const int pos = h->sectionViewportPosition(i), size = h->sectionSize(i);
        QRect cell = h->orientation() == Qt::Horizontal ? QRect(pos, 0, size, vp->height())
                                                          : QRect(0, pos, vp->width(), size);
        cell = cell.adjusted(4, 2, -4, -2) & vp->rect();
        if (!l.stands(vp, cell)) l.fault(named, text, "column caption does not stand out");
    }
}

void lookAtCell(Looker& l, QAbstractItemView* v, const QModelIndex& idx)
{
    QWidget* vp = v->viewport();
    const QRect cell = v->visualRect(idx);
    if (!cell.intersects(vp->rect())) return;
    QStyleOptionViewItem opt;
    (v->*(&ViewPeek::initViewItemOption))(&opt);
    opt.rect = cell;
    opt.index = idx;
    if (auto* d = qobject_cast<QStyledItemDelegate*>(v->itemDelegateForIndex(idx)))
        (d->*(&DelegatePeek::initStyleOption))(&opt, idx);
    QStyle* style = v->style();
    const QString text = opt.text;
    if (!text.isEmpty()) {
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, v);
        // A cell that the list shows only in part (scrolled sideways) may show none of its text.
        const QRect shown = textRect & cell;
        const bool wholeAcross = shown.left() >= 0 && shown.right() < vp->width();
        if (wholeAcross && !l.stands(vp, shown)) l.fault(v, text, "list cell does not stand out");
        // The style draws a cell's text inside a margin on either side and cuts with "…" each
        // line that is wider than what is left.
        if (!(opt.features & QStyleOptionViewItem::WrapText)) {
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
            const qreal room = textRect.width() - 2 * margin;
            const QFontMetricsF fm(opt.font);
            static const QRegularExpression lineBreak(QStringLiteral("[\\n\\x{2028}]"));
            const QStringList lines = text.split(lineBreak);
            if (std::any_of(lines.begin(), lines.end(), [&](const QString& t) { return fm.horizontalAdvance(t) > room; }))
                l.fault(v, text, "list cell cut off");
        }
    }
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, v).adjusted(-2, -2, 2, 2);
        if (!l.stands(vp, box & cell))
            l.fault(v, QStringLiteral("line %1 %2").arg(idx.row() + 1).arg(text), "tick box not visible");
    }
}

void lookAtView(Looker& l, QAbstractItemView* v)
{
    QAbstractItemModel* m = v->model();
    if (!m) return;
    const QModelIndex root = v->rootIndex();
    const int rows = std::min(m->rowCount(root), kMaxRows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m->columnCount(root); ++c) lookAtCell(l, v, m->index(r, c, root));
}

// The texts a chart shows of its own, its title and its axes' labels, hang from the chart through
// plain groups at most; those of a series (pie labels, cut by the chart to the room they get) and of
// the legend hang from an object of their own.
bool chartsOwnText(const QGraphicsItem* item)
{
    for (const QGraphicsItem* p = item->parentItem(); p; p = p->parentItem())
        if (const QGraphicsObject* o = p->toGraphicsObject()) return o->inherits("QChart");
    return true;
}

// Where a text item's letters are drawn, in the view's coordinates: the tight box of the glyphs of
// each of its lines (not the line's height, whose room above and below the letters is empty),
// turned as the item is turned.
QRectF inkArea(QGraphicsView* gv, const QGraphicsTextItem* t)
{
    const QTextDocument* doc = t->document();
    (void)doc->size(); // lays the text out if it has not been yet
    QRectF local;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        const QTextLayout* lay = b.layout();
        if (!lay) continue;
        const QFontMetricsF fm(b.charFormat().font().resolve(doc->defaultFont()));
        for (int i = 0; i < lay->lineCount(); ++i) {
            const QTextLine line = lay->lineAt(i);
            const QString part = b.text().mid(line.textStart(), line.textLength());
            const QRectF ink = fm.tightBoundingRect(part);
            const QPointF base = lay->position() + QPointF(line.naturalTextRect().left(), line.y() + line.ascent());
            local |= ink.translated(base);
        }
    }
    return gv->mapFromScene(t->mapToScene(local)).boundingRect();
}

// The texts of a drawn scene (a chart's title and axis labels): a font of a real size, whole, inside
// the view, standing out from the ground behind them, and clear of one another.
void lookAtScene(Looker& l, QGraphicsView* gv)
{
    QGraphicsScene* scene = gv->scene();
    if (!scene) return;
    QWidget* vp = gv->viewport();
    QList<QPair<QString, QRectF>> drawn;
    for (QGraphicsItem* item : scene->items()) {
        QGraphicsObject* o = item->toGraphicsObject();
        auto* t = o ? qobject_cast<QGraphicsTextItem*>(o) : nullptr;
        if (!t || !t->isVisible() || !chartsOwnText(t)) continue;
        const QString text = t->toPlainText().trimmed();
        if (text.isEmpty()) continue;
        if (QFontInfo(t->font()).pixelSize() < kMinChartPixels) {
            l.fault(gv, text, "chart text too small");
            continue;
        }
        const QRect area = gv->mapFromScene(t->sceneBoundingRect()).boundingRect();
        if (text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026)) || !vp->rect().contains(area))
            l.fault(gv, text, "chart text cut off");
        else if (!l.stands(vp, area))
            l.fault(gv, text, "chart text does not stand out");
        drawn.append({text, inkArea(gv, t)});
    }
    // Labels drawn into one another (dates under crowded bars) read as neither.
    for (int i = 0; i < drawn.size(); ++i)
        for (int j = 0; j < drawn.size(); ++j)
            if (i != j && drawn[i].second.intersects(drawn[j].second)) {
                l.fault(gv, drawn[i].first, "chart texts overlap");
                break;
            }
}

bool shows(const QWidget* w, const QWidget* window) { return w == window || w->isVisibleTo(window); }

} // namespace

QStringList unreadableTexts(QWidget* window)
{
    const bool wasShown = window->isVisible();
    if (!wasShown) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) return {QStringLiteral("%1: window could not be shown").arg(Looker::nameOf(window))};
    }
    Looker l(window);
    l.grab();

    QList<QAbstractButton*> ticked;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shows(w, window)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            lookAtButton(l, b);
            if (isTickBox(b)) {
                if (b->isChecked())
                    ticked << b;
                else if (!l.stands(b, indicatorRect(b)))
                    l.fault(b, b->text(), "tick box not visible unticked");
            }
        } else if (auto* lab = qobject_cast<QLabel*>(w)) {
            lookAtLabel(l, lab);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            lookAtGroup(l, g);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            lookAtEntry(l, e);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            lookAtChoice(l, c);
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            lookAtHeader(l, h);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            lookAtView(l, v);
        } else if (auto* gv = qobject_cast<QGraphicsView*>(w)) {
            lookAtScene(l, gv);
        }
    }

    // A ticked box shows its mark; whether the box shows without it is seen by unticking it for a moment.
    if (!ticked.isEmpty()) {
        struct Was {
            bool blocked, exclusive;
        };
        QList<Was> was;
        for (QAbstractButton* b : ticked) {
            was.append({b->blockSignals(true), b->autoExclusive()});
            b->setAutoExclusive(false);
            b->setChecked(false);
        }
        l.grab();
        for (QAbstractButton* b : ticked)
            if (!l.stands(b, indicatorRect(b))) l.fault(b, b->text(), "tick box not visible unticked");
        for (int i = 0; i < ticked.size(); ++i) {
            ticked[i]->setChecked(true);
            ticked[i]->setAutoExclusive(was[i].exclusive);
            ticked[i]->blockSignals(was[i].blocked);
        }
    }

    if (!wasShown) window->hide();
    return l.result();
}

void expectReadable(QWidget* window)
{
    const QStringList bad = unreadableTexts(window);
    QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("unreadable on %1:\n  %2")
                                            .arg(Looker::nameOf(window), bad.join(QStringLiteral("\n  ")))));
}

} // namespace korva::test
