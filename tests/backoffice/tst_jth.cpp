// Purchases and returns to suppliers: the dialog's save and average price on a real store, the
// record tab's search, deletions and export.
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/stock/StockLogic.h"
#include "backoffice/stock/StockPages.h"
#include "backoffice/stock/UnitJth.h"

#include "DateBox.h"
#include "KeyDriving.h"
#include "Numbers.h"
#include "Rights.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace korva;
using namespace korva::desk;
using korva::test::ScriptedPrompter;
using korva::test::Store;

namespace {

// Inserts one goods row with a fixed name, sale price 3.5, spec 500ml, article number H-1 and note
// 冷藏, so only stock kc, sold sc and purchase price jj vary per case; the save checks read these
// fixed texts back from the labels and the saved record.
void goods(const Store& s, const QString& id, double kc, double sc, double jj)
{
    s.exec("INSERT INTO sp (id, spmc, sj, kc, sc, jj, guige, huohao, ps) "
           "VALUES (:id, '可乐', 3.5, :kc, :sc, :jj, '500ml', 'H-1', '冷藏')",
           {{":id", id}, {":kc", kc}, {":sc", sc}, {":jj", jj}});
}

// Reads the first value of a one-value query as a double, as in the stock and price checks on the
// single G1 row.
double num(const Store& s, const QString& sql) { return s.value(sql).toDouble(); }

// A record stamped at `when`.
void record(const Store& s, const QString& when, bool purchase = true, const QString& czy = "Admin",
            const QString& ghs = "", const QString& spmc = "可乐", const QString& huohao = "H-1", const QString& jhpc = "")
{
    // Every record points at goods G1 with price 2 and quantity 1. xz is 1 for a purchase and 0
    // for a return, which the list shows as 退货. The article number defaults to H-1 and the batch
    // to empty, so search cases change only the field they filter on.
    s.exec("INSERT INTO jthjl (jhpc, ghs, spid, spmc, huohao, jj, xz, sl, createtime, czy) "
           "VALUES (:pc, :ghs, 'G1', :spmc, :hh, 2, :xz, 1, :t, :czy)",
           {{":pc", jhpc}, {":ghs", ghs}, {":spmc", spmc}, {":hh", huohao}, {":xz", purchase ? 1 : 0}, {":t", when},
            {":czy", czy}});
}

// Collects column c of every listed row in model order, so the search checks compare both which
// rows are found and their newest-first order.
QStringList column(const ListModel* m, int c)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->text(r, c);
    return out;
}

// Three records listed on the page, shown as a window of its own, the first one selected.
void showThreeRecords(const Store& s, JthPage& page)
{
    // Stamps 2024-03-01, -02 and -03 at 10:00; the single-digit arg only builds valid dates for d
    // up to 9.
    for (int d = 1; d <= 3; ++d) record(s, QStringLiteral("2024-03-0%1 10:00:00").arg(d));
    page.resize(1000, 500);
    page.show();
    page.dtStart->setDate(QDate(2024, 3, 1));
    page.dtEnd->setDate(QDate(2024, 3, 31));
    // Searches by calling the handler directly, so the three rows are listed before any key is
    // pressed. Selecting row 0 then gives the delete-selected button a target.
    page.btnFindJthClick();
    QCOMPARE(page.jthModel->rowCount(), 3);
    page.lvwJth->setCurrentIndex(page.jthModel->index(0, 0));
}

} // namespace

