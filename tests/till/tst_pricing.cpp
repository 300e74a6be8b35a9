// The pricing rules without a window: scale codes, the goods lookup, tiers, member prices.
#include "Numbers.h"
#include "Pricing.h"
#include "TestSupport.h"
#include "UnitGL.h"

#include <QTest>

using namespace korva;
using korva::test::Store;

// Lets ScaleKind values go into the data tables through addColumn and QFETCH; without it the
// ScaleKind column of scaleCodes_data would not compile.
Q_DECLARE_METATYPE(ScaleKind)

namespace {

// "2-7,8-9,10-12": goods code, integer digits, decimal digits.
ScaleLayout layout(int dzc, const QString& bsm, const QString& positions)
{
    // Each comma piece is "from-to", and the pieces are read as goods code, integer digits,
    // decimal digits, so positions needs at least three pieces. For example, "2-7,8-9,10-12" gives
    // {dzc, bsm, 2, 7, 8, 9, 10, 12}.
    const QStringList r = positions.split(',');
    auto from = [&](int i) { return r[i].section('-', 0, 0).toInt(); };
    auto to = [&](int i) { return r[i].section('-', 1, 1).toInt(); };
    return {dzc, bsm, from(0), to(0), from(1), to(1), from(2), to(2)};
}

void addGoods(const Store& s, const QString& id, const QString& name, double sj, double hyj)
{
    // The values are bound to named placeholders, not pasted into the text. Any column of sp not
    // listed here is left to the table's default.
    s.exec("INSERT INTO sp (id, spmc, sj, hyj) VALUES (:id, :n, :sj, :hyj)", {{":id", id}, {":n", name}, {":sj", sj}, {":hyj", hyj}});
}

// Enters t n times as the sale screen does (each line counts towards the next unit's position).
QStringList scanPrices(Pricer& p, const QString& t, int n, const QString& member)
{
    // A fresh list for each call, so every call starts at the first unit.
    SaleListModel list;
    QStringList out;
    for (int i = 0; i < n; ++i) {
        // The quantity of t already on the list is passed, so the nth scan is priced as unit n.
        // With tiers "1:9,3:8" and a retail price of 10, the scans come out as 9, 10, 8 and 8.
        const auto l = p.plainLine(t, list.quantityOf(t), member);
        // Stops at the first failed lookup and ends the list with "none".
        if (!l) return out << "none";
        list.append(*l);
        out << l->cell(SaleListModel::ColPrice) + "/" + l->cell(SaleListModel::ColAmount);
    }
    return out;
}

} // namespace

