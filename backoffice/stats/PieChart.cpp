#include "backoffice/stats/PieChart.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace korva::desk {

namespace {

// The chart stands on a white card with rounded corners, inset in the view, as the other charts do.
constexpr qreal kCardMargin = 9;
constexpr qreal kCardRadius = 5;
constexpr qreal kMargin = 10;
// From the pie's rim: the bend of a label's line, and the column where the labels stand.
constexpr qreal kBend = 10;
constexpr qreal kColumn = 26;
// Room kept between two labels, one above the other.
constexpr qreal kLabelGap = 2;
// A slice at least this wide at the rim is set off from its neighbours by a white line; narrower
// ones would turn the pie white.
constexpr qreal kEdgedWidth = 4;
// The colour of the first series of the chart library's light theme, and of its texts.
const QColor kSeriesColor(0x20, 0x9f, 0xdf);
const QColor kTextColor(0x40, 0x40, 0x44);
const QColor kRimColor(0xc8, 0xc8, 0xcc);

constexpr qreal kDegree = M_PI / 180;

// The point at `deg` degrees clockwise from twelve o'clock, `r` from the centre.
QPointF onCircle(const QPointF& c, qreal r, qreal deg)
{
    return {c.x() + r * std::sin(deg * kDegree), c.y() - r * std::cos(deg * kDegree)};
}

QColor between(const QColor& a, const QColor& b, qreal at)
{
    QColor c;
    c.setRgbF(float(a.redF() + (b.redF() - a.redF()) * at), float(a.greenF() + (b.greenF() - a.greenF()) * at),
              float(a.blueF() + (b.blueF() - a.blueF()) * at));
    return c;
}

QGraphicsTextItem* textItem(QGraphicsScene* scene, const QString& text, const QFont& font)
{
    auto* t = scene->addText(text, font);
    t->document()->setDocumentMargin(0);
    t->setDefaultTextColor(kTextColor);
    return t;
}

} // namespace

// Every slice in one item, drawn from the chart's slices in one pass.
class PieChart::PieItem : public QGraphicsItem {
public:
    explicit PieItem(const PieChart* chart) : m_chart(chart) { setCacheMode(DeviceCoordinateCache); }

    void place(const QPointF& centre, qreal radius)
    {
        prepareGeometryChange();
        m_c = centre;
        m_r = radius;
        update();
    }

    QRectF boundingRect() const override { return QRectF(m_c.x() - m_r, m_c.y() - m_r, 2 * m_r, 2 * m_r).adjusted(-1, -1, 1, 1); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const auto& slices = m_chart->m_slices;
        const auto& starts = m_chart->m_starts;
        const auto& ends = m_chart->m_ends;
        if (m_r <= 0) return;
        p->setPen(Qt::NoPen);
        // Each slice reaches a little into the next one, which is drawn over it: else the edges of two
        // neighbours, each drawn half through, would let the white between them show.
        const qreal over = 0.8 / m_r / kDegree;
        QVector<int> drawn;
        QPolygonF wedge;
        for (int i = 0; i < slices.size(); ++i) {
            if (ends[i] <= starts[i]) continue;
            drawn << i;
            // A slice narrower than a pixel or two at the rim shows no edge to smooth: drawn plainly, it
            // is drawn many times faster (the rim is smoothed over it below).
            p->setRenderHint(QPainter::Antialiasing, (ends[i] - starts[i]) * kDegree * m_r >= 2);
            const qreal a0 = starts[i];
            const qreal a1 = ends[i] < 360 ? std::min<qreal>(360, ends[i] + over) : ends[i];
            const int steps = std::max(1, int(std::ceil((a1 - a0) / 2)));
            wedge.clear();
            wedge << m_c;
            for (int k = 0; k <= steps; ++k) wedge << onCircle(m_c, m_r, a0 + (a1 - a0) * k / steps);
            p->setBrush(slices[i].color);
            p->drawPolygon(wedge);
        }
        // The rim, so that the palest slices still show where the pie ends.
        p->setRenderHint(QPainter::Antialiasing);
        if (!drawn.isEmpty()) {
            p->setPen(QPen(kRimColor, 1));
            p->setBrush(Qt::NoBrush);
            p->drawEllipse(m_c, m_r, m_r);
        }
        if (drawn.size() < 2) return;
        p->setPen(QPen(Qt::white, 1));
        const auto wide = [&](int i) { return (ends[i] - starts[i]) * kDegree * m_r >= kEdgedWidth; };
        for (int k = 0; k < drawn.size(); ++k) {
            const int here = drawn[k], before = drawn[(k + drawn.size() - 1) % drawn.size()];
            if (wide(here) && wide(before)) p->drawLine(m_c, onCircle(m_c, m_r, starts[here]));
        }
    }

private:
    const PieChart* m_chart;
    QPointF m_c;
    qreal m_r = 0;
};

