#pragma once
// A pie chart drawn by the window itself: a title, one slice per value clockwise from twelve o'clock,
// and the label of a slice outside the pie beside it, joined to it by a line. Thousands of slices draw
// in a moment (a chart that keeps an object per slice takes seconds to build and to take down).
// The slices take the colours that the chart library gives a pie of its first series, and a pie of
// many slices labels only those large enough to show, as the charts of the back office did.
#include <QColor>
#include <QGraphicsView>
#include <QString>
#include <QVector>

class QGraphicsPathItem;
class QGraphicsTextItem;

namespace korva::desk {

class PieChart : public QGraphicsView {
    Q_OBJECT
public:
    struct Slice {
        QString label;
        double value = 0;
        QColor color;
        bool labelled = false; // carries its label on the pie
    };

    // A pie of more slices than this labels only the slices of at least kLabelShare of the whole.
    static constexpr int kAllLabelled = 24;
    static constexpr double kLabelShare = 0.015;

    explicit PieChart(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The slices in order, each with its value and label; colours and labels follow from their count.
    void setSlices(const QVector<QPair<QString, double>>& slices);
    const QVector<Slice>& slices() const { return m_slices; }
    // The colour of slice `i` of a pie of `count` slices: from near white through the first series'
    // colour to its dark shade.
    static QColor sliceColor(int i, int count);

    // The labels standing on the pie now, in the order of their slices (a label that could not stand
    // apart from the others is left out); empty until the chart is first shown.
    QStringList shownLabels() const;
    // Where the pie stands in the view (the square around its circle).
    QRectF pieRect() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class PieItem;

    void relayout();
    void layOutLabels(const QRectF& plot, const QPointF& centre, qreal radius, qreal labelWidth);

    QString m_title;
    QVector<Slice> m_slices;
    QVector<double> m_starts; // each slice's start and end, in degrees clockwise from twelve o'clock
    QVector<double> m_ends;
    bool m_dirty = true;
    QGraphicsPathItem* m_card = nullptr;
    QGraphicsTextItem* m_titleItem = nullptr;
    PieItem* m_pie = nullptr;
    QGraphicsPathItem* m_arms = nullptr;
    QVector<QGraphicsTextItem*> m_labels;
    QVector<int> m_labelOf; // the slice of each label item
};

} // namespace korva::desk
