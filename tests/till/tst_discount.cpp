// The discount dialog on the sale screen: a line's new price, or a new total for the order.
#include "Discount.h"
#include "Rights.h"
#include "TillTestSupport.h"
#include "UnitMain.h"
#include "UnitZk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace korva;
using korva::test::pressOnSaleScreen;
using korva::test::ScriptedPrompter;
using korva::test::Store;

// Drives the discount dialog opened by F2 on the sale screen, either for the selected line or for
// the whole order, and checks the percentage text shown in the discount cell.
class TestDiscount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One operator for every test in this class.
    void initTestCase() { CzyName = "Admin"; }

    // Worked rows: a line at 10 repriced to 8 shows 80.00 and amount 8; three at 9.5 give 28.5.
    // For a member line the member price 9 is the one replaced, so typing 6 shows 66.67. Without a
    // line the new total sets Zje and the label but leaves Ysje and the cells alone. Half cents:
    // 1.675 times 3 is 5.025, charged as 5.03, while Ysje keeps 5.025.
    void discount_data()
    {
        QTest::addColumn<QString>("member");    // MberID on the screen
        QTest::addColumn<int>("booldz");        // -1: goods not in sp
        QTest::addColumn<double>("dj");
        QTest::addColumn<double>("sl");
        QTest::addColumn<double>("hyj");
        QTest::addColumn<double>("je");
        QTest::addColumn<bool>("selectLine");
        QTest::addColumn<QString>("preset");    // editSpJe, or editConJe without a selected line
        QTest::addColumn<QString>("typed");     // empty: confirm the preset unchanged
        QTest::addColumn<QString>("message");   // empty: applied and closed
        QTest::addColumn<QString>("cells");     // dj|hyj|zk|je after
        QTest::addColumn<double>("zje");
        QTest::addColumn<QString>("lblZje");
        QTest::addColumn<double>("ysje");

        QTest::newRow("line price") << "" << 1 << 10.0 << 1.0 << 0.0 << 10.0 << true << "10" << "8" << ""
                                    << "8|0|80.00|8" << 8.0 << "8.00元" << 8.0;
        QTest::newRow("line of three") << "" << 1 << 10.0 << 3.0 << 0.0 << 30.0 << true << "10" << "9.5" << ""
                                       << "9.5|0|95.00|28.5" << 28.5 << "28.50元" << 28.5;
        QTest::newRow("unchanged changes nothing") << "" << 1 << 10.0 << 3.0 << 0.0 << 30.0 << true << "10" << ""
                                                   << "" << "10|0|100|30" << 30.0 << "30.00元" << 30.0;
        QTest::newRow("member line") << "8001" << 1 << 10.0 << 1.0 << 9.0 << 9.0 << true << "9" << "6" << ""
                                     << "10|6|66.67|6" << 6.0 << "6.00元" << 6.0;
        // The line has no member price (0) though its amount is 9, so the preset is "0"; typing 9
        // sets the member price, and the cell shows "0" because the replaced price was 0.
        QTest::newRow("member priced by discount") << "8001" << 1 << 10.0 << 1.0 << 0.0 << 9.0 << true << "0"
                                                   << "9" << "" << "10|9|0|9" << 9.0 << "9.00元" << 9.0;
        QTest::newRow("member by discount unchanged") << "8001" << 1 << 10.0 << 1.0 << 0.0 << 9.0 << true << "0"
                                                      << "" << "" << "10|0|100|9" << 9.0 << "9.00元" << 9.0;
        // No sp row exists, so the line may still be repriced.
        QTest::newRow("goods gone from sp") << "" << -1 << 5.0 << 2.0 << 0.0 << 10.0 << true << "5" << "4" << ""
                                            << "4|0|80.00|8" << 8.0 << "8.00元" << 8.0;
        QTest::newRow("not allowed") << "" << 0 << 10.0 << 1.0 << 0.0 << 10.0 << true << "10" << "8"
                                     << "指定的商品不允许修改折扣！" << "10|0|100|10" << 10.0 << "10.00元" << 10.0;
        QTest::newRow("not a number") << "" << 1 << 10.0 << 1.0 << 0.0 << 10.0 << true << "10" << "8元"
                                      << "请输入数值！" << "10|0|100|10" << 10.0 << "10.00元" << 10.0;
        QTest::newRow("whole order") << "" << 0 << 19.1 << 3.0 << 0.0 << 57.3 << false << "57.3" << "55" << ""
                                     << "19.1|0|100|57.3" << 55.0 << "55元" << 57.3;
        // The amount charged is whole cents, half up on the decimal value.
        QTest::newRow("line price giving half a cent") << "" << 1 << 10.0 << 3.0 << 0.0 << 30.0 << true << "10"
                                                       << "1.675" << "" << "1.675|0|16.75|5.025" << 5.03 << "5.03元"
                                                       << 5.025;
        QTest::newRow("whole order to half a cent") << "" << 0 << 19.1 << 3.0 << 0.0 << 57.3 << false << "57.3"
                                                    << "55.555" << "" << "19.1|0|100|57.3" << 55.56 << "55.56元" << 57.3;
        QTest::newRow("whole order not a number") << "" << 0 << 10.0 << 1.0 << 0.0 << 10.0 << false << "10" << "abc"
                                                  << "请输入数值！" << "10|0|100|10" << 10.0 << "10.00元" << 10.0;
    }
    // Builds the sale line by hand, recomputes the totals and optionally selects it; the queued
    // lambda checks the dialog, types and confirms, and the outer code then compares the line and
    // the totals.
    void discount()
    {
        QFETCH(QString, member);
        QFETCH(int, booldz);
        QFETCH(double, dj);
        QFETCH(double, sl);
        QFETCH(double, hyj);
        QFETCH(double, je);
        QFETCH(bool, selectLine);
        QFETCH(QString, preset);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, cells);
        QFETCH(double, zje);
        QFETCH(QString, lblZje);
        QFETCH(double, ysje);

        Store s;
        // booldz -1 inserts no sp row; 0 and 1 store the flag that decides whether the line may be
        // repriced.
        if (booldz >= 0)
            s.exec("INSERT INTO sp (id, spmc, sj, booldz) VALUES ('6901', '可乐', :sj, :dz)",
                   {{":sj", dj}, {":dz", booldz}});
        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.MberID = member;
        SaleLine l;
        l.spid = "6901";
        l.spmc = "可乐";
        l.dj = dj;
        l.sl = sl;
        l.hyj = hyj;
        l.je = je;
        w.sale->append(l);
        // Must follow append, so Zje, Ysje and the label hold the line's amount before the dialog
        // reads its preset.
        w.JisuanZje();
        if (selectLine) w.selectRow(0);

        bool stayedOpen = false;
        QString shownPreset, lblSp;
        bool spEnabled = true;
        prompts.dialogs << [&](QDialog* d) {
            auto* z = qobject_cast<TfrmZk*>(d);
            QCOMPARE(z->windowTitle(), QString("修改折扣"));
            QLineEdit* box = selectLine ? z->editSpJe : z->editConJe;
            QCOMPARE(z->rdoSp->isChecked(), selectLine);
            QCOMPARE(z->rdoCon->isChecked(), !selectLine);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
            shownPreset = box->text();
            // The whole preset is selected, so typing replaces it.
            QCOMPARE(box->selectedText(), box->text());
            lblSp = z->lblSp->text();
            spEnabled = z->editSpJe->isEnabled() && z->rdoSp->isEnabled();
            if (!selectLine) QTest::keyClick(box, Qt::Key_F4); // no line: stays on the whole order
            QCOMPARE(z->rdoCon->isChecked(), !selectLine);
            if (!typed.isEmpty()) {
                box->clear();
                box->insert(typed);
            }
            QTest::keyClick(box, Qt::Key_Return);
            // The dialog stays open only after a refusal; Esc then closes it so the F2 press can
            // return.
            stayedOpen = z->isVisible();
            if (stayedOpen) QTest::keyClick(box, Qt::Key_Escape);
        };
        pressOnSaleScreen(w, Qt::Key_F2);
        QCOMPARE(prompts.dialogTitles, QStringList{"修改折扣"});
        QCOMPARE(shownPreset, preset);
        // Without a selection the label reads "no selection" and the line controls are disabled.
        QCOMPARE(lblSp, selectLine ? QString("商品编号：6901  商品名称：可乐  数量：%1").arg(sl) : QString("选中商品：无"));
        QCOMPARE(spEnabled, selectLine);
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(stayedOpen, !message.isEmpty());
        const SaleLine& after = w.sale->line(0);
        QCOMPARE(QStringList({after.cell(SaleListModel::ColPrice), after.cell(SaleListModel::ColMemberPrice),
                              after.cell(SaleListModel::ColDiscount), after.cell(SaleListModel::ColAmount)})
                     .join('|'),
                 cells);
        QCOMPARE(w.Zje, zje);
        QCOMPARE(w.lblZje->text(), lblZje);
        QCOMPARE(w.Ysje, ysje);
    }

    // The cell text is price divided by the replaced price, times 100, with two decimals: 8 over
    // 10 gives 80.00, 1 over 3 gives 33.33, and a replaced price of 0 gives "0" rather than a
    // percentage.
    void discountCellText_data()
    {
        QTest::addColumn<double>("replaced");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("80") << 10.0 << 8.0 << "80.00";
        QTest::newRow("above") << 10.0 << 12.5 << "125.00";
        QTest::newRow("third") << 3.0 << 1.0 << "33.33";
        QTest::newRow("negative") << 10.0 << -1.0 << "-10.00";
        QTest::newRow("replaced 0") << 0.0 << 9.0 << "0";
    }
    void discountCellText()
    {
        QFETCH(double, replaced);
        QFETCH(double, price);
        QFETCH(QString, text);
        QCOMPARE(korva::discountCellText(replaced, price), text);
    }

    // On an empty order the dialog presets 0; the typed total holds only until the list changes,
    // after which JisuanZje goes back to the sum of the lines.
    void wholeOrderDiscountLastsUntilTheListChanges()
    {
        Store s;
        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        prompts.dialogs << [&](QDialog* d) {
            auto* z = qobject_cast<TfrmZk*>(d);
            QCOMPARE(z->editConJe->text(), QString("0"));
            z->editConJe->setText("12");
            QTest::keyClick(z->editConJe, Qt::Key_Return);
        };
        // Called directly rather than through F2.
        w.btnXgzkClick();
        QCOMPARE(w.lblZje->text(), QString("12元")); // an empty order shows the amount typed
        QCOMPARE(w.Zje, 12.0);
        SaleLine l;
        l.spid = "1";
        l.je = 3;
        w.sale->append(l);
        w.JisuanZje();
        QCOMPARE(w.Zje, 3.0);
    }
};

QTEST_MAIN(TestDiscount)
#include "tst_discount.moc"