PieChart::PieChart(const QString& title, QWidget* parent) : QGraphicsView(parent), m_title(title)
{
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setBackgroundBrush(palette().window());
    setInteractive(false);
    // The title a few pixels above the chart's own font, as on the other charts.
    QFont f = font();
    f.setPixelSize(QFontInfo(f).pixelSize() + 3);
    f.setBold(true);
    m_card = scene()->addPath(QPainterPath(), Qt::NoPen, Qt::white);
    m_titleItem = textItem(scene(), m_title, f);
    m_pie = new PieItem(this);
    scene()->addItem(m_pie);
    m_arms = scene()->addPath(QPainterPath(), QPen(kTextColor, 1));
}

void PieChart::setTitle(const QString& title)
{
    m_title = title;
    m_dirty = true;
    if (isVisible()) relayout();
}

QColor PieChart::sliceColor(int i, int count)
{
    // Along a gradient of three stops: white of the series' hue at 0, the series' colour at 0.5 and
    // its shade at a quarter of its brightness at 1; slice i of n at (i + 1) / n.
    const qreal h = kSeriesColor.hsvHueF(), s = kSeriesColor.hsvSaturationF();
    const QColor light = QColor::fromHsvF(float(h), 0, 1), dark = QColor::fromHsvF(float(h), float(s), 0.25f);
    const qreal at = qreal(i + 1) / count;
    if (at == 0.5) return kSeriesColor;
    if (at == 1) return dark;
    return at < 0.5 ? between(light, kSeriesColor, at / 0.5) : between(kSeriesColor, dark, (at - 0.5) / 0.5);
}

void PieChart::setSlices(const QVector<QPair<QString, double>>& slices)
{
    const int n = int(slices.size());
    m_slices.clear();
    m_slices.reserve(n);
    m_starts.resize(n);
    m_ends.resize(n);
    double sum = 0;
    for (const auto& s : slices) sum += std::max(0.0, s.second);
    const bool many = n > kAllLabelled;
    double at = 0;
    for (int i = 0; i < n; ++i) {
        const double v = slices[i].second;
        Slice s;
        s.label = slices[i].first;
        s.value = v;
        s.color = sliceColor(i, n);
        s.labelled = !many || (sum > 0 && v / sum >= kLabelShare);
        m_slices.append(s);
        m_starts[i] = at;
        if (sum > 0) at += 360 * std::max(0.0, v) / sum;
        m_ends[i] = i == n - 1 && sum > 0 ? 360 : at;
    }
    m_dirty = true;
    if (isVisible()) relayout();
    else m_pie->update();
}

QStringList PieChart::shownLabels() const
{
    QVector<int> order(m_labels.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return m_labelOf[a] < m_labelOf[b]; });
    QStringList out;
    for (int k : order) out << m_labels[k]->toPlainText();
    return out;
}

QRectF PieChart::pieRect() const { return m_pie->boundingRect().adjusted(1, 1, -1, -1); }

void PieChart::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    m_dirty = true;
    if (isVisible()) relayout();
}

void PieChart::showEvent(QShowEvent* e)
{
    QGraphicsView::showEvent(e);
    if (m_dirty) relayout();
}