// Each test builds its own Store. Most also build a ScriptedPrompter, whose lastText, texts and
// shown are read for the messages shown, and whose answers and dialogs scripts are filled before a
// question or dialog appears.
class TestJth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The global operator name is stamped on every saved record, so the save checks expect Admin;
    // openRefusals switches it and sets it back.
    void initTestCase() { CzyName = "Admin"; }

    // The dialog's save, as typed by the operator: stock and price of the goods, the record.
    void save_data()
    {
        // kc is the stock before the save. sl and jj are the texts typed into the quantity and
        // price boxes. kcAfter and jjAfter are the goods' stock and price afterwards, and recordJj
        // is the price written on the record.
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<double>("kc");
        QTest::addColumn<QString>("sl");
        QTest::addColumn<QString>("jj");
        QTest::addColumn<bool>("vanish");   // goods deleted while the dialog is open
        QTest::addColumn<QString>("shown");  // message, empty when it saves
        QTest::addColumn<double>("kcAfter");
        QTest::addColumn<double>("jjAfter"); // goods' purchase price
        QTest::addColumn<int>("records");
        QTest::addColumn<double>("recordJj");

        // Purchase: stock 10 + 5 = 15, and the goods' price becomes the typed 6. A purchase adds
        // even a negative quantity with no floor, so 3 - 5 leaves -2.
        QTest::newRow("purchase") << true << 10.0 << "5" << "6" << false << "" << 15.0 << 6.0 << 1 << 6.0;
        QTest::newRow("purchase on negative stock") << true << -2.0 << "5" << "4" << false << "" << 3.0 << 4.0 << 1 << 4.0;
        QTest::newRow("purchase of 0") << true << 3.0 << "0" << "2.5" << false << "" << 3.0 << 2.5 << 1 << 2.5;
        QTest::newRow("negative purchase, no floor") << true << 3.0 << "-5" << "4" << false << "" << -2.0 << 4.0 << 1 << 4.0;
        QTest::newRow("texts trimmed") << true << 1.0 << " 2 " << " 7.25 " << false << "" << 3.0 << 7.25 << 1 << 7.25;
        // Returns subtract the quantity and stop at 0. Here 3 - 5 = -2 becomes 0, 1 - (-2) = 3,
        // and -5 - (-2) = -3 becomes 0. The goods' price stays 1.5 and the record's price is 0,
        // whatever the price box holds, even "x".
        QTest::newRow("return under the floor") << false << 3.0 << "5" << "9" << false << "" << 0.0 << 1.5 << 1 << 0.0;
        QTest::newRow("return to exactly 0") << false << 3.0 << "3" << "" << false << "" << 0.0 << 1.5 << 1 << 0.0;
        QTest::newRow("return of a negative quantity") << false << 1.0 << "-2" << "x" << false << "" << 3.0 << 1.5 << 1 << 0.0;
        QTest::newRow("negative return on negative stock") << false << -5.0 << "-2" << "" << false << "" << 0.0 << 1.5 << 1
                                                           << 0.0;
        // Refused texts store nothing and leave stock 3 and price 1.5. An empty price is refused
        // for a purchase but accepted for a return.
        QTest::newRow("quantity no number") << true << 3.0 << "2x" << "4" << false << "请正确输入数量！" << 3.0 << 1.5 << 0
                                            << 0.0;
        QTest::newRow("price no number") << true << 3.0 << "2" << "" << false << "请正确输入进价！" << 3.0 << 1.5 << 0 << 0.0;
        // When the goods vanish, kcAfter and jjAfter of -1 are never read, because the goods
        // checks are skipped.
        QTest::newRow("vanished goods, purchase") << true << 3.0 << "2" << "4" << true
                                                  << "该商品已不存在，未保存任何记录！" << -1.0 << -1.0 << 0 << 0.0;
        QTest::newRow("vanished goods, return") << false << 3.0 << "2" << "" << true
                                                << "该商品已不存在，未保存任何记录！" << -1.0 << -1.0 << 0 << 0.0;
    }
    void save()
    {
        QFETCH(bool, purchase);
        QFETCH(double, kc);
        QFETCH(QString, sl);
        QFETCH(QString, jj);
        QFETCH(bool, vanish);
        QFETCH(QString, shown);
        QFETCH(double, kcAfter);
        QFETCH(double, jjAfter);
        QFETCH(int, records);
        QFETCH(double, recordJj);

        Store s;
        ScriptedPrompter p;
        goods(s, "G1", kc, 4, 1.5);
        // The doubled quote is the SQL literal for O'Brien. The combo then holds three entries,
        // and index 0 is 甲供货商, the supplier the record is expected to carry.
        s.exec("INSERT INTO ghs (ghsname) VALUES ('甲供货商'), ('O''Brien')");
        TfrmJth dlg;
        // The lookup by a lower-case key still finds the goods, and SpID holds the key as stored,
        // G1.
        dlg.setGoods("g1"); // the key ignores letter case
        QCOMPARE(dlg.SpID, QString("G1"));
        QCOMPARE(dlg.lblName->text(), QString("商品名称：可乐"));
        QCOMPARE(dlg.lblSj->text(), QString("商品售价：3.5元"));
        QCOMPARE(dlg.lblPs->text(), QString("备注信息：冷藏"));
        QCOMPARE(dlg.comGhs->count(), 3);
        QCOMPARE(dlg.comGhs->currentText(), QString());
        dlg.show();
        // A real click chooses a return, which disables the price box; a purchase leaves it
        // enabled.
        if (!purchase) QTest::mouseClick(dlg.rdoTh, Qt::LeftButton);
        QCOMPARE(dlg.editJj->isEnabled(), purchase);
        // The batch number holds a quote and is stored exactly as typed.
        QTest::keyClicks(dlg.editPcbh, "P'1");
        dlg.comGhs->setCurrentIndex(0);
        // The quantity is typed key by key. The price is set as text, which also fills the box
        // while a return keeps it disabled.
        QTest::keyClicks(dlg.editSl, sl);
        dlg.editJj->setText(jj);
        dlg.editPs->setText(QStringLiteral("第一批"));
        // Deleting the goods after the dialog has loaded them means the save must look them up
        // again before it writes.
        if (vanish) s.exec("DELETE FROM sp");
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);

        // The message shown must match the row's text, or be empty where the save goes through.
        QCOMPARE(p.lastText(), shown);
        // Only a save with no message accepts the dialog; a refused save leaves the result at
        // Rejected.
        QCOMPARE(dlg.result(), shown.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (!vanish) {
            QCOMPARE(num(s, "SELECT kc FROM sp WHERE id = 'G1'"), kcAfter);
            QCOMPARE(num(s, "SELECT jj FROM sp WHERE id = 'G1'"), jjAfter);
            // No save changes the sold amount, which stays at 4.
            QCOMPARE(num(s, "SELECT sc FROM sp WHERE id = 'G1'"), 4.0);
        }
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), records);
        if (records) {
            // Reads back every field the save wrote on the single record.
            QSqlQuery r = s.exec("SELECT jhpc, ghs, spid, spmc, guige, huohao, jj, xz, sl, czy, ps, createtime FROM jthjl");
            QVERIFY(r.next());
            QCOMPARE(r.value(0).toString(), QString("P'1"));
            QCOMPARE(r.value(1).toString(), QString("甲供货商"));
            QCOMPARE(r.value(2).toString(), QString("G1"));
            QCOMPARE(r.value(3).toString(), QString("可乐"));
            QCOMPARE(r.value(4).toString(), QString("500ml"));
            QCOMPARE(r.value(5).toString(), QString("H-1"));
            QCOMPARE(r.value(6).toDouble(), recordJj);
            QCOMPARE(r.value(7).toInt(), purchase ? 1 : 0);
            QCOMPARE(r.value(8).toDouble(), toDouble(sl).value());
            QCOMPARE(r.value(9).toString(), QString("Admin"));
            QCOMPARE(r.value(10).toString(), QString("第一批"));
            // The stamp's length is that of a full date and time such as 2024-03-05 10:11:12.
            QCOMPARE(r.value(11).toString().size(), 19);
        }
        // A refused input keeps the operator's texts, the focus on the box to mend.
        if (shown == "请正确输入数量！") QCOMPARE(dlg.editSl->text(), sl);
    }

    // jjAfter is the price box text after the average button. Example: stock 10 at 4 plus 10
    // bought at 6 gives (40 + 60) / 20 = 5.
    void average_data()
    {
        QTest::addColumn<double>("kc");
        QTest::addColumn<double>("sc");
        QTest::addColumn<QString>("sl");
        QTest::addColumn<QString>("jj");
        QTest::addColumn<bool>("vanish");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("jjAfter");

        QTest::newRow("stock 10 at 4, buy 10 at 6") << 10.0 << 0.0 << "10" << "6" << false << "" << "5";
        // Stock 5 plus sold 5 weigh as 10 units at the old price 4, so the result is again 5.
        QTest::newRow("sold counts as stock") << 5.0 << 5.0 << "10" << "6" << false << "" << "5";
        QTest::newRow("nothing in stock") << 0.0 << 0.0 << "3" << "7.5" << false << "" << "7.5";
        // (1 × 4 + 2 × 5) / 3 = 14/3, shown with 15 significant digits and not cut to cents.
        QTest::newRow("not rounded") << 1.0 << 0.0 << "2" << "5" << false << "" << "4.66666666666667";
        QTest::newRow("quantity 0, nothing in stock") << 0.0 << 0.0 << "0" << "6" << false << "" << "6";
        // A negative quantity proposes the typed price, and its text is rewritten as the number,
        // so 6.50 becomes 6.5.
        QTest::newRow("negative quantity as large as the stock") << 3.0 << 2.0 << "-5" << "6.50" << false << "" << "6.5";
        QTest::newRow("stock below 0 after a loss") << -10.0 << 0.0 << "5" << "30" << false << "" << "30";
        QTest::newRow("goods gone") << 10.0 << 0.0 << "10" << "6" << true
                                    << "该商品已不存在，无法计算平均进价！" << "6";
        // An empty quantity and a price with a unit sign are both refused, and the box keeps what
        // was typed.
        QTest::newRow("quantity no number") << 10.0 << 0.0 << "" << "6" << false << "请正确输入数量！" << "6";
        QTest::newRow("price no number") << 10.0 << 0.0 << "1" << "6元" << false << "请正确输入进价！" << "6元";
        // Numbers beyond a double give no average: the box keeps the typed price.
        QTest::newRow("huge price") << 10.0 << 0.0 << "10" << "1e308" << false << "数值过大，无法计算平均进价！"
                                    << "1e308";
        QTest::newRow("huge stock and quantity") << 1e308 << 0.0 << "1e308" << "6" << false
                                                 << "数值过大，无法计算平均进价！" << "6";
    }
    // The goods' own purchase price is 4 in every case.
    void average()
    {
        QFETCH(double, kc);
        QFETCH(double, sc);
        QFETCH(QString, sl);
        QFETCH(QString, jj);
        QFETCH(bool, vanish);
        QFETCH(QString, shown);
        QFETCH(QString, jjAfter);

        Store s;
        ScriptedPrompter p;
        goods(s, "G1", kc, sc, 4);
        TfrmJth dlg;
        dlg.setGoods("G1");
        dlg.show();
        dlg.editSl->setText(sl);
        dlg.editJj->setText(jj);
        if (vanish) s.exec("DELETE FROM sp");
        // The button must be usable before the click, even in the cases that end with a refusal.
        QVERIFY(dlg.btnPjJj->isEnabled());
        QTest::mouseClick(dlg.btnPjJj, Qt::LeftButton);
        QCOMPARE(p.lastText(), shown);
        QCOMPARE(dlg.editJj->text(), jjAfter);
        // Only a proposal: nothing stored.
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), 0);
        if (shown.isEmpty()) {
            QVERIFY(!dlg.btnPjJj->isEnabled()); // until the price text changes again
            // Typing one more character into the price box enables the button again.
            QTest::keyClicks(dlg.editJj, "1");
            QVERIFY(dlg.btnPjJj->isEnabled());
        }
    }

    // The proposal itself, on the goods row as stored: always between the goods' price and the
    // typed one; the typed one alone where stock and sold, or the quantity, are 0 or below.
    void averageProposal_data()
    {
        // q and p are the quantity and price typed for the purchase. price is the expected
        // proposal when status is Done.
        QTest::addColumn<double>("kc");
        QTest::addColumn<double>("sc");
        QTest::addColumn<double>("jj");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("price");
        // Stored as ints so the column type matches the int compared in the test.
        const int done = AverageOutcome::Done, tooLarge = AverageOutcome::TooLarge;

        QTest::newRow("stock 10 at 4, buy 10 at 6") << 10.0 << 0.0 << 4.0 << 10.0 << 6.0 << done << 5.0;
        // The old stock weighs kc + sc = 10 units at 20, which is 200, plus 5 at 30, which is 150:
        // 350 / 15 = 70/3.
        QTest::newRow("sold counts as stock") << 4.0 << 6.0 << 20.0 << 5.0 << 30.0 << done << 70.0 / 3;
        // (3 × 20 + 1 × 8) / 4 = 17, below the old price.
        QTest::newRow("cheaper than before") << 3.0 << 0.0 << 20.0 << 1.0 << 8.0 << done << 17.0;
        QTest::newRow("not rounded") << 1.0 << 0.0 << 4.0 << 2.0 << 5.0 << done << 14.0 / 3;
        QTest::newRow("one price both sides stays that price") << 1.0 << 0.0 << 0.1 << 2.0 << 0.1 << done << 0.1;
        // A tiny positive stock still counts, which pulls the proposal just below 30.
        QTest::newRow("a crumb of stock") << 1e-9 << 0.0 << 20.0 << 5.0 << 30.0 << done << (20e-9 + 150) / (5 + 1e-9);
        // Stock and sold at 0 or below, as a stock loss can leave them: the typed price.
        QTest::newRow("stock -10") << -10.0 << 0.0 << 20.0 << 5.0 << 30.0 << done << 30.0;
        QTest::newRow("stock -4") << -4.0 << 0.0 << 20.0 << 5.0 << 30.0 << done << 30.0;
        // -4.999999 + 0 is at or below 0, so the old stock is ignored even though adding the
        // quantity would leave a positive total.
        QTest::newRow("stock and quantity nearly cancel") << -4.999999 << 0.0 << 20.0 << 5.0 << 30.0 << done << 30.0;
        QTest::newRow("stock and quantity cancel") << -5.0 << 0.0 << 20.0 << 5.0 << 30.0 << done << 30.0;
        QTest::newRow("stock and sold cancel") << -3.0 << 3.0 << 20.0 << 5.0 << 30.0 << done << 30.0;
        QTest::newRow("nothing in stock") << 0.0 << 0.0 << 20.0 << 5.0 << 30.0 << done << 30.0;
        // 2 + (-7) = -5 units, which is no stock to weigh, so the typed 8 is proposed.
        QTest::newRow("sold below 0") << 2.0 << -7.0 << 20.0 << 5.0 << 8.0 << done << 8.0;
        // A quantity of 0 or below buys nothing to weigh: the typed price.
        QTest::newRow("quantity 0") << 10.0 << 0.0 << 20.0 << 0.0 << 30.0 << done << 30.0;
        QTest::newRow("negative quantity") << 10.0 << 0.0 << 20.0 << -5.0 << 30.0 << done << 30.0;
        QTest::newRow("negative quantity as large as the stock") << 3.0 << 2.0 << 20.0 << -5.0 << 6.0 << done << 6.0;
        QTest::newRow("negative quantity on negative stock") << -10.0 << 0.0 << 20.0 << -4.0 << 30.0 << done << 30.0;
        // Numbers beyond a double give no average.
        QTest::newRow("huge price") << 10.0 << 0.0 << 4.0 << 10.0 << 1e308 << tooLarge << 0.0;
        QTest::newRow("huge stock and quantity") << 1e308 << 0.0 << 4.0 << 1e308 << 6.0 << tooLarge << 0.0;
    }
    void averageProposal()
    {
        QFETCH(double, kc);
        QFETCH(double, sc);
        QFETCH(double, jj);
        QFETCH(double, q);
        QFETCH(double, p);
        QFETCH(int, status);
        QFETCH(double, price);

        Store s;
        goods(s, "G1", kc, sc, jj);
        // The proposal is computed from the goods row in the store, found by id, together with the
        // typed quantity and price.
        const AverageOutcome out = averagePrice(s.db(), "G1", q, p);
        QCOMPARE(int(out.status), status);
        // The price field is checked only for a Done outcome.
        if (out.status != AverageOutcome::Done) return;
        // QCOMPARE on doubles compares fuzzily, so 70.0 / 3 and the crumb case match within
        // rounding.
        QCOMPARE(out.price, price);
        // The proposal must lie between the old and the typed price. On failure the computed price
        // is printed.
        QVERIFY2(std::min(jj, p) <= out.price && out.price <= std::max(jj, p), qPrintable(numText(out.price)));
    }

    // After a stock loss the proposal is the typed price, and saving it stores that price.
    void averageAfterLossSaved()
    {
        Store s;
        ScriptedPrompter p;
        // Stock -10 at 20 after a loss. The proposal for 5 at 30 is the typed 30, and the
        // purchase, which has no floor, leaves -10 + 5 = -5.
        goods(s, "G1", -10, 0, 20);
        TfrmJth dlg;
        dlg.setGoods("G1");
        dlg.show();
        QTest::keyClicks(dlg.editSl, "5");
        QTest::keyClicks(dlg.editJj, "30");
        QTest::mouseClick(dlg.btnPjJj, Qt::LeftButton);
        QCOMPARE(p.lastText(), QString());
        QCOMPARE(dlg.editJj->text(), QString("30"));
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(num(s, "SELECT jj FROM sp WHERE id = 'G1'"), 30.0);
        QCOMPARE(num(s, "SELECT kc FROM sp WHERE id = 'G1'"), -5.0);
        QCOMPARE(num(s, "SELECT jj FROM jthjl"), 30.0);
    }

    // Switching to a return disables the price box and hides the average button, but keeps the
    // typed 3; switching back to a purchase restores both.
    void kindSwitch()
    {
        Store s;
        ScriptedPrompter p;
        goods(s, "G1", 1, 0, 1);
        TfrmJth dlg;
        dlg.setGoods("G1");
        dlg.show();
        dlg.editJj->setText("3");
        QTest::mouseClick(dlg.rdoTh, Qt::LeftButton);
        QVERIFY(!dlg.editJj->isEnabled());
        QVERIFY(dlg.btnPjJj->isHidden());
        QCOMPARE(dlg.editJj->text(), QString("3"));
        QTest::mouseClick(dlg.rdoJh, Qt::LeftButton);
        QVERIFY(dlg.editJj->isEnabled());
        QVERIFY(!dlg.btnPjJj->isHidden());
        // Esc closes without a change.
        QTest::keyClick(dlg.editSl, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), 0);
    }

    void enterSaves()
    {
        Store s;
        ScriptedPrompter p;
        goods(s, "G1", 1, 0, 1);
        TfrmJth dlg;
        dlg.setGoods("G1");
        dlg.show();
        // The window is activated and the box focused so the typed keys and Return reach the
        // dialog.
        dlg.activateWindow();
        dlg.editSl->setFocus();
        QTest::keyClicks(dlg.editSl, "2");
        dlg.editJj->setText("3");
        // Return in the quantity box presses the default button, which saves: 1 + 2 = 3 in stock.
        QTest::keyClick(dlg.editSl, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(num(s, "SELECT kc FROM sp"), 3.0);
    }

    // A button reached with Tab answers Enter itself; Enter in a box presses the default button.
    void focusedButtonTakesEnter_data()
    {
        // jjAfter and kcAfter are checked for every focused control, including the ones that
        // change nothing.
        QTest::addColumn<QString>("button"); // the focused control
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("jjAfter"); // text of the price box
        QTest::addColumn<double>("kcAfter");

        QTest::newRow("cancel") << "btnCC" << int(QDialog::Rejected) << 0 << "6" << 10.0;
        // The average button computes (10 × 4 + 10 × 6) / 20 = 5 and keeps the dialog open, so its
        // result is still Rejected and no record exists.
        QTest::newRow("average price") << "btnPjJj" << int(QDialog::Rejected) << 0 << "5" << 10.0;
        // Confirming a purchase of 10 on stock 10 leaves 20.
        QTest::newRow("confirm") << "btnOK" << int(QDialog::Accepted) << 1 << "6" << 20.0;
        QTest::newRow("Enter in a box") << "editPs" << int(QDialog::Accepted) << 1 << "6" << 20.0;
    }
    void focusedButtonTakesEnter()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(int, records);
        QFETCH(QString, jjAfter);
        QFETCH(double, kcAfter);

        Store s;
        ScriptedPrompter p;
        goods(s, "G1", 10, 0, 4);
        TfrmJth dlg;
        dlg.setGoods("G1");
        dlg.show();
        // Focus is moved with Tab key presses; each call must report that the wanted control was
        // reached.
        QVERIFY(korva::test::tabTo(dlg.editSl));
        QTest::keyClicks(dlg.editSl, "10");
        QVERIFY(korva::test::tabTo(dlg.editJj));
        QTest::keyClicks(dlg.editJj, "6");
        QVERIFY(korva::test::tabTo(dlg.findChild<QWidget*>(button)));
        // Return goes to whichever control holds the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // No case may show a message.
        QCOMPARE(p.texts(), QStringList());
        QCOMPARE(dlg.result(), result);
        // Only the average button leaves the dialog open.
        QCOMPARE(dlg.isVisible(), button == "btnPjJj");
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), records);
        QCOMPARE(dlg.editJj->text(), jjAfter);
        QCOMPARE(num(s, "SELECT kc FROM sp"), kcAfter);
    }

    void goneBeforeOpening()
    {
        Store s;
        ScriptedPrompter p;
        TfrmJth dlg;
        // An unknown id leaves SpID empty and the labels showing their bare captions.
        dlg.setGoods("NOPE");
        QCOMPARE(dlg.SpID, QString());
        QCOMPARE(dlg.lblID->text(), QString("商品编号："));
        QCOMPARE(dlg.lblName->text(), QString("商品名称："));
        dlg.show();
        dlg.editSl->setText("1");
        dlg.editJj->setText("1");
        // The save still looks the goods up and refuses them.
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        QCOMPARE(p.lastText(), QString("该商品已不存在，未保存任何记录！"));
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), 0);
    }

    void openRefusals()
    {
        Store s;
        ScriptedPrompter p;
        // The clerk is given a rights string of their own. With the clerk as operator, the button
        // is refused with kNoRightText.
        s.exec("INSERT INTO czy (czyname, per) VALUES ('clerk', '11100000000')");
        CzyName = "clerk";
        btnJthClick(nullptr);
        QCOMPARE(p.lastText(), kNoRightText);
        CzyName = "Admin";
        // As Admin, with no goods list passed, the refusal is for having no goods selected.
        btnJthClick(nullptr);
        QCOMPARE(p.lastText(), QString("您没有选中任何商品！"));
        // Neither refusal opens a dialog.
        QVERIFY(p.dialogTitles.isEmpty());
    }

    // The goods tab's button opens the dialog for the selected goods; a save lists the goods again.
    void fromTheGoodsList()
    {
        Store s;
        ScriptedPrompter p;
        goods(s, "G1", 10, 0, 1);
        TfrmSpgl spgl;
        spgl.show();
        // The goods tab is listed from a rowid query with no bound values.
        spgl.ShowSpList({"SELECT rowid FROM sp ORDER BY id", {}}, true);
        // Clicking before any row is selected is refused.
        QTest::mouseClick(spgl.btnJth, Qt::LeftButton);
        QCOMPARE(p.lastText(), QString("您没有选中任何商品！"));
        spgl.lvwSp->setCurrentIndex(spgl.lvwSp->model()->index(0, 0));
        QCOMPARE(spgl.selectedSpid(), QString("G1"));
        // The queued handler fills the dialog when it opens and saves 5 at 2.
        p.dialogs << [](QDialog* d) {
            auto* dlg = static_cast<TfrmJth*>(d);
            QCOMPARE(dlg->lblID->text(), QString("商品编号：G1"));
            dlg->editSl->setText("5");
            dlg->editJj->setText("2");
            QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
        };
        QTest::mouseClick(spgl.btnJth, Qt::LeftButton);
        // Exactly one dialog opened, titled 商品进退货.
        QCOMPARE(p.dialogTitles, QStringList({"商品进退货"}));
        QCOMPARE(num(s, "SELECT kc FROM sp"), 15.0);
        // After the save the list is refreshed: column 6 shows stock 10 + 5 = 15, and column 3 the
        // new price 2.
        QCOMPARE(spgl.lvwSp->model()->index(0, 6).data().toString(), QString("15"));
        QCOMPARE(spgl.lvwSp->model()->index(0, 3).data().toString(), QString("2"));
    }

    // The search: from the start day 00:00 through the whole end day; filters bind their values.
    void search_data()
    {
        // field is the object name of the one filter set; an empty name sets none.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found"); // goods names, newest first

        // 前一日 at 02-29 23:59:59 and 次日 at 03-11 00:00:00 fall outside 03-01 through 03-10, while
        // both edge stamps inside are found.
        QTest::newRow("no filter") << "" << "" << QStringList{"末日", "乙", "甲", "首日"};
        QTest::newRow("operator") << "comCzy" << "Bob" << QStringList{"乙"};
        QTest::newRow("supplier with a quote") << "comGhs" << "O'Brien" << QStringList{"甲"};
        QTest::newRow("returns") << "comTp" << "退货" << QStringList{"乙"};
        QTest::newRow("purchases") << "comTp" << "进货" << QStringList{"末日", "甲", "首日"};
        QTest::newRow("part of a name") << "editSp2" << "日" << QStringList{"末日", "首日"};
        // The name search also matches article numbers: "0%" finds 甲 through 10%, which shows that
        // % is matched literally.
        QTest::newRow("part of an article number") << "editSp2" << "0%" << QStringList{"甲"};
        QTest::newRow("quote in the text") << "editSp2" << "a'b" << QStringList{"乙"};
        QTest::newRow("underscore is literal") << "editSp2" << "_" << QStringList{};
        // The article number filter matches only the whole text, so "10" finds nothing.
        QTest::newRow("article number whole") << "editHuohao" << "10%" << QStringList{"甲"};
        QTest::newRow("article number part") << "editHuohao" << "10" << QStringList{};
        QTest::newRow("batch") << "editPcbh" << "B'7" << QStringList{"末日"};
    }
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, found);

        Store s;
        ScriptedPrompter p;
        // Bob is added as an operator for the operator filter and as the author of the return 乙.
        s.exec("INSERT INTO czy (czyname, per) VALUES ('Bob', '11110000000')");
        s.exec("INSERT INTO ghs (ghsname) VALUES ('O''Brien')");
        record(s, "2024-02-29 23:59:59", true, "Admin", "", "前一日");
        record(s, "2024-03-01 00:00:00", true, "Admin", "", "首日");
        record(s, "2024-03-05 10:00:00", true, "Admin", "O'Brien", "甲", "10%");
        record(s, "2024-03-06 10:00:00", false, "Bob", "", "乙", "a'b");
        record(s, "2024-03-10 23:59:59", true, "Admin", "", "末日", "H-1", "B'7");
        record(s, "2024-03-11 00:00:00", true, "Admin", "", "次日");

        JthPage page(nullptr);
        page.show();
        page.activate();
        // The operator combo lists three entries, with 不限 chosen, and the supplier combo also
        // starts at 不限.
        QCOMPARE(page.comCzy->count(), 3);
        QCOMPARE(page.comCzy->currentText(), QString("不限"));
        QCOMPARE(page.comGhs->currentText(), QString("不限"));
        page.dtStart->setDate(QDate(2024, 3, 1));
        page.dtEnd->setDate(QDate(2024, 3, 10));
        // Sets the filter by object name: combo boxes by their current text, line edits by their
        // text.
        if (auto* c = page.findChild<QComboBox*>(field)) c->setCurrentText(value);
        else if (auto* e = page.findChild<QLineEdit*>(field)) e->setText(value);
        // Enter in a search box runs the search.
        QTest::keyClick(page.editSp2, Qt::Key_Return);
        // A search that runs must show no message.
        QCOMPARE(p.shown.size(), 0);
        QCOMPARE(column(page.jthModel, 3), found);
    }

    // Dates typed over the pickers, or after a click into them, are the search's bounds; a text
    // that is no date searches nothing. A focused button of the tab answers Enter itself, Enter
    // elsewhere runs the search.
    void searchByKeys()
    {
        Store s;
        ScriptedPrompter p;
        record(s, "2024-02-29 23:59:59", true, "Admin", "", "前一日");
        record(s, "2024-03-01 00:00:00", true, "Admin", "", "首日");
        record(s, "2024-03-10 23:59:59", true, "Admin", "", "末日");
        record(s, "2024-03-11 00:00:00", true, "Admin", "", "次日");

        JthPage page(nullptr);
        page.show();
        page.activate();
        // Start with far-off dates, so only the typed dates can produce the expected rows.
        page.dtStart->setDate(QDate(2031, 7, 17));
        page.dtEnd->setDate(QDate(2032, 8, 18));
        korva::test::typeOver(page.dtStart, "2024-03-01");
        // The position is where the click lands in the box before the whole date is typed.
        korva::test::clickAndType(page.dtEnd, 6, "2024-3-10"); // a click on the month, then the whole date
        QTest::keyClick(page.dtEnd, Qt::Key_Return);
        QCOMPARE(page.dtStart->date(), QDate(2024, 3, 1));
        QCOMPARE(page.dtEnd->date(), QDate(2024, 3, 10));
        QCOMPARE(column(page.jthModel, 3), (QStringList{"末日", "首日"}));

        // A text that is no date searches nothing: the warning, the date kept, the focus in the box.
        korva::test::clickAndType(page.dtStart, 9, "2024-02-30");
        QTest::keyClick(page.dtStart, Qt::Key_Return);
        // 2024-02-30 is no date: the warning is built by typedDateWarning for that text.
        QCOMPARE(p.texts(), QStringList{korva::typedDateWarning("2024-02-30", korva::DateForm::Date)});
        QCOMPARE(page.dtStart->date(), QDate(2024, 3, 1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.dtStart));
        // The record is deleted from the store behind the list; the list still shows it, which
        // proves no search ran.
        s.exec("DELETE FROM jthjl WHERE spmc = '末日'");
        QCOMPARE(column(page.jthModel, 3), (QStringList{"末日", "首日"}));
        // Nor does the search button clicked over such a text; typed into the day alone, the day is taken.
        korva::test::clickAndType(page.dtEnd, 1, "2024-3-1O");
        QTest::mouseClick(page.btnFindJth, Qt::LeftButton);
        QCOMPARE(p.texts().size(), 2);
        QCOMPARE(column(page.jthModel, 3), (QStringList{"末日", "首日"}));
        // Typing 11 over the day alone gives 2024-03-11, so the search finds 次日 and the remaining
        // 首日.
        korva::test::clickAndType(page.dtEnd, 9, "11");
        QTest::mouseClick(page.btnFindJth, Qt::LeftButton);
        QCOMPARE(page.dtEnd->date(), QDate(2024, 3, 11));
        QCOMPARE(column(page.jthModel, 3), (QStringList{"次日", "首日"}));
        p.clear();

        // Enter on the focused delete button asks about the selected record, and searches nothing.
        page.lvwJth->setCurrentIndex(page.jthModel->index(0, 0));
        s.exec("DELETE FROM jthjl WHERE spmc = '首日'");
        QVERIFY(korva::test::tabTo(page.btnDelSelJth));
        // The question is answered No, so nothing is deleted.
        p.answers = {false};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(p.texts(), QStringList{"您确实要删除选中记录吗？"});
        QCOMPARE(column(page.jthModel, 3), (QStringList{"次日", "首日"}));
        p.clear();

        // Typed into a calendar, a date is typed into its box: taken as typed, or refused.
        korva::test::typeIntoCalendar(page.dtStart, "20240302");
        QTest::keyClick(korva::test::keyTarget(), Qt::Key_Return);
        QCOMPARE(page.dtStart->date(), QDate(2024, 3, 2));
        QCOMPARE(column(page.jthModel, 3), (QStringList{"次日"}));
        // 20240230 is refused: the end date stays 2024-03-11 and the list is unchanged.
        korva::test::typeIntoCalendar(page.dtEnd, "20240230");
        QTest::keyClick(korva::test::keyTarget(), Qt::Key_Return);
        QCOMPARE(p.texts(), QStringList{korva::typedDateWarning("20240230", korva::DateForm::Date)});
        QCOMPARE(page.dtEnd->date(), QDate(2024, 3, 11));
        QCOMPARE(column(page.jthModel, 3), (QStringList{"次日"}));
    }

    // A key held on a delete button presses it once: the question it raised stays open through the
    // key's repeats and is answered only by a key pressed for it.
    void heldKeyOnDeleteButton_data()
    {
        // Each row is repeated for every way in repeatWays, with the way's name added to the row
        // name.
        QTest::addColumn<int>("repeats"); // how the platform sends a held key
        QTest::addColumn<QString>("focus"); // the focused control
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("question");

        const QString all = "您确实要删除以上全部记录吗？";
        const QString one = "您确实要删除选中记录吗？";
        for (const auto& way : korva::test::repeatWays()) {
            // Names each row after the case and the way, and puts the way's repeat setting in the
            // first column.
            const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", name, way.name) << int(way.repeats); };
            row("Enter on 删除以上所有记录") << "btnDelAllJth" << int(Qt::Key_Return) << 0 << all;
            row("Enter on 删除选中记录") << "btnDelSelJth" << int(Qt::Key_Return) << 0 << one;
            row("Space on 删除选中记录") << "btnDelSelJth" << int(Qt::Key_Space) << 0 << one;
            // Alt+A and Alt+D in a search box raise the delete-all and delete-selected questions.
            row("Alt+A in a search box") << "editSp2" << int(Qt::Key_A) << int(Qt::AltModifier) << all;
            row("Alt+D in a search box") << "editSp2" << int(Qt::Key_D) << int(Qt::AltModifier) << one;
        }
    }
    void heldKeyOnDeleteButton()
    {
        QFETCH(int, repeats);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, question);

        Store s; // the real boxes
        JthPage page(nullptr);
        showThreeRecords(s, page);
        QVERIFY(korva::test::tabTo(page.findChild<QWidget*>(focus)));

        QStringList asked;
        korva::test::Keyboard keys{korva::test::Keyboard::Repeats(repeats)};
        // After the held key, the foremost text is noted, and an open modal is answered No with
        // Escape.
        keys.hold(Qt::Key(key), 8, Qt::KeyboardModifiers(mods)).then([&] {
            asked << korva::test::frontText();
            if (QApplication::activeModalWidget()) QTest::keyClick(korva::test::keyTarget(), Qt::Key_Escape); // No
        });
        keys.run();
        // No record is deleted from the store or the list.
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), 3);
        QCOMPARE(page.jthModel->rowCount(), 3);
        // Exactly one question was asked.
        QCOMPARE(asked, QStringList{question});
        // leftOpen reports nothing.
        QCOMPARE(keys.leftOpen(), QStringList());
    }

    // A deliberate press and a deliberate Yes still delete.
    void deliberateDelete_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("left");

        // Deleting all shows a second message, 删除完毕！, which the second answer closes. Deleting the
        // selected record asks only once, so the second answer finds no modal and returns.
        const QStringList all{"您确实要删除以上全部记录吗？", "删除完毕！"};
        const QStringList one{"您确实要删除选中记录吗？"};
        QTest::newRow("Enter on 删除以上所有记录") << "btnDelAllJth" << int(Qt::Key_Return) << 0 << all << 0;
        QTest::newRow("Enter on 删除选中记录") << "btnDelSelJth" << int(Qt::Key_Return) << 0 << one << 2;
        QTest::newRow("Alt+A in a search box") << "editSp2" << int(Qt::Key_A) << int(Qt::AltModifier) << all << 0;
    }
    void deliberateDelete()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QStringList, asked);
        QFETCH(int, left);

        Store s;
        JthPage page(nullptr);
        showThreeRecords(s, page);
        QVERIFY(korva::test::tabTo(page.findChild<QWidget*>(focus)));

        QStringList seen;
        auto answerWithEnter = [&] { // Yes is the question's default button
            if (!QApplication::activeModalWidget()) return;
            seen << korva::test::frontText();
            QTest::keyClick(korva::test::keyTarget(), Qt::Key_Return);
        };
        korva::test::Keyboard keys;
        // One press, then up to two answers with Enter.
        keys.tap(Qt::Key(key), Qt::KeyboardModifiers(mods)).then(answerWithEnter).then(answerWithEnter);
        keys.run();
        QCOMPARE(seen, asked);
        QCOMPARE(keys.leftOpen(), QStringList());
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), left);
        QCOMPARE(page.jthModel->rowCount(), left);
    }

    void listCells()
    {
        Store s;
        ScriptedPrompter p;
        // A return with every field set, inserted straight into the store.
        s.exec("INSERT INTO jthjl (jhpc, ghs, spid, spmc, guige, huohao, jj, xz, sl, createtime, czy, ps) VALUES "
               "('P1', '甲', 'G1', '可乐', '500ml', 'H-1', 2.5, 0, 0.35, '2024-03-05 10:11:12', 'Admin', 'x')");
        JthPage page(nullptr);
        page.dtStart->setDate(QDate(2024, 1, 1));
        page.dtEnd->setDate(QDate(2024, 12, 31));
        // Searches without showing the page.
        page.btnFindJthClick();
        // The leading cell is 1. xz 0 shows as 退货, the numbers in their shortest form, and the
        // stamp cut to its date.
        QCOMPARE(page.jthModel->rowAt(0).cells,
                 QStringList({"1", "P1", "G1", "可乐", "500ml", "H-1", "2.5", "退货", "0.35", "2024-03-05", "Admin", "x"}));
    }

    void deletions()
    {
        Store s;
        ScriptedPrompter p;
        goods(s, "G1", 7, 0, 2);
        for (int d = 1; d <= 4; ++d) record(s, QStringLiteral("2024-03-0%1 10:00:00").arg(d));
        // This record lies outside the search and must survive delete-all.
        record(s, "2024-05-01 10:00:00"); // outside the search
        JthPage page(nullptr);
        page.show();
        page.dtStart->setDate(QDate(2024, 3, 1));
        page.dtEnd->setDate(QDate(2024, 3, 31));

        // Nothing listed, nothing selected.
        page.btnDelAllJthClick();
        QCOMPARE(p.lastText(), QString("没有任何显示的记录！"));
        page.btnJthExcelClick();
        QCOMPARE(p.lastText(), QString("没有任何数据！"));
        page.btnFindJthClick();
        QCOMPARE(page.jthModel->rowCount(), 4);
        // Listed rows but no selection is refused.
        page.btnDelSelJthClick();
        QCOMPARE(p.lastText(), QString("您没有选中任何记录！"));

        // One record: No keeps it, Yes deletes it.
        page.lvwJth->setCurrentIndex(page.jthModel->index(1, 0));
        p.answers = {false};
        page.btnDelSelJthClick();
        // The question's caption is 确认.
        QCOMPARE(p.shown.last().caption, QString("确认"));
        QCOMPARE(p.lastText(), QString("您确实要删除选中记录吗？"));
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), 5);
        p.answers = {true};
        page.btnDelSelJthClick();
        QCOMPARE(s.value("SELECT count(*) FROM jthjl WHERE id = 3").toInt(), 0);
        QCOMPARE(page.jthModel->rowCount(), 3);

        // All shown: the one outside the search stays; stock and price are not given back.
        p.answers = {false};
        page.btnDelAllJthClick();
        QCOMPARE(p.lastText(), QString("您确实要删除以上全部记录吗？"));
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), 4);
        p.answers = {true};
        // Yes deletes the three listed records. The May record stays, the list empties, and stock
        // 7 and price 2 are left as they were.
        page.btnDelAllJthClick();
        QCOMPARE(p.lastText(), QString("删除完毕！"));
        QCOMPARE(s.value("SELECT count(*) FROM jthjl").toInt(), 1);
        QCOMPARE(page.jthModel->rowCount(), 0);
        QCOMPARE(num(s, "SELECT kc FROM sp"), 7.0);
        QCOMPARE(num(s, "SELECT jj FROM sp"), 2.0);
    }
};

// Expands to the program's main, which runs the TestJth cases.
KORVA_DESK_TEST_MAIN(TestJth)
#include "tst_jth.moc"