class TestPricing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaleCodes_data()
    {
        QTest::addColumn<int>("dzc");
        QTest::addColumn<QString>("bsm");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<ScaleKind>("kind");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("qText");
        QTest::addColumn<double>("q");
        QTest::addColumn<QString>("error");
        // Positions are 1-based and inclusive. With "2000123012508", characters 2–7 are "000123",
        // 8–9 are "01" and 10–12 are "250", which gives qText "01.250" and q 1.25.
        const QString std = "2-7,8-9,10-12";
        QTest::newRow("weight code") << 1 << "2" << std << "2000123012508" << ScaleKind::Weight << "000123" << "01.250" << 1.25 << "";
        // With the integer digits at 8–10, the same entry reads as "012" and "50", which gives
        // "012.50", a value of 12.5.
        QTest::newRow("amount code") << 2 << "2" << "2-7,8-10,11-12" << "2000123012508" << ScaleKind::Amount << "000123" << "012.50" << 12.5 << "";
        QTest::newRow("last digit unused") << 1 << "2" << std << "200012301250" << ScaleKind::Weight << "000123" << "01.250" << 1.25 << "";
        QTest::newRow("two-character flag") << 1 << "21" << "3-7,8-9,10-12" << "2100123012508" << ScaleKind::Weight << "00123" << "01.250" << 1.25 << "";
        QTest::newRow("other flag: plain") << 1 << "2" << std << "6901234500011" << ScaleKind::None << "" << "" << 0.0 << "";
        QTest::newRow("flag is case-sensitive") << 1 << "A" << std << "a000123012508" << ScaleKind::None << "" << "" << 0.0 << "";
        QTest::newRow("scale codes off") << 0 << "2" << std << "2000123012508" << ScaleKind::None << "" << "" << 0.0 << "";
        // Only modes 1 (weight) and 2 (amount) cut a code; 0 and 3 leave it plain.
        QTest::newRow("unknown mode") << 3 << "2" << std << "2000123012508" << ScaleKind::None << "" << "" << 0.0 << "";
        QTest::newRow("empty flag: no scale codes") << 1 << "" << std << "6901234500011" << ScaleKind::None << "" << "" << 0.0 << "";
        // An entry one character short still has its pieces cut, so kind, goods and the partial
        // "01.25" are reported along with the error.
        QTest::newRow("too short") << 1 << "2" << std << "20001230125" << ScaleKind::Weight << "000123" << "01.25" << 0.0
                                   << "电子秤条码[20001230125]长度不足，无法识别！";
        // When every piece is empty, qText is just the joining dot.
        QTest::newRow("flag alone") << 2 << "2" << std << "2" << ScaleKind::Amount << "" << "." << 0.0
                                    << "电子秤条码[2]长度不足，无法识别！";
        QTest::newRow("letter in the weight") << 1 << "2" << std << "20001230x2508" << ScaleKind::Weight << "000123" << "0x.250" << 0.0
                                              << "电子秤条码[20001230x2508]中含有非数字字符，无法识别！";
        QTest::newRow("letter in the goods code") << 1 << "2" << std << "20A0123012508" << ScaleKind::Weight << "0A0123" << "01.250" << 0.0
                                                  << "电子秤条码[20A0123012508]中含有非数字字符，无法识别！";
        QTest::newRow("blank in the decimals") << 2 << "2" << std << "200012301 508" << ScaleKind::Amount << "000123" << "01. 50" << 0.0
                                               << "电子秤条码[200012301 508]中含有非数字字符，无法识别！";
    }
    // Reading a layout row: dzc picks the mode and bsm is the leading flag.
    void scaleCodes()
    {
        QFETCH(int, dzc);
        QFETCH(QString, bsm);
        QFETCH(QString, positions);
        QFETCH(QString, entry);
        QFETCH(ScaleKind, kind);
        QFETCH(QString, goods);
        QFETCH(QString, qText);
        QFETCH(double, q);
        QFETCH(QString, error);
        const ScaleCode c = cutScaleCode(layout(dzc, bsm, positions), entry);
        QCOMPARE(c.kind, kind);
        QCOMPARE(c.goods, goods);
        // qText is checked only for cut codes, and q only when no error is expected.
        if (kind != ScaleKind::None) QCOMPARE(c.qText, qText);
        QCOMPARE(c.error, error);
        if (error.isEmpty()) QCOMPARE(c.q, q);
    }

    void cutPieces()
    {
        // cutPiece takes characters from..to, 1-based and inclusive. An end past the string is
        // clipped, and a start past the end or after the end gives an empty string.
        QCOMPARE(cutPiece("12345", 2, 3), QString("23"));
        QCOMPARE(cutPiece("12345", 4, 9), QString("45"));
        QCOMPARE(cutPiece("12345", 6, 9), QString());
        QCOMPARE(cutPiece("12345", 3, 2), QString());
    }

    // Each row runs against goods with a retail price of 10 and a member price of 8. In the
    // expected lines, positions past the largest tier keep that tier's price, and a gap between
    // tiers falls back to retail. A tier at position 0 is never reached, because the first scan is
    // position 1.
    void tiers_data()
    {
        QTest::addColumn<QString>("tiers"); // "position:price,..."
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("scans");
        QTest::addColumn<QStringList>("lines"); // unit price cell / amount cell of each scan
        QTest::newRow("no tiers") << "" << "" << 2 << QStringList{"10/10", "10/10"};
        QTest::newRow("1 and 3: gap gets the retail price") << "1:9,3:8" << "" << 4 << QStringList{"9/9", "10/10", "8/8", "8/8"};
        QTest::newRow("only at 5") << "5:5" << "" << 6 << QStringList{"10/10", "10/10", "10/10", "10/10", "5/5", "5/5"};
        QTest::newRow("a tier price of 0 is a price") << "2:0" << "" << 3 << QStringList{"10/10", "0/0", "0/0"};
        QTest::newRow("largest at 0 does not carry on") << "0:1" << "" << 2 << QStringList{"10/10", "10/10"};
        // Member M1 pays the member price 8 for the first unit, while its price cell still shows
        // 10. From unit 2 on, the tier price 9.5 replaces it, even though it is higher.
        QTest::newRow("tier wins over the member price") << "2:9.5" << "M1" << 3 << QStringList{"10/8", "9.5/9.5", "9.5/9.5"};
    }
    void tiers()
    {
        QFETCH(QString, tiers);
        QFETCH(QString, member);
        QFETCH(int, scans);
        QFETCH(QStringList, lines);
        Store s;
        addGoods(s, "A1", "货", 10, 8);
        s.exec("INSERT INTO mber (id, mbername, zk) VALUES ('M1', '甲', 90)");
        // SkipEmptyParts keeps the empty "no tiers" row from inserting a tier.
        for (const QString& t : tiers.split(',', Qt::SkipEmptyParts))
            s.exec("INSERT INTO spdz (spid, sl, dj) VALUES ('A1', :sl, :dj)",
                   {{":sl", t.section(':', 0, 0).toDouble()}, {":dj", t.section(':', 1, 1).toDouble()}});
        Pricer p(s.db());
        QCOMPARE(scanPrices(p, "A1", scans, member), lines);
        // The expected maxSl is the position of the last tier listed, or -1 when there are none.
        // This holds only while rows list their tiers in ascending position.
        const QString maxSl = tiers.isEmpty() ? "-1" : tiers.split(',').last().section(':', 0, 0);
        QCOMPARE(numText(p.maxSl("A1")), maxSl);
    }

    void tierPositionCountsQuantities()
    {
        // After a line's quantity became 3, the next unit is the 4th.
        Store s;
        addGoods(s, "A1", "货", 10, 0);
        s.exec("INSERT INTO spdz (spid, sl, dj) VALUES ('A1', 4, 7), ('A1', 6, 6)");
        Pricer p(s.db());
        // A quantity of 3 already held makes this unit position 4, the tier at 7. A quantity of 4
        // makes it position 5, which lies between the tiers and so gets retail 10.
        QCOMPARE(p.plainLine("A1", 3, "")->je, 7.0);
        QCOMPARE(p.plainLine("A1", 4, "")->je, 10.0);
        // 1.25 gives position 2.25, and no tier has that position, so the unit gets retail.
        QCOMPARE(p.plainLine("A1", 1.25, "")->je, 10.0); // a weight gives a position no tier has
        // The result is 6, the price at the largest position, not the higher 7. Unknown goods give
        // -1.
        QCOMPARE(p.maxDj("A1"), 6.0);
        QCOMPARE(p.maxDj("B"), -1.0);
    }

    // zk is a percentage of retail, used when the member price is 0 or negative. For example, 10
    // at 90 gives 9, 1.25 kg gives 11.25, and 3 units give 27.
    void memberPrices_data()
    {
        QTest::addColumn<double>("sj");
        QTest::addColumn<double>("hyj");
        QTest::addColumn<QString>("member");   // card; "gone" for a card no longer in mber
        QTest::addColumn<double>("zk");
        QTest::addColumn<QString>("amount");   // plain entry of one unit
        QTest::addColumn<QString>("weighed");  // weight code of 1.25
        QTest::addColumn<QString>("threeOf");  // after a quantity change to 3
        QTest::newRow("no member") << 10.0 << 8.0 << "" << 90.0 << "10" << "12.5" << "30";
        QTest::newRow("member price") << 10.0 << 8.0 << "M1" << 90.0 << "8" << "10" << "24";
        QTest::newRow("member discount") << 10.0 << 0.0 << "M1" << 90.0 << "9" << "11.25" << "27";
        QTest::newRow("discount read as a double") << 10.0 << 0.0 << "M1" << 33.3 << "3.33" << "4.1625" << "9.99";
        QTest::newRow("negative member price: discount") << 10.0 << -1.0 << "M1" << 50.0 << "5" << "6.25" << "15";
        // A card missing from mber gets a discount of 100, which is full price. A positive member
        // price still applies to it, as the next row shows.
        QTest::newRow("card gone: full price") << 10.0 << 0.0 << "gone" << 90.0 << "10" << "12.5" << "30";
        QTest::newRow("card gone, member price") << 10.0 << 8.0 << "gone" << 90.0 << "8" << "10" << "24";
    }
    void memberPrices()
    {
        QFETCH(double, sj);
        QFETCH(double, hyj);
        QFETCH(QString, member);
        QFETCH(double, zk);
        QFETCH(QString, amount);
        QFETCH(QString, weighed);
        QFETCH(QString, threeOf);
        Store s;
        addGoods(s, "000123", "苹果", sj, hyj);
        s.exec("INSERT INTO mber (id, mbername, zk) VALUES ('M1', '甲', :zk)", {{":zk", zk}});
        Pricer p(s.db());
        // With a quantity of 0 and no tiers, this is the plain first unit.
        const auto l = p.plainLine("000123", 0, member);
        QVERIFY(l);
        QCOMPARE(l->cell(SaleListModel::ColPrice), numText(sj));
        QCOMPARE(l->cell(SaleListModel::ColMemberPrice), numText(hyj));
        QCOMPARE(l->cell(SaleListModel::ColAmount), amount);
        // The expected figure is parsed from the text column so that both sides are doubles.
        QCOMPARE(p.repricedAmount(*l, 3, member), toDouble(threeOf).value());
        ScaleCode code;
        code.kind = ScaleKind::Weight;
        code.goods = "000123";
        code.qText = "01.250";
        code.q = 1.25;
        // The code is filled in by hand, with no layout, and its qText comes back unchanged in the
        // quantity cell.
        const auto w = p.weightLine(code, member);
        QVERIFY(w);
        QCOMPARE(w->cell(SaleListModel::ColQty), QString("01.250"));
        QCOMPARE(w->cell(SaleListModel::ColAmount), weighed);
    }

    void repricing_data()
    {
        QTest::addColumn<double>("dj");
        QTest::addColumn<double>("hyj");
        QTest::addColumn<QString>("member");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("amount");
        QTest::newRow("unit price") << 10.0 << 8.0 << "" << 3.0 << 30.0;
        QTest::newRow("member price") << 10.0 << 8.0 << "M1" << 3.0 << 24.0;
        QTest::newRow("member by discount") << 10.0 << 0.0 << "M1" << 2.0 << 18.0;
        QTest::newRow("zero") << 10.0 << 8.0 << "" << 0.0 << 0.0;
        QTest::newRow("negative") << 10.0 << 8.0 << "" << -1.0 << -10.0;
        // The expected value is the same product as the code computes, so the exact comparison
        // holds.
        QTest::newRow("weight") << 8.6 << 0.0 << "" << 0.35 << 8.6 * 0.35;
    }
    void repricing()
    {
        QFETCH(double, dj);
        QFETCH(double, hyj);
        QFETCH(QString, member);
        QFETCH(double, quantity);
        QFETCH(double, amount);
        Store s;
        s.exec("INSERT INTO mber (id, mbername, zk) VALUES ('M1', '甲', 90)");
        SaleLine l;
        l.dj = dj;
        l.hyj = hyj;
        // The line carries only dj and hyj, with no goods in the store. M1's discount of 90
        // applies when hyj is 0, so 10 × 0.9 × 2 gives 18.
        QCOMPARE(Pricer(s.db()).repricedAmount(l, quantity, member), amount);
    }

    void lookupOrder()
    {
        Store s;
        addGoods(s, "X1", "Y", 1, 0);   // named like the other goods' number
        addGoods(s, "Y", "Z", 2, 0);
        addGoods(s, "b", "同名", 3, 0);
        addGoods(s, "a", "同名", 4, 0);
        addGoods(s, "ABC", "大写", 5, 0);
        s.exec("INSERT INTO spdz (spid, sl, dj) VALUES ('b', 1, 0.5), ('a', 1, 0.5)");
        Pricer p(s.db());
        // "Y" is the number of goods Y and also the name of X1; the number match is the one taken.
        QCOMPARE(p.plainLine("Y", 0, "")->spid, QString("Y"));       // the number wins over a name
        QCOMPARE(p.plainLine("Z", 0, "")->spid, QString("Y"));       // by name: the goods number
        QCOMPARE(p.plainLine("同名", 0, "")->spid, QString("a"));    // two names: the lowest number
        // Both goods named 同名 have a tier of 0.5 at position 1, yet a lookup by name gives retail
        // 4.
        QCOMPARE(p.plainLine("同名", 0, "")->je, 4.0);               // by name: no tier
        QCOMPARE(p.plainLine("abc", 0, "")->spid, QString("ABC"));   // numbers compare without case
        QVERIFY(!p.plainLine("nothing", 0, ""));
        // The quotes are matched as text, so this entry finds no goods.
        QVERIFY(!p.plainLine("X1' OR '1'='1", 0, ""));
        ScaleCode code;
        code.goods = "999";
        QVERIFY(!p.weightLine(code, ""));
    }

    void amountLine()
    {
        Store s;
        addGoods(s, "000123", "苹果", 8.6, 8);
        Pricer p(s.db());
        ScaleCode code;
        code.kind = ScaleKind::Amount;
        code.goods = "000123";
        code.qText = "012.50";
        code.q = 12.5;
        // The scanned text "012.50" fills three cells as it stands, and je is its parsed value.
        // The goods' own prices, 8.6 and 8, appear in no cell.
        SaleLine l = p.amountLine(code);
        QStringList cells;
        for (int c = 0; c < SaleListModel::ColumnCount; ++c) cells << l.cell(c);
        QCOMPARE(cells, QStringList({"000123", "苹果", "012.50", "1", "100", "012.50", "012.50"}));
        QCOMPARE(l.je, 12.5);
        code.goods = "999";
        // Unknown goods still give a line, only with an empty name.
        QCOMPARE(p.amountLine(code).spmc, QString()); // unknown goods: a line without a name
    }

    void mberZk()
    {
        Store s;
        s.exec("INSERT INTO mber (id, mbername, zk) VALUES ('M1', '甲', 33.3)");
        // The discount comes back as stored. An unknown or empty card gives 100.
        QCOMPARE(GetMberZk("M1"), 33.3);
        QCOMPARE(GetMberZk("M2"), 100.0);
        QCOMPARE(GetMberZk(""), 100.0);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPricing)
#include "tst_pricing.moc"