void PieChart::relayout()
{
    m_dirty = false;
    const QRectF view(QPointF(0, 0), viewport()->size());
    scene()->setSceneRect(view);
    const QRectF card = view.adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin);
    QPainterPath rounded;
    rounded.addRoundedRect(card, kCardRadius, kCardRadius);
    m_card->setPath(rounded);

    // The title across the top, on two lines where one is too narrow for it.
    m_titleItem->setPlainText(m_title);
    m_titleItem->setTextWidth(-1);
    const qreal across = card.width() - 2 * kMargin;
    if (m_titleItem->boundingRect().width() > across && across > 0) {
        QTextOption centred = m_titleItem->document()->defaultTextOption();
        centred.setAlignment(Qt::AlignHCenter);
        m_titleItem->document()->setDefaultTextOption(centred);
        m_titleItem->setTextWidth(across);
    }
    const QRectF title = m_titleItem->boundingRect();
    m_titleItem->setPos(card.center().x() - title.width() / 2, card.top() + kMargin);
    const QRectF plot(card.left() + kMargin, card.top() + title.height() + 2 * kMargin, across,
                      card.height() - title.height() - 3 * kMargin);

    // The pie as large as leaves room beside it for the widest label; where that leaves too small a
    // pie, the labels are set on more lines beside a pie of the least size.
    const QFontMetricsF fm(font());
    qreal widest = 0;
    for (const Slice& s : m_slices)
        if (s.labelled) widest = std::max(widest, fm.horizontalAdvance(s.label));
    const QPointF centre = plot.center();
    const qreal least = std::max<qreal>(40, std::min(plot.width(), plot.height()) / 10);
    qreal radius = widest > 0 ? std::min(plot.height() / 2 - kBend, plot.width() / 2 - kColumn - widest - 1)
                              : std::min(plot.width(), plot.height()) / 2 * 0.9;
    radius = std::max(radius, least);
    const qreal labelWidth = std::max<qreal>(fm.averageCharWidth() * 4, plot.width() / 2 - kColumn - radius - 1);
    m_pie->place(centre, std::max<qreal>(0, radius));
    layOutLabels(plot, centre, radius, labelWidth);
}

void PieChart::layOutLabels(const QRectF& plot, const QPointF& centre, qreal radius, qreal labelWidth)
{
    qDeleteAll(m_labels);
    m_labels.clear();
    m_labelOf.clear();
    QPainterPath arms;
    struct Placed {
        int slice;
        qreal mid;
        QGraphicsTextItem* item;
        qreal height;
        qreal want; // the middle of the label, across from the bend of its line
        qreal top = 0;
    };
    QVector<Placed> sides[2]; // right of the pie, left of it
    for (int i = 0; i < m_slices.size(); ++i) {
        if (!m_slices[i].labelled) continue;
        const qreal mid = (m_starts[i] + m_ends[i]) / 2;
        auto* t = textItem(scene(), m_slices[i].label, font());
        if (t->boundingRect().width() > labelWidth) t->setTextWidth(labelWidth);
        const int side = mid <= 180 ? 0 : 1;
        if (side == 1) {
            QTextOption right = t->document()->defaultTextOption();
            right.setAlignment(Qt::AlignRight);
            t->document()->setDefaultTextOption(right);
        }
        sides[side].append({i, mid, t, t->boundingRect().height(), onCircle(centre, radius + kBend, mid).y()});
    }
    for (int side = 0; side < 2; ++side) {
        QVector<Placed>& ls = sides[side];
        // Where the labels of a side cannot all stand one above the other, those of its smallest
        // slices give way.
        const auto needed = [&] {
            qreal h = 0;
            for (const Placed& p : ls) h += p.height + kLabelGap;
            return h - kLabelGap;
        };
        while (!ls.isEmpty() && needed() > plot.height()) {
            const auto smallest = std::min_element(ls.begin(), ls.end(), [&](const Placed& a, const Placed& b) {
                return m_slices[a.slice].value < m_slices[b.slice].value;
            });
            delete smallest->item;
            ls.erase(smallest);
        }
        std::sort(ls.begin(), ls.end(), [](const Placed& a, const Placed& b) { return a.want < b.want; });
        // Each as near its slice as the ones above let it stand, then pushed up from the bottom.
        qreal below = plot.top();
        for (Placed& p : ls) {
            p.top = std::max(p.want - p.height / 2, below);
            below = p.top + p.height + kLabelGap;
        }
        qreal above = plot.bottom();
        for (int k = int(ls.size()) - 1; k >= 0; --k) {
            ls[k].top = std::min(ls[k].top, above - ls[k].height);
            above = ls[k].top - kLabelGap;
        }
        for (const Placed& p : ls) {
            const qreal width = p.item->boundingRect().width();
            const qreal column = side == 0 ? centre.x() + radius + kColumn : centre.x() - radius - kColumn;
            p.item->setPos(side == 0 ? column : column - width, p.top);
            const QPointF rim = onCircle(centre, radius, p.mid), bend = onCircle(centre, radius + kBend, p.mid);
            arms.moveTo(rim);
            arms.lineTo(bend);
            arms.lineTo(column + (side == 0 ? -3 : 3), p.top + p.height / 2);
            m_labels.append(p.item);
            m_labelOf.append(p.slice);
        }
    }
    m_arms->setPath(arms);
}

} // namespace korva::desk
