// The readability checker itself: what it must catch and what it must let pass, on small windows
// painted on purpose.
#include "Readability.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using korva::test::unreadableTexts;

namespace {

// A black window holding one widget, styled by `sheet`.
struct Black {
    // A black window with white window text and auto-filled background, so any widget without its
    // own background sits on black.
    QWidget w;
    QVBoxLayout* lay;
    Black()
    {
        w.setObjectName("win");
        QPalette p = w.palette();
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::WindowText, Qt::white);
        w.setPalette(p);
        w.setAutoFillBackground(true);
        // The layout is owned by w and is deleted with it.
        lay = new QVBoxLayout(&w);
        w.resize(300, 120);
    }
};

// A white scene drawn at the top left of a view named "cht" on a black window, as a chart is.
struct Drawn {
    // The window is widened to 560 to hold a view of the 500-wide scene.
    Black b;
    QGraphicsScene* scene;
    Drawn()
    {
        b.w.resize(560, 160);
        // The scene rectangle is fixed at 500 by 120 and parented to the window, so it is deleted
        // with the window.
        scene = new QGraphicsScene(0, 0, 500, 120, &b.w);
        scene->setBackgroundBrush(Qt::white);
        auto* v = new QGraphicsView(scene, &b.w);
        v->setObjectName("cht");
        // No scroll bars and top-left alignment make scene coordinates match the view's pixels, so
        // a text past the visible width counts as out of view.
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        b.lay->addWidget(v);
    }
    // Adds a text item with a pixel-sized font, colour and position, and returns it so callers can
    // rotate it.
    QGraphicsTextItem* text(const QString& text, int pixels, const QColor& colour, QPointF at)
    {
        QFont f;
        f.setPixelSize(pixels);
        QGraphicsTextItem* t = scene->addText(text, f);
        t->setDefaultTextColor(colour);
        t->setPos(at);
        return t;
    }
};

} // namespace

class TestReadCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void label_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("fault");
        // Faults read "objectName: text (reason)". Red on black passes, while #202020 on black and
        // white on white fail, so the required contrast lies between those pairs.
        QTest::newRow("white on black") << "color: white;" << "";
        QTest::newRow("red on black") << "color: red;" << "";
        QTest::newRow("black on black") << "color: black;" << "lbl: 会员价 (text does not stand out)";
        QTest::newRow("dark grey on black") << "color: #202020;" << "lbl: 会员价 (text does not stand out)";
        QTest::newRow("black on white") << "color: black; background: white;" << "";
        QTest::newRow("white on white") << "color: white; background: white;" << "lbl: 会员价 (text does not stand out)";
    }
    void label()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, fault);
        Black b;
        auto* l = new QLabel(QStringLiteral("会员价"), &b.w);
        l->setObjectName("lbl");
        l->setStyleSheet(sheet);
        b.lay->addWidget(l);
        QCOMPARE(unreadableTexts(&b.w), fault.isEmpty() ? QStringList() : QStringList{fault});
        QVERIFY(!b.w.isVisible()); // a window shown only to look at it is hidden again
    }

    void cutOffAndHidden()
    {
        Black b;
        auto* narrow = new QLabel(QStringLiteral("打印份数(F8)："), &b.w);
        narrow->setObjectName("narrow");
        narrow->setStyleSheet("color: white;");
        narrow->setFixedWidth(30);
        // This dash rule is just as narrow as narrow, and the hidden black label is invisible, but
        // neither appears in the expected list.
        auto* rule = new QLabel(QStringLiteral("------------------------------------------------------------"), &b.w);
        rule->setStyleSheet("color: white;");
        rule->setFixedWidth(30);
        auto* hidden = new QLabel(QStringLiteral("看不见"), &b.w);
        hidden->setStyleSheet("color: black;");
        hidden->hide();
        auto* button = new QPushButton(QStringLiteral("确定(ENTER)"), &b.w);
        button->setObjectName("btn");
        // Black text on a black button fails even though the white border is visible: only the
        // text counts.
        button->setStyleSheet("QPushButton { background: black; color: black; border: 1px solid white; }");
        for (QWidget* x : {static_cast<QWidget*>(narrow), static_cast<QWidget*>(rule), static_cast<QWidget*>(button)})
            b.lay->addWidget(x);
        QCOMPARE(unreadableTexts(&b.w),
                 (QStringList{"narrow: 打印份数(F8)： (text cut off)", "btn: 确定(ENTER) (text does not stand out)"}));
    }

    // A label under an opaque sibling (a child window in front of another, say) is that sibling's
    // business; the part that shows still counts.
    void coveredBySibling()
    {
        Black b;
        b.w.setLayout(nullptr);
        // With the layout gone, setGeometry places the children by hand and nothing moves them.
        delete b.lay;
        auto* under = new QLabel(QStringLiteral("看不见的字"), &b.w);
        under->setObjectName("under");
        under->setStyleSheet("color: black;");
        under->setGeometry(10, 10, 200, 30);
        auto* cover = new QWidget(&b.w); // a black panel in front
        cover->setAutoFillBackground(true);
        // The cover spans the whole label, so nothing of it shows and nothing is reported.
        cover->setGeometry(0, 0, 300, 60);
        QCOMPARE(unreadableTexts(&b.w), QStringList());
        // The label spans y 10 to 40 and the cover now spans 0 to 20, so 20 pixels of
        // black-on-black text show and are reported.
        cover->setGeometry(0, 0, 300, 20); // half of it shows
        QCOMPARE(unreadableTexts(&b.w), QStringList{"under: 看不见的字 (text does not stand out)"});
    }

    void tickBoxes_data()
    {
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("shows");
        // Ticked indicators are always white. A box shows unticked only with a border or a light
        // background, so both borderless black rows fail, ticked or not, with the "unticked"
        // reason.
        QTest::newRow("bordered, unticked") << "border: 1px solid white; background: black;" << false << true;
        QTest::newRow("white box, ticked") << "border: none; background: white;" << true << true;
        QTest::newRow("no box, unticked") << "border: none; background: black;" << false << false;
        QTest::newRow("no box, ticked") << "border: none; background: black;" << true << false;
    }
    void tickBoxes()
    {
        QFETCH(QString, indicator);
        QFETCH(bool, ticked);
        QFETCH(bool, shows);
        Black b;
        auto* c = new QCheckBox(QStringLiteral("启用小票打印(F6)"), &b.w);
        c->setObjectName("chk");
        c->setStyleSheet("QCheckBox { color: white; } QCheckBox::indicator { width: 13px; height: 13px; " + indicator
                         + "} QCheckBox::indicator:checked { background: white; }");
        c->setChecked(ticked);
        int toggles = 0;
        // Counting toggled signals shows that the inspection emits none, not merely that the final
        // state matches.
        connect(c, &QCheckBox::toggled, [&] { ++toggles; });
        b.lay->addWidget(c);
        const QStringList bad = unreadableTexts(&b.w);
        QCOMPARE(bad, shows ? QStringList() : QStringList{"chk: 启用小票打印(F6) (tick box not visible unticked)"});
        QCOMPARE(c->isChecked(), ticked); // looked at without a trace
        QCOMPARE(toggles, 0);
    }

    void listTicks()
    {
        Black b;
        auto* v = new QTreeWidget(&b.w);
        v->setObjectName("lst");
        v->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("商品名称")});
        v->setStyleSheet("QTreeWidget { background: black; color: white; } QTreeWidget::indicator { border: none; "
                         "background: black; } QTreeWidget::indicator:checked { background: white; }"
                         "QHeaderView::section { background: #222; color: white; }");
        for (int i = 1; i <= 2; ++i) {
            auto* it = new QTreeWidgetItem(v, {QString::number(i), QStringLiteral("可乐")});
            // Row 1 is ticked and shows white. Row 2 is unticked, black on black and borderless,
            // so only that row is expected to be reported.
            it->setCheckState(0, i == 1 ? Qt::Checked : Qt::Unchecked);
        }
        b.lay->addWidget(v);
        QCOMPARE(unreadableTexts(&b.w), QStringList{"lst: line 2 2 (tick box not visible)"});
    }

    // A cell too narrow for its text shows it cut with "…".
    void listCells_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("wide enough") << 200 << QStringList();
        QTest::newRow("too narrow") << 90 << QStringList{"lst: 6901234500158 (list cell cut off)",
                                                           "lst: 2025-03-10 21:30:45 (list cell cut off)"};
    }
    void listCells()
    {
        QFETCH(int, width);
        QFETCH(QStringList, faults);
        Black b;
        // A 500-wide window gives the list room for two columns of either width.
        b.w.resize(500, 160);
        auto* v = new QTreeWidget(&b.w);
        v->setObjectName("lst");
        v->setRootIsDecorated(false);
        v->setHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("日期时间"), QString()});
        v->setStyleSheet("QTreeWidget { background: black; color: white; } QHeaderView::section { background: #222; color: white; }");
        new QTreeWidgetItem(v, {QStringLiteral("6901234500158"), QStringLiteral("2025-03-10 21:30:45")});
        // Both columns get the same width. At 200 both texts fit, and at 90 each is cut with "…"
        // and reported by its full text.
        v->header()->resizeSection(0, width);
        v->header()->resizeSection(1, width);
        b.lay->addWidget(v);
        QCOMPARE(unreadableTexts(&b.w), faults);
    }

    // A chart's own texts are items of a drawn scene: they must be of a real size, whole and in view,
    // and stand out from the ground.
    void sceneTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("fault");
        const QString title = QStringLiteral("从 2025-01-01 到 2025-03-10 的统计（单位：元）");
        // A 17-pixel dark grey title on the white scene reads. A 1-pixel one is too small, and
        // white on white does not stand out.
        QTest::newRow("readable") << title << 17 << QColor(0x40, 0x40, 0x44) << QPointF(10, 10) << "";
        QTest::newRow("a point in size") << title << 1 << QColor(0x40, 0x40, 0x44) << QPointF(10, 10)
                                         << "cht: " + title + " (chart text too small)";
        QTest::newRow("white on white") << title << 17 << QColor(Qt::white) << QPointF(10, 10)
                                        << "cht: " + title + " (chart text does not stand out)";
        // The text already ends in dots, and a label cut down to dots counts as cut off.
        QTest::newRow("cut by the chart") << "[6901234500158|农夫山泉饮..." << 14 << QColor(Qt::black) << QPointF(10, 10)
                                          << "cht: [6901234500158|农夫山泉饮... (chart text cut off)";
        // Starting at x 300, the long title runs past the right edge of the view.
        QTest::newRow("out of view") << title << 17 << QColor(Qt::black) << QPointF(300, 10)
                                     << "cht: " + title + " (chart text cut off)";
    }
    void sceneTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(QColor, colour);
        QFETCH(QPointF, at);
        QFETCH(QString, fault);
        Drawn d;
        d.text(text, pixels, colour, at);
        QCOMPARE(unreadableTexts(&d.b.w), fault.isEmpty() ? QStringList() : QStringList{fault});
    }

    // Labels under crowded bars: side by side or turned, each must stand clear of the others; a
    // label cut down to its dots (turned, a "⋮") is no label.
    void sceneTextsApart_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QPointF>>("at");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QStringList>("faults");
        const QStringList dates{"2023-01-01", "2023-01-02"};
        // Upright dates placed 140 apart stand clear, while 50 apart is less than one date's
        // width, so both are reported.
        QTest::newRow("side by side") << dates << QList<QPointF>{{10, 40}, {150, 40}} << 0 << QStringList{};
        QTest::newRow("run into one another")
            << dates << QList<QPointF>{{10, 40}, {60, 40}} << 0
            << QStringList{"cht: 2023-01-01 (chart texts overlap)", "cht: 2023-01-02 (chart texts overlap)"};
        // Turned by -90, a date is about one line high across, so 25 apart is clear and 8 apart
        // overlaps.
        QTest::newRow("turned, apart") << dates << QList<QPointF>{{20, 110}, {45, 110}} << -90 << QStringList{};
        QTest::newRow("turned, on one another")
            << dates << QList<QPointF>{{20, 110}, {28, 110}} << -90
            << QStringList{"cht: 2023-01-01 (chart texts overlap)", "cht: 2023-01-02 (chart texts overlap)"};
        QTest::newRow("turned down to its dots") << QStringList{"...", "..."} << QList<QPointF>{{20, 110}, {45, 110}} << -90
                                                 << QStringList{"cht: ... (chart text cut off)"};
    }
    void sceneTextsApart()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<QPointF>, at);
        QFETCH(int, angle);
        QFETCH(QStringList, faults);
        Drawn d;
        // Every label is 14 pixels and black, so only placement and rotation differ between rows.
        for (int i = 0; i < texts.size(); ++i) d.text(texts[i], 14, Qt::black, at[i])->setRotation(angle);
        QStringList found = unreadableTexts(&d.b.w);
        // Sorting makes the comparison independent of the order in which the checker reports
        // faults.
        found.sort();
        QCOMPARE(found, faults);
    }
};

QTEST_MAIN(TestReadCheck)
#include "tst_readcheck.moc"
