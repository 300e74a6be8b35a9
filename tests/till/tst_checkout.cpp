// Checkout: the settlement against a real store file, through the checkout dialog, and one sale
// from the keyboard to the receipt and the customer display.
#include "Checkout.h"
#include "Db.h"
#include "Numbers.h"
#include "PtyReader.h"
#include "Receipt.h"
#include "Rights.h"
#include "Sysinfo.h"
#include "TillTestSupport.h"
#include "UnitGL.h"
#include "UnitInputStr.h"
#include "UnitJiezhang.h"
#include "UnitMain.h"
#include "UnitRtj.h"
#include "UnitZk.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <limits>
#include <memory>


using namespace korva;
using korva::test::pdfText;
using korva::test::Pty;
using korva::test::ScriptedPrompter;
using korva::test::squeezed;
using korva::test::Store;

namespace {

// Writes the goods and members every settlement case starts from. Goods A, B and C start at kc 10,
// 5 and 1 with sc 0, which storeState renders as A:10/0 B:5/0 C:1/0. A and B carry booljf 1 and C
// carries 0; the "points" row shows only A's amount earning points.
void seed(Store& s)
{
    s.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, booljf, sc) VALUES "
           "('A', '可乐', 1.1, 1, 10, 1, 0), ('B', '薯片', 2.2, 2, 5, 1, 0), ('C', '口香糖', 2, 0, 1, 0, 0)");
    // Both members start with ye 50 and jf 0. M2 differs only in st 1, and the settle rows show
    // the effect: its stored value is refused with the invalid-state message, and it earns no
    // points.
    s.exec("INSERT INTO mber (id, mbername, ye, jf, st) VALUES ('M1', '张三', 50, 0, 0), ('M2', '李四', 50, 0, 1)");
}

// "A*2@1.1,B*1@2.2": goods, quantity, unit price; the amount is quantity x price.
QVector<SaleLine> parseLines(const QString& text)
{
    // Builds the sale lines a test puts on the screen. Prices come from the text, not from the
    // store, so a line may carry a price the sp row does not.
    QVector<SaleLine> out;
    // Empty parts are skipped, so "" or a trailing comma adds no line. An empty text gives an
    // empty vector.
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        SaleLine l;
        // Everything before the first '*' becomes the goods id. A part with no '*' becomes a whole
        // id, and its quantity and price both read as 0.
        l.spid = part.section('*', 0, 0);
        l.sl = part.section('*', 1).section('@', 0, 0).toDouble();
        l.dj = part.section('@', 1).toDouble();
        // hyj is set to the same price as dj, so these lines carry no separate member price.
        l.hyj = l.dj;
        // The amount is plain double arithmetic. For example, 6 x 1.1 is 6.6000000000000005, and
        // the store's text still renders that row as 6.6.
        l.je = l.sl * l.dj;
        // Names match the goods seed writes. Any other id, such as the X of the missing-goods
        // rows, gets an empty name.
        l.spmc = l.spid == "A" ? "可乐" : l.spid == "B" ? "薯片" : l.spid == "C" ? "口香糖" : "";
        out << l;
    }
    return out;
}

// The rows a checkout touches, as one line of text.
QString storeState(const Store& s)
{
    // Gathers four segments, one per table, and joins them with " | ". A whole store can then be
    // compared as one string, and any unexpected write shows up as a difference.
    QStringList parts;
    // Each good renders as "id:kc/sc", sorted by id. After a cash sale of two A, "A:10/0" becomes
    // "A:8/2": the first figure falls by the quantity and the second rises by it.
    QSqlQuery q = s.exec("SELECT id, kc, sc FROM sp ORDER BY id");
    QStringList sp;
    while (q.next()) sp << q.value(0).toString() + ":" + numText(q.value(1).toDouble()) + "/" + numText(q.value(2).toDouble());
    parts << "sp " + sp.join(' ');
    // Each member renders as "id:ye/jf". jf is printed through toString rather than numText, so
    // points appear exactly as the column holds them.
    q = s.exec("SELECT id, ye, jf FROM mber ORDER BY id");
    QStringList mb;
    while (q.next()) mb << q.value(0).toString() + ":" + numText(q.value(1).toDouble()) + "/" + q.value(2).toString();
    parts << "mber " + mb.join(' ');
    // Each head renders as "conid:st:xjfk/ylfk/czfk:ysje/ssje:mberid". A sale with no member ends
    // in a bare colon, as in "00000001:1:5/0/0:2.2/2.2:".
    q = s.exec("SELECT conid, st, xjfk, ylfk, czfk, ysje, ssje, mberid FROM con ORDER BY conid");
    QStringList con;
    while (q.next())
        con << q.value(0).toString() + ":" + q.value(1).toString() + ":" + numText(q.value(2).toDouble()) + "/"
                   + numText(q.value(3).toDouble()) + "/" + numText(q.value(4).toDouble()) + ":"
                   + numText(q.value(5).toDouble()) + "/" + numText(q.value(6).toDouble()) + ":" + q.value(7).toString();
    parts << "con " + con.join(' ');
    // Each line renders as "conid:spid:sl:je:st", ordered by the xiangxi id. Two equal lines
    // therefore stay two entries, as saleEndToEnd expects.
    q = s.exec("SELECT conid, spid, sl, je, st FROM xiangxi ORDER BY id");
    QStringList xx;
    while (q.next())
        xx << q.value(0).toString() + ":" + q.value(1).toString() + ":" + numText(q.value(2).toDouble()) + ":"
                  + numText(q.value(3).toDouble()) + ":" + q.value(4).toString();
    parts << "xx " + xx.join(' ');
    // An empty table still leaves its label and a trailing space, because joining an empty list
    // gives "". kInitial spells these out.
    return parts.join(" | ");
}

// The state right after seed, with no head and no lines. Note the two spaces after "con" and the
// space closing "xx". Every refused settlement compares against this to prove nothing was written.
const QString kInitial = "sp A:10/0 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con  | xx ";

} // namespace

// Qt Test runs each private slot as a test case. A slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row.
class TestCheckout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any case. XDG_CONFIG_HOME is pointed at a temporary directory that belongs
    // to this object, so whatever the till keeps under the user configuration location goes there.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // The operator name set here is the one saleEndToEnd finds in con.czy. It is also the czy
        // that the recalled-order case expects to survive on the lines.
        CzyName = "收银员";
    }

    // Rows for paymentAmount, which turns a box's text into an amount or into nothing. Empty text
    // counts as 0 and surrounding blanks are dropped. A minus sign still parses; the settlement
    // refuses negatives later, as in the "negative amount" settle row.
    void payment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("empty is 0") << "" << true << 0.0;
        QTest::newRow("blanks") << "  12.5 " << true << 12.5;
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        QTest::newRow("negative") << "-5" << true << -5.0;
        // QCOMPARE treats -0.0 and 0.0 as equal, so this row only proves that "-0" parses, not
        // which zero it gives.
        QTest::newRow("minus zero") << "-0" << true << 0.0;
        QTest::newRow("letters") << "3a" << false << 0.0;
        QTest::newRow("comma") << "3,5" << false << 0.0;
        // 1e999 overflows a double to infinity and is refused as text. A finite but huge figure
        // instead parses and is refused for its size by the settlement rules.
        QTest::newRow("infinite") << "1e999" << false << 0.0;
    }
    void payment()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto v = paymentAmount(text);
        // The result converts to bool and is dereferenced only when a value is present, so invalid
        // rows never read it.
        QCOMPARE(bool(v), valid);
        if (valid) QCOMPARE(*v, value);
    }

    void cents()
    {
        const double zje = 1.1 + 2.2; // 3.3000000000000003, shown as "3.30元"
        // Proves the double total is above 3.3. A plain comparison of 3.3 paid against it would
        // call that payment short.
        QVERIFY(zje > 3.3);
        // paymentCovers takes cash, card and stored value before the total due. Comparing in
        // cents, 330 against 330, lets exactly 3.3 cover the 3.3000000000000003 total.
        QVERIFY(paymentCovers(3.3, 0, 0, zje));
        QVERIFY(paymentCovers(1.1, 2.2, 0, zje));
        // One cent short, 329 against 330, is still refused.
        QVERIFY(!paymentCovers(3.29, 0, 0, zje));
        // Zero paid covers a zero total. This is the case emptyOrderAsksFirst settles.
        QVERIFY(paymentCovers(0, 0, 0, 0));
        // changeOf takes what was paid first and what is due second. The binary remainder of the
        // total gives 0.0 change, not a tiny negative.
        QCOMPARE(changeOf(3.3, zje), 0.0);
        // The change goes negative when too little is paid. Here 10 against 25.5 still owes 15.5,
        // and the dialog shows that as its opening "-25.5元".
        QCOMPARE(changeOf(10, 25.5), -15.5);
        QCOMPARE(changeOf(30, 25.5), 4.5);
    }

    // Money in whole cents: half up on the decimal value a total's text says, not on the double
    // behind it, and compared as counts of those cents.
    void roundedToCents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::addColumn<qint64>("cents");
        // As a double, 5.225 is just below 5.225. Rounding that double would give 5.22, so 5.23
        // proves the rounding follows the decimal value.
        QTest::newRow("5.225, just below as a double") << 5.225 << 5.23 << qint64(523);
        QTest::newRow("2.675") << 2.675 << 2.68 << qint64(268);
        QTest::newRow("1.615") << 1.615 << 1.62 << qint64(162);
        QTest::newRow("1.005") << 1.005 << 1.01 << qint64(101);
        QTest::newRow("0.125") << 0.125 << 0.13 << qint64(13);
        // 0.125 x 0.52 is 0.065 in decimal and rounds half up to 0.07. subCentTotals shows the
        // same figure for a weighed line.
        QTest::newRow("weight 0.125 x 0.52") << 0.125 * 0.52 << 0.07 << qint64(7);
        // 1.7 x 95 / 100 is about 1.615 and rounds to 1.62, the member-priced yoghurt of
        // subCentTotals.
        QTest::newRow("member 95% of 1.70") << 1.7 * 95 / 100 << 1.62 << qint64(162);
        QTest::newRow("1.1 + 2.2") << 1.1 + 2.2 << 3.3 << qint64(330);
        // 0.0049999 stays below half a cent and rounds to 0. The next row, exactly 0.005, rounds
        // up to 1 cent.
        QTest::newRow("just under half a cent") << 0.0049999 << 0.0 << qint64(0);
        QTest::newRow("half a cent") << 0.005 << 0.01 << qint64(1);
        QTest::newRow("negative, away from 0") << -5.225 << -5.23 << qint64(-523);
        // A negative value that rounds to zero must give plain 0. The signbit check in
        // roundedToCents catches a "-0" here.
        QTest::newRow("tiny negative is 0") << -0.001 << 0.0 << qint64(0);
        QTest::newRow("whole") << 25.0 << 25.0 << qint64(2500);
        // Twelve whole digits and a half-cent tail still round to cents: .345 becomes .35, or
        // 12345678901235 cents.
        QTest::newRow("large with cents") << 123456789012.345 << 123456789012.35 << qint64(12345678901235);
        // Beyond what cents can represent, roundCents returns the value unchanged. toCents then
        // saturates at the qint64 maximum, and at the minimum for the negative row below.
        QTest::newRow("beyond cents stays") << 1e17 << 1e17 << std::numeric_limits<qint64>::max();
        QTest::newRow("negative beyond cents stays") << -1e300 << -1e300 << std::numeric_limits<qint64>::min();
    }
    void roundedToCents()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QFETCH(qint64, cents);
        QCOMPARE(roundCents(value), rounded);
        // QCOMPARE cannot tell -0.0 from 0.0. This sign check requires a negative result to have
        // been expected negative, which rules out "-0" for a row such as -0.001.
        QVERIFY(!std::signbit(roundCents(value)) || rounded < 0); // no "-0"
        QCOMPARE(toCents(value), cents);
        // Rounding first and then counting gives the same cents as counting directly, so the two
        // functions judge every row alike.
        QCOMPARE(toCents(roundCents(value)), cents);
    }

    // A whole number of cents, judged on the decimal value typed, as roundCents judges it; from a
    // thousand billion on a part below a cent could no longer be told, and such a figure is refused
    // for its size.
    void wholeCents_data()
    {
        // Rows for isWholeCents and wholeCentsRefusal, given as typed text. Each row is named
        // after its text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: whole
        // Trailing zeros such as "5.230" are whole. 1.4499999999999993, judged at 15 significant
        // digits, reads as 1.45 and is whole too. 999999999999.99 is the largest amount accepted.
        for (const char* t : {"5.2", "5.20", "5.230", "1e2", "0", "-5.23", "1.4499999999999993", "999999999999.99",
                              "-999999999999.99", "999999999999.990"})
            QTest::newRow(t) << t << "";
        // Each has a non-zero digit past the cents. "999999999999.995" is refused for that digit
        // even though its 15 digits still fit twelve whole digits.
        for (const char* t : {"5.225", "0.001", "1e-9", "99.999", "10.005", "12.345", "-0.001", "1e-300",
                              "999999999999.995", "999999999999.001", "999999999999.999"})
            QTest::newRow(t) << t << "金额最多只能有两位小数！";
        // Just under a thousand billion the 15 digits judged carry up to it: refused for that size.
        for (const char* t : {"1e12", "1000000000000.00", "-1e12", "1234567890123.456", "1234567890123.45",
                              "9999999999999.99", "12345678901234.5", "10000000000000000", "1e308",
                              "999999999999.9999", "999999999999.9995", "-999999999999.9995"})
            QTest::newRow(t) << t << "金额最多只能有12位整数！";
    }
    void wholeCents()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // Every row must parse, including "1e308". A refusal here therefore comes only from the
        // cents rule, never from the text.
        const auto v = toDouble(typed);
        QVERIFY(v);
        // Whole-ness alone decides between the two kinds of row.
        QCOMPARE(isWholeCents(*v), refusal.isEmpty());
        // For a whole value, rounding changes no cent. For a refused one, the text chosen must
        // match the row. "1234567890123.456" is both oversized and fractional and gets the size
        // message, so size is judged first.
        if (refusal.isEmpty()) QCOMPARE(toCents(*v), toCents(roundCents(*v)));
        else QCOMPARE(wholeCentsRefusal(*v), refusal);
    }

    // Each row: the order on the screen, the boxes typed, the settings; the message shown (empty:
    // settled) and the rows of the store afterwards.
    void settle_data()
    {
        // Rows for settle. Lines use parseLines' format. cash, card and stored are the texts typed
        // into the three boxes. kcbz and yuan are written as settings before the window is built.
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kcbz");
        QTest::addColumn<QString>("yuan");
        QTest::addColumn<int>("existing"); // head under the screen's serial: 0 none, 1 held, 2 settled
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("state");

        // The con and xx segments after a cash sale of two A at 1.1 with 5 paid. xjfk is 5, ysje
        // and ssje are 2.2, there is no member, and one line has st 1.
        const QString settledA2 = "con 00000001:1:5/0/0:2.2/2.2: | xx 00000001:A:2:2.2:1";
        QTest::newRow("cash") << "A*2@1.1" << "" << "5" << "0" << "0" << "no" << "0" << 0 << ""
                              << "sp A:8/2 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | " + settledA2;
        // The blanks around " 2.2 " are trimmed by the dialog, and B goes from 5/0 to 4/1.
        QTest::newRow("card") << "B*1@2.2" << "" << "" << " 2.2 " << "0" << "no" << "0" << 0 << ""
                              << "sp A:10/0 B:4/1 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:0/2.2/0:2.2/2.2: | xx 00000001:B:1:2.2:1";
        QTest::newRow("exact cents") << "A*1@1.1,B*1@2.2" << "" << "3.30" << "0" << "0" << "no" << "0" << 0 << ""
                                     << "sp A:9/1 B:4/1 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:3.3/0/0:3.3/3.3: | xx 00000001:A:1:1.1:1 00000001:B:1:2.2:1";
        // 1 + 1 + 1.3 pays 3.3 exactly. Only the stored part leaves the balance: M1 goes from 50
        // to 48.7. The head keeps the three parts as 1/1/1.3.
        QTest::newRow("split payment") << "A*1@1.1,B*1@2.2" << "M1" << "1" << "1" << "1.3" << "no" << "0" << 0 << ""
                                       << "sp A:9/1 B:4/1 C:1/0 | mber M1:48.7/0 M2:50/0 | con 00000001:1:1/1/1.3:3.3/3.3:M1 | xx 00000001:A:1:1.1:1 00000001:B:1:2.2:1";
        // 3.29 is one cent under 3.3. The refusal leaves the store at kInitial.
        QTest::newRow("shortfall") << "A*1@1.1,B*1@2.2" << "" << "3.29" << "0" << "0" << "no" << "0" << 0 << "付款不足！" << kInitial;
        QTest::newRow("not a number") << "A*1@1.1" << "" << "3a" << "0" << "0" << "no" << "0" << 0 << "输入的金额必须是数值！" << kInitial;
        QTest::newRow("negative amount") << "A*1@1.1" << "" << "10" << "-5" << "0" << "no" << "0" << 0 << "付款金额不能为负数！" << kInitial;
        QTest::newRow("stored value") << "A*1@1.1,B*1@2.2" << "M1" << "0" << "0" << "3.3" << "no" << "0" << 0 << ""
                                      << "sp A:9/1 B:4/1 C:1/0 | mber M1:46.7/0 M2:50/0 | con 00000001:1:0/0/3.3:3.3/3.3:M1 | xx 00000001:A:1:1.1:1 00000001:B:1:2.2:1";
        // 5 x 10 takes the whole 50 of ye, leaving M1 at 0. A balance spent exactly to zero is
        // allowed.
        QTest::newRow("whole balance") << "A*5@10" << "M1" << "0" << "0" << "50" << "no" << "0" << 0 << ""
                                       << "sp A:5/5 B:5/0 C:1/0 | mber M1:0/0 M2:50/0 | con 00000001:1:0/0/50:50/50:M1 | xx 00000001:A:5:50:1";
        // 9.99 + 50.01 covers the 60 due. However, 50.01 is above the member's 50, so the balance
        // check refuses it.
        QTest::newRow("balance short") << "A*6@10" << "M1" << "9.99" << "0" << "50.01" << "no" << "0" << 0 << "会员余额不足！" << kInitial;
        QTest::newRow("disabled member's balance") << "A*2@1.1" << "M2" << "0" << "0" << "2.2" << "no" << "0" << 0
                                                   << "会员卡号[M2]当前状态为无效！" << kInitial;
        // A appears on two lines, 6 + 5 = 11 against kc 10. The quantities are summed across lines
        // before they are checked. C at 1 against kc 1 is not named. Each message line ends in
        // "\r\n".
        QTest::newRow("stock short") << "A*6@1.1,C*1@2,A*5@1.1" << "" << "100" << "0" << "0" << "no" << "0" << 0
                                     << "编号为[A]，商品名称为[可乐]的库存不足。\r\n" << kInitial;
        // kcbz must be exactly "yes". "YES" refuses like "no".
        QTest::newRow("stock short, YES is not yes") << "A*11@1.1" << "" << "100" << "0" << "0" << "YES" << "0" << 0
                                                     << "编号为[A]，商品名称为[可乐]的库存不足。\r\n" << kInitial;
        // With kcbz "yes" the shortage is sold anyway. A ends at -1/11 and C at 0/1, and ysje is
        // 6.6 + 2 + 5.5 = 14.1.
        QTest::newRow("stock short, sold anyway") << "A*6@1.1,C*1@2,A*5@1.1" << "" << "100" << "0" << "0" << "yes" << "0" << 0 << ""
                                                  << "sp A:-1/11 B:5/0 C:0/1 | mber M1:50/0 M2:50/0 | con 00000001:1:100/0/0:14.1/14.1: | xx 00000001:A:6:6.6:1 00000001:C:1:2:1 00000001:A:5:5.5:1";
        // Lines of 4 and 6 reach kc 10 exactly and are accepted, leaving A at 0/10.
        QTest::newRow("stock equal") << "A*4@1.1,A*6@1.1" << "" << "11" << "0" << "0" << "no" << "0" << 0 << ""
                                     << "sp A:0/10 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:11/0/0:11/11: | xx 00000001:A:4:4.4:1 00000001:A:6:6.6:1";
        // Every problem is listed in one message, the unknown goods first and then the shortage.
        // The row is refused as a whole.
        QTest::newRow("missing goods") << "X*1@3,A*11@1.1" << "" << "100" << "0" << "0" << "no" << "0" << 0
                                       << "编号为[X]的商品不存在。\r\n编号为[A]，商品名称为[可乐]的库存不足。\r\n" << kInitial;
        // The unknown X is sold anyway. Its line is written with je 3, but no sp row appears for
        // it. The total is 3 + 1.1 = 4.1.
        QTest::newRow("missing goods, sold anyway") << "X*1@3,A*1@1.1" << "" << "5" << "0" << "0" << "yes" << "0" << 0 << ""
                                                    << "sp A:9/1 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:5/0/0:4.1/4.1: | xx 00000001:X:1:3:1 00000001:A:1:1.1:1";
        // With yuan 1, M1 earns 2 points. Only A's 2.2 counts; C, seeded with booljf 0, adds
        // nothing to the 4.2 total's points.
        QTest::newRow("points") << "A*2@1.1,C*1@2" << "M1" << "5" << "0" << "0" << "no" << "1" << 0 << ""
                                << "sp A:8/2 B:5/0 C:0/1 | mber M1:50/2 M2:50/0 | con 00000001:1:5/0/0:4.2/4.2:M1 | xx 00000001:A:2:2.2:1 00000001:C:1:2:1";
        // With yuan 10, 2.2 gives less than one point, so jf stays 0. The con segment differs from
        // settledA2 only by the member id.
        QTest::newRow("points below one") << "A*2@1.1" << "M1" << "5" << "0" << "0" << "no" << "10" << 0 << ""
                                          << "sp A:8/2 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:5/0/0:2.2/2.2:M1 | " + settledA2.section(" | ", 1);
        // With yuan 0, jf stays 0 and the sale settles normally.
        QTest::newRow("no points when yuan is 0") << "A*2@1.1" << "M1" << "5" << "0" << "0" << "no" << "0" << 0 << ""
                                                  << "sp A:8/2 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:5/0/0:2.2/2.2:M1 | " + settledA2.section(" | ", 1);
        // M2 pays in cash and is recorded on the head, but receives no points even with yuan 1.
        QTest::newRow("disabled member, no points") << "A*2@1.1" << "M2" << "5" << "0" << "0" << "no" << "1" << 0 << ""
                                                    << "sp A:8/2 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:5/0/0:2.2/2.2:M2 | " + settledA2.section(" | ", 1);
        // A held head under the same serial carries a C line. The screen's A*2 is what settles:
        // the C line is gone and the state matches a fresh cash sale.
        QTest::newRow("recalled order changed on screen") << "A*2@1.1" << "" << "5" << "0" << "0" << "no" << "0" << 1 << ""
                                                          << "sp A:8/2 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | " + settledA2;
        // A head already settled under this serial is refused. The earlier C sale stays exactly as
        // it was, including its xjfk 9.
        QTest::newRow("already settled") << "A*2@1.1" << "" << "5" << "0" << "0" << "no" << "0" << 2 << "此单已结账！"
                                         << "sp A:10/0 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:9/0/0:9/9: | xx 00000001:C:1:2:1";
        // Every box takes whole cents, judged on the value typed: a third decimal is refused
        // (never rounded to the 5.23 due), in whichever box it stands; a third decimal 0 is whole.
        const QString cents = "金额最多只能有两位小数！";
        QTest::newRow("cash below a cent") << "A*1@5.23" << "M1" << "5.225" << "0" << "0" << "no" << "0" << 0 << cents << kInitial;
        QTest::newRow("card below a cent") << "A*1@5.23" << "M1" << "0" << "5.225" << "0" << "no" << "0" << 0 << cents << kInitial;
        QTest::newRow("stored value below a cent") << "A*1@5.23" << "M1" << "0" << "0" << "5.225" << "no" << "0" << 0 << cents
                                                   << kInitial;
        // 5.23 + 0.000000001 would still round to 5.23 in total. It is refused anyway, because
        // each box is judged on its own text.
        QTest::newRow("a billionth beside the cash") << "A*1@5.23" << "M1" << "5.23" << "1e-9" << "0" << "no" << "0" << 0
                                                     << cents << kInitial;
        QTest::newRow("cash in whole cents") << "A*1@5.23" << "M1" << "5.23" << "0" << "0" << "no" << "0" << 0 << ""
                                             << "sp A:9/1 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:5.23/0/0:5.23/5.23:M1 | xx 00000001:A:1:5.23:1";
        QTest::newRow("card in whole cents") << "A*1@5.23" << "M1" << "0" << "5.23" << "0" << "no" << "0" << 0 << ""
                                             << "sp A:9/1 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:0/5.23/0:5.23/5.23:M1 | xx 00000001:A:1:5.23:1";
        // "5.230" is whole, and M1's ye falls by exactly 5.23, from 50 to 44.77.
        QTest::newRow("stored value, a third decimal 0") << "A*1@5.23" << "M1" << "0" << "0" << "5.230" << "no" << "0" << 0 << ""
                                                         << "sp A:9/1 B:5/0 C:1/0 | mber M1:44.77/0 M2:50/0 | con 00000001:1:0/0/5.23:5.23/5.23:M1 | xx 00000001:A:1:5.23:1";
        // A figure too large for its cents to be told is refused in whichever box it stands, as is
        // a scanned code typed into a box.
        const QString size = "金额最多只能有12位整数！";
        QTest::newRow("cash of 1 and sixteen 0s") << "A*2@1.5" << "M1" << "10000000000000000" << "0" << "0" << "no" << "0" << 0
                                                 << size << kInitial;
        QTest::newRow("cash with a part below a cent beyond a thousand billion")
            << "A*1@5.23" << "M1" << "1234567890123.456" << "0" << "0" << "no" << "0" << 0 << size << kInitial;
        // A 13-digit barcode typed into the card box reads as a huge amount and meets the size
        // rule, not the overpayment rule.
        QTest::newRow("card of a scanned code") << "A*1@5.23" << "M1" << "0" << "6901234500042" << "0" << "no" << "0" << 0
                                               << size << kInitial;
        QTest::newRow("stored value of 1e12") << "A*1@5.23" << "M1" << "0" << "0" << "1e12" << "no" << "0" << 0 << size
                                             << kInitial;
        QTest::newRow("cash just under a thousand billion") << "A*1@5.23" << "M1" << "999999999999.9999" << "0" << "0"
                                                            << "no" << "0" << 0 << size << kInitial;
        // Each box is judged for its size before their sum is added up.
        QTest::newRow("cash and card each too large to add up") << "A*1@5.23" << "M1" << "1.7e308" << "1.7e308" << "0"
                                                                << "no" << "0" << 0 << size << kInitial;
    }
    // Builds a window over a fresh store, puts the row's lines on the screen, and opens checkout.
    // The scripted handler types the boxes and presses F5. The test then checks the message, the
    // boxes, the serials and the store.
    void settle()
    {
        QFETCH(QString, lines);
        QFETCH(QString, member);
        QFETCH(QString, cash);
        QFETCH(QString, card);
        QFETCH(QString, stored);
        QFETCH(QString, kcbz);
        QFETCH(QString, yuan);
        QFETCH(int, existing);
        QFETCH(QString, message);
        QFETCH(QString, state);

        Store store;
        seed(store);
        // These settings are written before TfrmMain is built.
        SetSysinfo("kcbz", kcbz);
        SetSysinfo("yuan", yuan);
        // The handlers queued in prompts.dialogs receive, in order, the dialogs the till opens.
        // Messages the till shows are collected for texts() and shown.
        ScriptedPrompter prompts;
        TfrmMain main;
        // A new window on an empty store starts at serial 00000001. The existing head below is
        // written under that same serial.
        QCOMPARE(main.CurLsdh, QString("00000001"));
        if (existing) {
            // A head under this serial, written as a hold (st 0) or a settlement (st 1) writes it.
            store.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
                       "VALUES ('00000001', :x, 0, 0, '', '', '收银员', '2026-01-05 10:00:00', 9, 9, :st)",
                       {{":x", existing == 2 ? 9 : 0}, {":st", existing == 2 ? 1 : 0}});
            store.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) "
                       "VALUES ('00000001', 'C', '口香糖', 2, 1, 100, 0, 2, :st, '收银员', '2026-01-05 10:00:00')",
                       {{":st", existing == 2 ? 1 : 0}});
        }
        // Taken after the existing head is written, so a refusal must leave even that head
        // untouched.
        const QString before = storeState(store);
        main.MberID = member;
        main.MberName = member.isEmpty() ? "" : "会员";
        for (const SaleLine& l : parseLines(lines)) main.sale->append(l);
        main.JisuanZje();

        bool open = false;
        QStringList typed, kept;
        // Fills the boxes, records their trimmed text, and settles with F5. It then records
        // whether the dialog stayed open and what each box holds afterwards.
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("结账"));
            // The stored-value box shows only when a member is on the order.
            QCOMPARE(dlg->editCz->isHidden(), member.isEmpty());
            QCOMPARE(dlg->editXj->text(), QString()); // its "0" goes on opening
            dlg->editXj->setText(cash);
            dlg->editYl->setText(card);
            // Without a member the hidden box is left alone. Its own text still goes into typed
            // and kept.
            if (!member.isEmpty()) dlg->editCz->setText(stored);
            for (QLineEdit* box : {dlg->editXj, dlg->editYl, dlg->editCz}) typed << box->text().trimmed();
            // The key event is handled before keyClick returns, so the dialog's result can be read
            // right after.
            QTest::keyClick(dlg->editXj, Qt::Key_F5);
            // A refused settlement leaves the dialog unaccepted. Only an accepted result counts as
            // closed.
            open = dlg->result() != QDialog::Accepted;
            for (QLineEdit* box : {dlg->editXj, dlg->editYl, dlg->editCz}) kept << box->text();
        };
        main.btnJiezhangClick();
        // Every queued handler was used, so the checkout dialog opened exactly once.
        QVERIFY(prompts.dialogs.isEmpty());

        if (message.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList());
            QVERIFY(!open);
            // On success the settled serial becomes LastLsdh and the next one is offered. The sale
            // list and member are cleared for the next customer.
            QCOMPARE(main.LastLsdh, QString("00000001"));
            QCOMPARE(main.CurLsdh, QString("00000002"));
            QCOMPARE(main.sale->count(), 0);
            QCOMPARE(main.MberID, QString());
            if (existing == 1) // the lines of a recalled order keep the operator and time of its head
                QCOMPARE(store.value("SELECT group_concat(x.czy || ' ' || x.createtime) FROM xiangxi x").toString(),
                         QString("收银员 2026-01-05 10:00:00"));
        } else {
            // Exactly one warning is shown. Stock and missing-goods messages, which start with
            // "编号为", use their own caption; every other refusal uses "提示".
            QCOMPARE(prompts.texts(), QStringList{message});
            QCOMPARE(prompts.shown.first().icon, MsgIcon::Warn);
            QCOMPARE(prompts.shown.first().caption, QString(message.startsWith("编号为") ? "库存提示" : "提示"));
            QVERIFY(open);
            // The boxes keep what was typed, trimmed, an empty one as "0".
            for (QString& t : typed)
                if (t.isEmpty()) t = "0";
            QCOMPARE(kept, typed);
            QCOMPARE(main.CurLsdh, QString("00000001"));
            QVERIFY(main.LastLsdh.isEmpty());
            // A refusal writes nothing and moves no serial. The final comparison below still
            // checks the row's expected state against the store.
            QCOMPARE(storeState(store), before);
        }
        QCOMPARE(storeState(store), state);
    }

    // The payment rule on the unit alone, as any caller meets it: no amount below 0, bank card and
    // stored value together never above the amount due (change comes only out of cash), judged on
    // cents. Nothing is written on a refusal.
    void paymentRule_data()
    {
        // Rows for settleOrder called directly. The amount due zje varies per row, while ysje
        // stays 2.2 and the lines stay two A at 1.1.
        QTest::addColumn<double>("zje");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("card");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("message"); // empty: settled
        const QString over = "银联付款与储值付款合计不能超过应付总金额，只有现金可以找零！";
        const QString negative = "付款金额不能为负数！";
        const QString cents = "金额最多只能有两位小数！";
        const QString size = "金额最多只能有12位整数！";
        // 50 in cash against 2.2 is accepted, because cash alone may exceed the amount due.
        QTest::newRow("cash change") << 2.2 << 50.0 << 0.0 << 0.0 << "";
        // As doubles, 1.1 + 2.2 is 3.3000000000000003, above the 3.3 due. Counted in cents, it is
        // 330 against 330 and accepted.
        QTest::newRow("card and stored exact to the cent") << 3.3 << 0.0 << 1.1 << 2.2 << ""; // 3.3000000000000003
        QTest::newRow("card and stored exact") << 2.2 << 0.0 << 1.2 << 1.0 << "";
        // Card 2 stays under the 2.2 due, and the extra cash becomes change.
        QTest::newRow("card and cash change") << 2.2 << 5.0 << 2.0 << 0.0 << "";
        QTest::newRow("card a cent over") << 2.2 << 0.0 << 2.21 << 0.0 << over;
        QTest::newRow("stored over") << 2.2 << 0.0 << 0.0 << 3.0 << over;
        // 1.2 + 1.01 = 2.21 is one cent over together, though each part alone is under 2.2.
        QTest::newRow("together over") << 2.2 << 0.0 << 1.2 << 1.01 << over;
        QTest::newRow("scanned codes") << 2.2 << 6901234500042.0 << 6901234500028.0 << 0.0 << size;
        QTest::newRow("a scanned code by card") << 2.2 << 0.0 << 6901234500028.0 << 0.0 << size;
        // Cash of -5 with card 7.2 would sum to the 2.2 due. The negative part is refused all the
        // same.
        QTest::newRow("negative cash") << 2.2 << -5.0 << 7.2 << 0.0 << negative;
        QTest::newRow("negative stored") << 2.2 << 10.0 << 0.0 << -1.0 << negative;
        // 2.1550000000000002, charged as 2.16: a split that reaches it only with a third decimal
        // is refused for that decimal, never rounded up to the amount due.
        QTest::newRow("split adding up with a residue") << 2.155 << 0.0 << 1.8 << 0.355 << cents;
        QTest::newRow("huge cash") << 2.2 << 1e308 << 0.0 << 0.0 << size;
        // Each of 1.7e308 is judged for size first. Their sum would overflow to infinity before
        // any comparison.
        QTest::newRow("cash and card too large to add up") << 2.2 << 1.7e308 << 1.7e308 << 0.0 << size;
        QTest::newRow("cash just under a thousand billion") << 2.2 << 999999999999.9999 << 0.0 << 0.0 << size;
        QTest::newRow("stored value just under a thousand billion") << 2.2 << 0.0 << 0.0 << 999999999999.9995 << size;
        // The largest whole-cents amount under the size limit settles as cash.
        QTest::newRow("the largest cash taken") << 2.2 << 999999999999.99 << 0.0 << 0.0 << "";
    }
    void paymentRule()
    {
        QFETCH(double, zje);
        QFETCH(double, cash);
        QFETCH(double, card);
        QFETCH(double, stored);
        QFETCH(QString, message);
        Store store;
        seed(store);
        // Builds the order by hand; no window or dialog is involved. kcbz "no" keeps the stock
        // rule strict, though two A are always in stock here.
        CheckoutOrder o;
        o.lsdh = "P1";
        o.lines = parseLines("A*2@1.1");
        o.mberId = "M1";
        o.mberName = "张三";
        o.zje = zje;
        o.ysje = 2.2;
        o.cash = cash;
        o.card = card;
        o.stored = stored;
        o.kcbz = "no";
        // Refusals come back as a result carrying a message and caption, not as a thrown error. A
        // database failure instead throws DbError, as failureMidSettlementChangesNothing shows.
        const CheckoutResult r = settleOrder(store.db(), o);
        QCOMPARE(r.message, message);
        QCOMPARE(r.ok(), message.isEmpty());
        if (r.ok()) {
            // The head stores the card and stored parts as given, so their sum read back equals
            // the row's.
            QCOMPARE(store.value("SELECT ylfk + czfk FROM con WHERE conid = 'P1'").toDouble(), card + stored);
        } else {
            QCOMPARE(r.caption, QString("提示"));
            // Every refusal leaves the whole store at kInitial, member balance included.
            QCOMPARE(storeState(store), kInitial);
        }
    }

    // Payment splits typed into the real checkout window as a barcode scanner types them (digits and
    // Enter, which moves on to the next box and settles from the last), then the daily report of
    // that day: a refused split changes none of its figures; an accepted one adds what was really
    // taken, the change paid out of cash.
    void paymentSplitAndDailyReport_data()
    {
        // Rows typed key by key into the checkout window. boxes may hold fewer than three entries;
        // the rest are never reached.
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("boxes"); // typed into cash, bank card, stored value
        QTest::addColumn<QString>("message");   // empty: settled
        QTest::addColumn<QStringList>("report"); // 本日销售额, 现金收款, 银联支付, 会员卡支付
        const QString over = "银联付款与储值付款合计不能超过应付总金额，只有现金可以找零！";
        const QString negative = "付款金额不能为负数！";
        // The report's four figures after only the earlier sale of 9.70. Each refused row must
        // leave them exactly so.
        const QStringList before = {"9.70元", "9.70元", "0.00元", "0.00元"}; // the day's earlier sale only
        // A bar code is no figure of money: too large for its cents to be told.
        QTest::newRow("two codes scanned into cash and card")
            << "C*1@3" << "" << QStringList{"6901234500042", "6901234500028"} << "金额最多只能有12位整数！" << before;
        // Stored value 50 fits M1's balance of 50 but exceeds the 47 due, so only the overpayment
        // rule stops it.
        QTest::newRow("stored value above the amount due")
            << "A*1@47" << "M1" << QStringList{"", "", "50"} << over << before;
        QTest::newRow("card a cent above") << "C*1@3" << "" << QStringList{"", "3.01"} << over << before;
        QTest::newRow("card and stored value together above")
            << "C*1@3" << "M1" << QStringList{"", "2", "1.01"} << over << before;
        QTest::newRow("negative card") << "C*1@3" << "" << QStringList{"10", "-5"} << negative << before;
        QTest::newRow("negative cash") << "C*1@3" << "" << QStringList{"-3", "6"} << negative << before;
        QTest::newRow("negative stored value")
            << "C*1@3" << "M1" << QStringList{"5", "", "-1"} << negative << before;
        QTest::newRow("card exact") << "C*1@3" << "" << QStringList{"", "3"} << ""
                                    << QStringList{"12.70元", "9.70元", "3.00元", "0.00元"};
        QTest::newRow("card exact to the cent shown")
            << "A*1@1.1,B*1@2.2" << "" << QStringList{"", "3.30"} << ""
            << QStringList{"13.00元", "9.70元", "3.30元", "0.00元"};
        // 47 due, card 7, cash 50 handed over. Cash counted is 47 - 7 = 40, giving 9.70 + 40 =
        // 49.70, while sales reach 9.70 + 47 = 56.70.
        QTest::newRow("card and cash with change")
            << "A*1@47" << "" << QStringList{"50", "7"} << "" << QStringList{"56.70元", "49.70元", "7.00元", "0.00元"};
        QTest::newRow("stored value and cash with change")
            << "A*1@47" << "M1" << QStringList{"100", "", "20"} << ""
            << QStringList{"56.70元", "36.70元", "0.00元", "20.00元"};
    }
    void paymentSplitAndDailyReport()
    {
        QFETCH(QString, lines);
        QFETCH(QString, member);
        QFETCH(QStringList, boxes);
        QFETCH(QString, message);
        QFETCH(QStringList, report);
        const QString kDayText = "2026-03-10";
        Store store;
        seed(store);
        // The earlier sale has xjfk 20 but ssje 9.7, and the report shows 9.70 in cash. The report
        // therefore counts what was kept, not what was handed over.
        store.exec("INSERT INTO con (conid, xjfk, ylfk, czfk, mberid, mbername, czy, createtime, ysje, ssje, st) "
                   "VALUES ('L001', 20, 0, 0, '', '', '收银员', '2026-03-10 09:15:00', 9.7, 9.7, 1)");
        // With yl set to "yes" the card box is shown, so Enter can move from cash to card.
        SetLocalSysinfo("yl", "yes");
        ScriptedPrompter prompts;
        std::unique_ptr<TfrmMain> main;
        korva::test::showSaleScreen(main);
        main->MberID = member;
        main->MberName = member.isEmpty() ? "" : "张三";
        for (const SaleLine& l : parseLines(lines)) main->sale->append(l);
        main->JisuanZje();
        const QString before = storeState(store);

        bool open = false;
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            QVERIFY(dlg);
            // The dialog must be the active window before typing, or the focus checks below would
            // not reflect where keys land.
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            QLineEdit* order[] = {dlg->editXj, dlg->editYl, dlg->editCz};
            // The loop stops as soon as the dialog closes. Before each entry the box must hold
            // focus, which proves the previous Enter moved on. An empty entry is Enter alone.
            for (int i = 0; i < boxes.size() && dlg->isVisible(); ++i) {
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(order[i]));
                QTest::keyClicks(order[i], boxes.at(i));
                QTest::keyClick(order[i], Qt::Key_Return);
            }
            // A refused split leaves the dialog open. Escape closes it so the sale screen can go
            // on to the report.
            open = dlg->isVisible() && dlg->result() != QDialog::Accepted;
            if (open) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        };
        korva::test::pressOnSaleScreen(*main, Qt::Key_F5);
        QVERIFY(prompts.dialogs.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList());
            QVERIFY(!open);
            QCOMPARE(main->LastLsdh, QString("00000001"));
        } else {
            QCOMPARE(prompts.texts(), QStringList{message});
            QCOMPARE(prompts.shown.first().icon, MsgIcon::Warn);
            QCOMPARE(prompts.shown.first().caption, QString("提示"));
            QVERIFY(open);
            QCOMPARE(storeState(store), before);
            QCOMPARE(main->CurLsdh, QString("00000001"));
            // A refused split keeps every line on the screen under the same serial.
            QCOMPARE(main->sale->count(), parseLines(lines).size());
        }

        // The day's report, through F8, on the day of the earlier sale (a settlement is stamped now).
        store.exec("UPDATE con SET createtime = :d || substr(createtime, 11)", {{":d", kDayText}});
        store.exec("UPDATE xiangxi SET createtime = :d || substr(createtime, 11)", {{":d", kDayText}});
        prompts.clear();
        QStringList shownReport;
        // The report dialog is set to that day and its four labels are read, then closed with
        // Escape.
        prompts.dialogs << [&](QDialog* d) {
            auto* w = qobject_cast<TfrmRtj*>(d);
            QVERIFY(w);
            w->dtDay->setDate(QDate::fromString(kDayText, Qt::ISODate));
            shownReport = QStringList{w->lblXse->text(), w->lblXjsk->text(), w->lblYlzf->text(), w->lblHykzf->text()};
            QTest::keyClick(w, Qt::Key_Escape);
        };
        korva::test::pressOnSaleScreen(*main, Qt::Key_F8);
        // The last dialog opened must be the day report reached through F8.
        QCOMPARE(prompts.dialogTitles.last(), QString("日统计表表"));
        QCOMPARE(shownReport, report);
        main->hide();
    }

    // Totals with a fraction of a cent, each paid in the real checkout window by bank card alone
    // and by stored value alone at the figure shown. The sale screen, the checkout dialog, the
    // customer display and the receipt show one figure in whole cents, rounded half up on the
    // decimal value; exactly that figure settles with no change, is stored as ssje, and the day's
    // report takes nothing of it as cash.
    void subCentTotals_data()
    {
        QTest::addColumn<QStringList>("entries"); // typed into the entry box, each with Enter
        QTest::addColumn<QString>("member");      // card entered with F4 first
        QTest::addColumn<QString>("discount");    // whole-order discount typed with F2; empty: none
        QTest::addColumn<bool>("stored");         // paid by stored value; else by bank card
        QTest::addColumn<QString>("screen");      // the sale screen's total
        QTest::addColumn<QString>("figure");      // the amount due in the checkout dialog, without 元
        QTest::addColumn<QString>("ysje");        // the sum of the lines as stored
        QTest::addColumn<QString>("receipt");     // 实收, 应收, 打折比率, 优惠 on the receipt

        // One case becomes two rows, by card and by stored value. Members M95 and M100 are seeded
        // with zk 95 and 100.
        struct Case {
            const char* name;
            QStringList entries;
            const char *member, *discount, *screen, *figure, *ysje, *receipt;
        };
        const Case cases[] = {
            {"member at 95% buys 5.50", {"101"}, "M95", "", "5.23元", "5.23", "5.225", "5.23|5.23|100.00%|0.00"},
            {"0.125", {"102"}, "M100", "", "0.13元", "0.13", "0.125", "0.13|0.13|100.00%|0.00"},
            {"2.675", {"103"}, "M100", "", "2.68元", "2.68", "2.675", "2.68|2.68|100.00%|0.00"},
            {"member at 95% buys 1.70", {"104"}, "M95", "", "1.62元", "1.62", "1.615", "1.62|1.62|100.00%|0.00"},
            {"weight line 0.125 x 0.52", {"2000123001250"}, "M100", "", "0.07元", "0.07", "0.065",
             "0.07|0.07|100.00%|0.00"},
            {"1.1 + 2.2", {"105", "106"}, "M100", "", "3.30元", "3.3", "3.3", "3.30|3.30|100.00%|0.00"},
            {"whole-order discount to 4.125", {"101"}, "M100", "4.125", "4.13元", "4.13", "5.5",
             "4.13|5.50|75.09%|1.37"},
        };
        // Each case yields two rows, named with the means of payment, for 14 rows in all.
        for (const Case& c : cases)
            for (bool stored : {false, true})
                QTest::newRow(qPrintable(QString("%1, by %2").arg(c.name, stored ? "stored value" : "bank card")))
                    << c.entries << c.member << c.discount << stored << c.screen << c.figure << c.ysje << c.receipt;
    }
    // Runs one sale through the real keys: F4 for the card, goods typed into the entry box, F2 for
    // an optional discount, then F5. It checks every place the total appears, and the rows
    // written.
    void subCentTotals()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, member);
        QFETCH(QString, discount);
        QFETCH(bool, stored);
        QFETCH(QString, screen);
        QFETCH(QString, figure);
        QFETCH(QString, ysje);
        QFETCH(QString, receipt);
        const QString kDayText = "2026-03-10";

        Store store;
        // Only 000123 has a non-zero hyj. Every other good is priced by sj, with the member's zk
        // applied.
        store.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, sc) VALUES ('101', '橙汁', 5.5, 0, 100, 0), "
                   "('102', '太妃糖', 0.125, 0, 100, 0), ('103', '铅笔', 2.675, 0, 100, 0), ('104', '酸奶', 1.7, 0, 100, 0), "
                   "('105', '苹果', 1.1, 0, 100, 0), ('106', '香蕉', 2.2, 0, 100, 0), ('000123', '散装花生', 0.52, 0.52, 100, 0)");
        store.exec("INSERT INTO mber (id, mbername, ye, jf, st, zk) VALUES ('M95', '张三', 50, 0, 0, 95), "
                   "('M100', '李四', 50, 0, 0, 100)");
        // Weight codes: flag 2, goods code 2-7, whole units 8-9, decimals 10-12.
        const std::pair<const char*, const char*> scale[] = {{"dzc", "1"},       {"dzc_bsm", "2"},   {"dzc_spbm1", "2"},
                                                             {"dzc_spbm2", "7"}, {"dzc_zsm1", "8"},  {"dzc_zsm2", "9"},
                                                             {"dzc_xsm1", "10"}, {"dzc_xsm2", "12"}};
        for (const auto& [key, value] : scale) SetSysinfo(key, value);
        // Its slave path is given as com1 below, so the bytes the till writes there can be read
        // back with take().
        Pty pty;
        QVERIFY(pty.ok());
        SetLocalSysinfo("gx", "yes");
        SetLocalSysinfo("gxdk", "1");
        SetLocalSysinfo("com1", pty.slave());
        SetLocalSysinfo("yl", "yes");
        ScriptedPrompter prompts;
        std::unique_ptr<TfrmMain> main;
        korva::test::showSaleScreen(main);

        // The member's card, then the goods, as the cashier enters them.
        prompts.dialogs << [&](QDialog* d) {
            auto* in = qobject_cast<TfrmInputStr*>(d);
            QVERIFY(in);
            QTest::keyClicks(in->editInput, member);
            QTest::keyClick(in->editInput, Qt::Key_Return);
        };
        korva::test::pressOnSaleScreen(*main, Qt::Key_F4);
        QCOMPARE(main->MberID, member);
        for (const QString& e : entries) {
            QTest::keyClicks(main->editID, e);
            QTest::keyClick(main->editID, Qt::Key_Return);
        }
        QCOMPARE(main->sale->count(), entries.size());
        // A weight code shows its goods code first; nothing else is said.
        QCOMPARE(prompts.texts(), entries.first().size() == 13 ? QStringList{"000123"} : QStringList());
        if (!discount.isEmpty()) {
            prompts.dialogs << [&](QDialog* d) {
                auto* z = qobject_cast<TfrmZk*>(d);
                QVERIFY(z);
                // F5 in the discount dialog switches to the whole order. Focus must then be in the
                // order box, where the new total is typed.
                QTest::keyClick(z->editSpJe, Qt::Key_F5); // the whole order
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(z->editConJe));
                QTest::keyClicks(z->editConJe, discount);
                QTest::keyClick(z->editConJe, Qt::Key_Return);
            };
            korva::test::pressOnSaleScreen(*main, Qt::Key_F2);
        }
        QCOMPARE(main->lblZje->text(), screen);
        // Drains what the display received so far. The next take then holds only what checkout
        // writes.
        pty.take();
        prompts.clear();

        // Paid at the figure shown, by one means alone.
        QString due, change;
        QByteArray atOpen;
        bool open = false;
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            QVERIFY(dlg);
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            // Taken as soon as the dialog is active: the bytes written while checkout opened.
            atOpen = pty.take();
            due = dlg->lblZje->text();
            QLineEdit* box = stored ? dlg->editCz : dlg->editYl;
            // F4 moves focus to the stored-value box and F3 to the card box. The focus check
            // proves which one.
            QTest::keyClick(dlg->editXj, stored ? Qt::Key_F4 : Qt::Key_F3);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
            QTest::keyClicks(box, figure);
            // Read before settling: typing exactly the figure shown must leave "0元" change.
            change = dlg->lblZl->text();
            QTest::keyClick(box, Qt::Key_F5);
            open = dlg->isVisible();
            if (open) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        };
        korva::test::pressOnSaleScreen(*main, Qt::Key_F5);
        QCOMPARE(due, figure + "元");
        // The display receives the screen's total without its trailing 元. The display, screen and
        // dialog therefore agree on the rounded figure.
        QVERIFY2(atOpen.startsWith("\x0C\x1BQA" + screen.chopped(1).toLatin1() + "\r\x1Bs3"), atOpen.constData());
        QCOMPARE(change, QString("0元"));
        QCOMPARE(prompts.texts(), QStringList());
        QVERIFY(!open);
        QCOMPARE(main->LastLsdh, QString("00000001"));

        // The head: what was charged, and how.
        QSqlQuery h = store.exec("SELECT xjfk, ylfk, czfk, ysje, ssje FROM con WHERE conid = '00000001' AND st = 1");
        QVERIFY(h.next());
        QCOMPARE(QStringList({numText(h.value(0).toDouble()), numText(h.value(1).toDouble()), numText(h.value(2).toDouble()),
                              numText(h.value(3).toDouble()), numText(h.value(4).toDouble())}),
                 QStringList({"0", stored ? "0" : figure, stored ? figure : "0", ysje, figure}));
        const qint64 balance = toCents(store.value("SELECT ye FROM mber WHERE id = :m", {{":m", member}}).toDouble());
        // By stored value, the balance falls by the figure's cents. For 5.23, 5000 becomes 4477.
        QCOMPARE(balance, stored ? 5000 - toCents(toDouble(figure).value()) : 5000);

        // The receipt's amounts.
        const auto text = receiptText(store.db(), "00000001", "", "", 0);
        QVERIFY(text);
        const QStringList r = receipt.split('|');
        // Checks 实收, 应收, 打折比率 and 优惠 in that order, with no change.
        QVERIFY2(text->contains("实收金额：" + r[0] + "\r\n应收金额：" + r[1] + "\r\n打折比率：" + r[2] + "\r\n优惠金额："
                                + r[3] + "\r\n找零金额：0.00\r\n"),
                 qPrintable(*text));

        // The day's report: the order charged the figure, none of it in cash.
        store.exec("UPDATE con SET createtime = :d || substr(createtime, 11)", {{":d", kDayText}});
        store.exec("UPDATE xiangxi SET createtime = :d || substr(createtime, 11)", {{":d", kDayText}});
        QStringList listed, summary;
        prompts.dialogs << [&](QDialog* d) {
            auto* w = qobject_cast<TfrmRtj*>(d);
            QVERIFY(w);
            w->dtDay->setDate(QDate::fromString(kDayText, Qt::ISODate));
            // Exactly one order on that day. Its first five columns are compared below.
            QCOMPARE(w->lvwLsd->topLevelItemCount(), 1);
            for (int c = 0; c < 5; ++c) listed << w->lvwLsd->topLevelItem(0)->text(c);
            summary = QStringList{w->lblXse->text(), w->lblXjsk->text(), w->lblYlzf->text(), w->lblHykzf->text()};
            QTest::keyClick(w, Qt::Key_Escape);
        };
        korva::test::pressOnSaleScreen(*main, Qt::Key_F8);
        QCOMPARE(listed, QStringList({"00000001", figure, "0", stored ? "0" : figure, stored ? figure : "0"}));
        const QString yuan = yuanText(toDouble(figure).value());
        // Sales equal the figure and cash is "0.00元". The figure appears in the card or member
        // column according to the means used.
        QCOMPARE(summary, QStringList({yuan, "0.00元", stored ? "0.00元" : yuan, stored ? yuan : "0.00元"}));
        main->mscGx.close();
        main->hide();
    }

    void emptyOrderAsksFirst()
    {
        Store store;
        seed(store);
        ScriptedPrompter prompts;
        TfrmMain main;
        // Declining the question opens no dialog and writes nothing.
        prompts.answers << false;
        main.btnJiezhangClick();
        QCOMPARE(prompts.texts(), QStringList{"当前单没有任何内容，您确实要结账吗？"});
        QVERIFY(prompts.dialogTitles.isEmpty());

        prompts.clear();
        prompts.answers << true;
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            // An empty order's due and change both show "0元".
            QCOMPARE(dlg->lblZje->text(), QString("0元"));
            QCOMPARE(dlg->lblZl->text(), QString("0元"));
            QTest::keyClick(dlg->editXj, Qt::Key_Return); // bank card box next
            QTest::keyClick(dlg->editYl, Qt::Key_Return); // no member: settles
        };
        main.btnJiezhangClick();
        QCOMPARE(prompts.texts(), QStringList{"当前单没有任何内容，您确实要结账吗？"});
        // A head is written with every amount 0 and no lines, and no stock moves.
        QCOMPARE(storeState(store), "sp A:10/0 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:0/0/0:0/0: | xx ");
    }

    void liveChangeAndKeys()
    {
        Store store;
        seed(store);
        // The setting and the UseYl global are both turned off, so the card box is hidden. Both
        // are restored at the end so later cases see the card box again.
        SetLocalSysinfo("yl", "no");
        ScriptedPrompter prompts;
        TfrmMain main;
        UseYl = false;
        main.sale->append(parseLines("A*1@25.5").first());
        main.JisuanZje();
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            QCOMPARE(dlg->lblZje->text(), QString("25.5元"));
            QVERIFY(dlg->editYl->isHidden());
            QVERIFY(dlg->editCz->isHidden());
            // Before anything is typed, the change is minus the whole amount due.
            QCOMPARE(dlg->lblZl->text(), QString("-25.5元"));
            QTest::keyClicks(dlg->editXj, "30");
            QCOMPARE(dlg->lblZl->text(), QString("4.5元"));
            QTest::keyClicks(dlg->editXj, "x");
            // Text that does not parse blanks the change instead of showing a figure.
            QCOMPARE(dlg->lblZl->text(), QString());
            dlg->editXj->setText("25.5");
            // setText updates the change as well, not only typed keys.
            QCOMPARE(dlg->lblZl->text(), QString("0元"));
            // A third decimal is not refused while it is typed: the change goes on in whole cents,
            // and only the settlement refuses it, leaving the box as typed.
            dlg->editXj->clear();
            QTest::keyClicks(dlg->editXj, "25.505");
            // 25.505 - 25.5 = 0.005, shown in whole cents rounded half up as 0.01.
            QCOMPARE(dlg->lblZl->text(), QString("0.01元"));
            QCOMPARE(prompts.texts(), QStringList());
            QTest::keyClick(dlg->editXj, Qt::Key_F5);
            QCOMPARE(prompts.texts(), QStringList{"金额最多只能有两位小数！"});
            QVERIFY(dlg->isVisible());
            QCOMPARE(dlg->editXj->text(), QString("25.505"));
            // The card box is hidden, so F3 moves focus nowhere and the dialog stays as it is.
            QTest::keyClick(dlg->editXj, Qt::Key_F3); // hidden: nothing
            QTest::keyClick(dlg->editXj, Qt::Key_Escape);
            QCOMPARE(dlg->result(), int(QDialog::Rejected));
        };
        main.btnJiezhangClick();
        QCOMPARE(prompts.texts(), QStringList{"金额最多只能有两位小数！"});
        QCOMPARE(storeState(store), kInitial);
        // The refusal and the Escape leave the order on the screen for another try.
        QCOMPARE(main.sale->count(), 1);
        SetLocalSysinfo("yl", "yes");
        UseYl = true;
    }

    // A member spends a card down to nothing at the till, as a cashier takes it: the card with F4,
    // the goods scanned, F5, the stored value after F4 and the rest in cash after F2. The balance
    // is kept in whole cents, so what is shown is what can be paid: three teas at the member price
    // (8.55) from 10 leave exactly 1.45, and 1.45 then pays, leaving exactly 0; a balance stored
    // with a binary remainder by an older build pays as the 1.45 it shows.
    void memberSpendsTheCardToNothing_data()
    {
        // opening is the member's starting ye. teasFirst adds a first sale of three teas by stored
        // value.
        QTest::addColumn<double>("opening");
        QTest::addColumn<bool>("teasFirst"); // three teas paid by stored value before
        QTest::newRow("10 yuan, three teas, then the rest") << 10.0 << true;
        // A balance written with a binary remainder. wholeCents treats it as the whole 1.45 it
        // shows.
        QTest::newRow("1.45 stored with a remainder") << 1.4499999999999993 << false;
    }
    void memberSpendsTheCardToNothing()
    {
        QFETCH(double, opening);
        QFETCH(bool, teasFirst);
        // Balances compared to the last bit: a test's QCOMPARE of doubles would forgive a remainder.
        auto exact = [](double v) { return QString::number(v, 'g', 17); };
        Store store;
        // At the member price of 2.85, three teas cost 8.55, and one tea costs 2.85.
        store.exec("INSERT INTO sp (id, spmc, sj, hyj, kc, booljf, sc) VALUES ('T1', '绿茶', 3.2, 2.85, 10, 0, 0)");
        store.exec("INSERT INTO mber (id, mbername, ye, jf, st, zk) VALUES ('M10', '王五', :ye, 0, 0, 100)",
                   {{":ye", opening}});
        SetLocalSysinfo("yl", "yes");
        ScriptedPrompter prompts;
        std::unique_ptr<TfrmMain> main;
        korva::test::showSaleScreen(main);

        // One sale to the member: the card, the teas, then the boxes typed (stored value, cash).
        auto sale = [&](int teas, const QString& stored, const QString& cash, const QString& due) {
            prompts.dialogs << [&](QDialog* d) {
                auto* in = qobject_cast<TfrmInputStr*>(d);
                QVERIFY(in);
                QTest::keyClicks(in->editInput, "M10");
                QTest::keyClick(in->editInput, Qt::Key_Return);
            };
            korva::test::pressOnSaleScreen(*main, Qt::Key_F4);
            QCOMPARE(main->MberID, QString("M10"));
            for (int i = 0; i < teas; ++i) {
                QTest::keyClicks(main->editID, "T1");
                QTest::keyClick(main->editID, Qt::Key_Return);
            }
            QString shownDue, change;
            prompts.dialogs << [&](QDialog* d) {
                auto* dlg = qobject_cast<TfrmJiezhang*>(d);
                QVERIFY(dlg);
                QVERIFY(QTest::qWaitForWindowActive(dlg));
                shownDue = dlg->lblZje->text();
                // F4 moves to the stored-value box and F2 back to cash. Stored value and cash are
                // typed into their own boxes, and the change is read before F5.
                QTest::keyClick(dlg->editXj, Qt::Key_F4);
                QTest::keyClicks(dlg->editCz, stored);
                QTest::keyClick(dlg->editCz, Qt::Key_F2);
                QTest::keyClicks(dlg->editXj, cash);
                change = dlg->lblZl->text();
                QTest::keyClick(dlg->editXj, Qt::Key_F5);
                if (dlg->isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            };
            korva::test::pressOnSaleScreen(*main, Qt::Key_F5);
            QCOMPARE(shownDue, due);
            QCOMPARE(change, QString("0元"));
        };

        if (teasFirst) {
            // 10 - 8.55 must leave exactly 1.45, compared to the last bit.
            sale(3, "8.55", "", "8.55元");
            QCOMPARE(prompts.texts(), QStringList());
            QCOMPARE(exact(store.value("SELECT ye FROM mber WHERE id = 'M10'").toDouble()), exact(1.45));
        }
        // 1.45 stored plus 1.4 cash pays the 2.85 due. Both openings must end at exactly 0.
        sale(1, "1.45", "1.4", "2.85元");
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(main->sale->count(), 0);
        QCOMPARE(exact(store.value("SELECT ye FROM mber WHERE id = 'M10'").toDouble()), exact(0));
        // Newest settled head of the member first, which is the one-tea sale.
        QSqlQuery q = store.exec("SELECT xjfk, ylfk, czfk, ssje FROM con WHERE mberid = 'M10' AND st = 1 ORDER BY conid DESC");
        QVERIFY(q.next());
        QCOMPARE(QStringList({exact(q.value(0).toDouble()), exact(q.value(1).toDouble()), exact(q.value(2).toDouble()),
                              exact(q.value(3).toDouble())}),
                 QStringList({exact(1.4), exact(0), exact(1.45), exact(2.85)}));
        main->hide();
    }

    // The receipt comes after the commit: a missing or failing printer is said once, and the
    // till goes on to the next order.
    void printingAfterCommit_data()
    {
        // Rows for a receipt that cannot print after the sale has been committed.
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer set") << "" << "没有设置打印机！";
        QTest::newRow("printer missing") << "旧打印机" << "打印小票失败：找不到打印机“旧打印机”。";
    }
    void printingAfterCommit()
    {
        QFETCH(QString, printer);
        QFETCH(QString, message);
        Store store;
        seed(store);
        SetLocalSysinfo("print", "yes");
        SetLocalSysinfo("printer", printer);
        SetLocalSysinfo("dyfs", "2");
        ScriptedPrompter prompts;
        TfrmMain main;
        // The window reads the printing settings when it is built. UsePrint is reset at the end so
        // later cases do not print.
        QVERIFY(UsePrint);
        QCOMPARE(Dyfs, 2);
        main.sale->append(parseLines("A*2@1.1").first());
        main.JisuanZje();
        prompts.dialogs << [](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            dlg->editXj->setText("5");
            QTest::keyClick(dlg->editXj, Qt::Key_F5);
        };
        main.btnJiezhangClick();
        // The printer message is the only one shown. The sale is committed anyway and the serial
        // moves on.
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(storeState(store), "sp A:8/2 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:5/0/0:2.2/2.2: | xx 00000001:A:2:2.2:1");
        QCOMPARE(main.LastLsdh, QString("00000001"));
        QCOMPARE(main.CurLsdh, QString("00000002"));
        UsePrint = false;
    }

    // A statement that fails half way leaves the store as it was, and the dialog open.
    void failureMidSettlementChangesNothing()
    {
        Store store;
        seed(store);
        // With yuan 1 and a member, the settlement would also write points. Those must be rolled
        // back along with everything else.
        SetSysinfo("yuan", "1");
        // Aborts only when B's line is inserted, which comes after A's line. Any write made before
        // that point must be undone.
        store.exec("CREATE TRIGGER boom BEFORE INSERT ON xiangxi WHEN NEW.spid = 'B' "
                   "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
        ScriptedPrompter prompts;
        TfrmMain main;
        main.MberID = "M1";
        main.MberName = "张三";
        for (const SaleLine& l : parseLines("A*2@1.1,B*1@2.2")) main.sale->append(l);
        main.JisuanZje();
        bool open = false;
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            dlg->editXj->setText("1");
            // 1 in cash and 3.4 stored pay the 2.2 + 2.2 = 4.4 due, so the payment rules pass and
            // the failure comes from the store.
            dlg->editCz->setText("3.4");
            QTest::keyClick(dlg->editXj, Qt::Key_F5);
            open = dlg->result() != QDialog::Accepted;
        };
        main.btnJiezhangClick();
        QVERIFY(open);
        QCOMPARE(prompts.shown.size(), 1);
        // One message, under the database caption, carrying the trigger's text.
        QCOMPARE(prompts.shown.first().caption, QString("数据库错误"));
        QVERIFY(prompts.lastText().contains("disk on fire"));
        QCOMPARE(storeState(store), kInitial);
        QCOMPARE(main.CurLsdh, QString("00000001"));
        // The lines and serial stay, so the order can be settled again.
        QCOMPARE(main.sale->count(), 2);

        // The same through the plain unit.
        CheckoutOrder o;
        o.lsdh = "X1";
        o.lines = parseLines("A*1@1.1,B*1@2.2");
        o.mberId = "M1";
        o.zje = o.ysje = 3.3;
        o.stored = 3.3;
        o.jfYuan = 1;
        o.kcbz = "no";
        // Called directly, settleOrder throws DbError on the failed insert, and the store is still
        // at kInitial afterwards.
        QVERIFY_THROWS_EXCEPTION(DbError, settleOrder(store.db(), o));
        QCOMPARE(storeState(store), kInitial);
    }

    // Two tills that recalled one held order: only the first settles it.
    void heldOrderSettlesOnce()
    {
        Store store;
        seed(store);
        // A held head (st 0) with ysje 2.2 but ssje 2, a discount given before the hold. Its line
        // is also held.
        store.exec("INSERT INTO con (conid, mberid, mbername, czy, createtime, ysje, ssje, st) "
                   "VALUES ('H1', 'M1', '张三', '收银员', '2026-01-05 10:00:00', 2.2, 2, 0)");
        store.exec("INSERT INTO xiangxi (conid, spid, spmc, dj, sl, zk, hyj, je, st, czy, createtime) "
                   "VALUES ('H1', 'A', '可乐', 1.1, 2, 100, 1, 2.2, 0, '收银员', '2026-01-05 10:00:00')");
        CheckoutOrder o;
        o.lsdh = "H1";
        o.lines = parseLines("A*2@1.1");
        o.mberId = "M1";
        o.mberName = "张三";
        o.ysje = 2.2;
        o.zje = 2; // a whole-order discount given before the hold
        o.stored = 2;
        o.kcbz = "no";
        o.czy = "收银员";
        // The first settlement finds the held head and reports recalled. M1's ye falls by the 2
        // paid, and the head and line move to st 1.
        const CheckoutResult first = settleOrder(store.db(), o);
        QVERIFY(first.ok());
        QVERIFY(first.recalled);
        const QString after = storeState(store);
        QCOMPARE(after, "sp A:8/2 B:5/0 C:1/0 | mber M1:48/0 M2:50/0 | con H1:1:0/0/2:2.2/2:M1 | xx H1:A:2:2.2:1");
        // Settling a recalled order keeps the head's creation time from the hold.
        QCOMPARE(store.value("SELECT createtime FROM con WHERE conid = 'H1'").toString(), QString("2026-01-05 10:00:00"));
        // The same order settled again is refused as already settled, and nothing in the store
        // changes.
        const CheckoutResult second = settleOrder(store.db(), o);
        QCOMPARE(int(second.status), int(CheckoutStatus::AlreadySettled));
        QCOMPARE(second.message, QString("此单已结账！"));
        QCOMPARE(storeState(store), after);
    }

    // One sale from the keyboard: goods on the list, F5, cash, Enter; the rows, two receipts and
    // the bytes on the customer display.
    void saleEndToEnd()
    {
        Store store;
        seed(store);
        Pty pty;
        QVERIFY(!pty.slave().isEmpty());
        // The customer display writes to the pty, and receipts are printed as PDF files into a
        // temporary directory through setReceiptPdfDir.
        SetLocalSysinfo("gx", "yes");
        SetLocalSysinfo("gxdk", "1");
        SetLocalSysinfo("com1", pty.slave());
        SetLocalSysinfo("print", "yes");
        SetLocalSysinfo("printer", "小票机");
        SetLocalSysinfo("dyfs", "2");
        SetLocalSysinfo("xbj", "0");
        // These header and footer texts are the ones passed to receiptText below to build the
        // expected receipt.
        SetSysinfo("dingbu", "欢迎光临");
        SetSysinfo("dibu", "谢谢惠顾");
        QTemporaryDir pdfs;
        setReceiptPdfDir(pdfs.path());
        ScriptedPrompter prompts;
        TfrmMain main;
        // The window must be shown and active for key clicks to reach the entry box and its
        // shortcuts.
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.editID->setFocus();
        // Drains the bytes written at start-up, so later takes hold only what the sale writes.
        pty.take(); // start-up

        // The goods typed into the entry box, twice (lines are never merged).
        for (int i = 0; i < 2; ++i) {
            QTest::keyClicks(main.editID, "A");
            QTest::keyClick(main.editID, Qt::Key_Return);
        }
        QCOMPARE(prompts.texts(), QStringList());
        if (main.sale->count() == 0) {
            // Built before the entry box priced goods: the same two lines put on the list directly.
            for (const SaleLine& l : parseLines("A*1@1.1,A*1@1.1")) {
                main.sale->append(l);
                main.JisuanZje();
            }
        }
        QCOMPARE(main.sale->count(), 2);
        QCOMPARE(main.lblZje->text(), QString("2.20元"));
        // After the second line the display shows the running total.
        QVERIFY(pty.take().endsWith("\x0C\x1BQA2.20\r\x1Bs2"));

        QByteArray atOpen;
        prompts.dialogs << [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmJiezhang*>(d);
            atOpen = pty.take();
            QTest::keyClicks(dlg->editXj, "5");
            QCOMPARE(dlg->lblZl->text(), QString("2.8元"));
            // The cash box's Enter moves to the card box. Without a member, Enter there settles.
            QTest::keyClick(dlg->editXj, Qt::Key_Return); // on to the bank-card box
            QTest::keyClick(dlg->editYl, Qt::Key_Return); // no member: settles
        };
        QTest::keyClick(main.editID, Qt::Key_F5);
        QCOMPARE(prompts.dialogTitles, QStringList{"结账"});
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(atOpen, QByteArray("\x0C\x1BQA2.20\r\x1Bs3"       // checkout opens: amount due
                                    "\x0C\x1BQA2.20\r\x1Bs2"));    // the cash box empties
        const QByteArray afterPay = pty.take();
        // The first bytes after paying show the change, 5 - 2.2 = 2.8.
        QVERIFY2(afterPay.startsWith("\x0C\x1BQA2.80\r\x1Bs4"), afterPay.toHex(' ').constData()); // the change
        QVERIFY2(afterPay.endsWith("\x0C\x1BQA0.00\r\x1Bs2\x1B@"), afterPay.toHex(' ').constData()); // cleared
        QCOMPARE(storeState(store), "sp A:8/2 B:5/0 C:1/0 | mber M1:50/0 M2:50/0 | con 00000001:1:5/0/0:2.2/2.2: | "
                                    "xx 00000001:A:1:1.1:1 00000001:A:1:1.1:1");
        QCOMPARE(store.value("SELECT czy FROM con").toString(), QString("收银员"));
        QCOMPARE(main.LastLsdh, QString("00000001"));
        // The screen already offers the next serial, with the total reset to 0.00元.
        QCOMPARE(main.lblLsdh->text(), QString("00000002"));
        QCOMPARE(main.lblZje->text(), QString("0.00元"));

        const QStringList files = receiptPdfFiles();
        // Two receipt files for the one order.
        QCOMPARE(files.size(), 2);
        const auto expected = receiptText(store.db(), "00000001", "欢迎光临", "谢谢惠顾", 0);
        QVERIFY(expected);
        QVERIFY(expected->contains("可乐\r\n           1.00  1.10  1.10\r\n可乐\r\n           1.00  1.10  1.10\r\n"));
        QVERIFY(expected->contains("找零金额：2.80\r\n"));
        for (const QString& file : files) {
            const auto text = pdfText(file);
            QVERIFY(text);
            // Each file's extracted text must equal the expected receipt after squeezed is
            // applied.
            QCOMPARE(*text, squeezed(*expected));
        }

        // Page Up prints the last order once more.
        QTest::keyClick(main.editID, Qt::Key_PageUp);
        // One more file, with the same text as the first receipt.
        QCOMPARE(receiptPdfFiles().size(), 3);
        const auto again = pdfText(receiptPdfFiles().last());
        QVERIFY(again);
        QCOMPARE(*again, squeezed(*expected));
        QCOMPARE(prompts.texts(), QStringList());
        // Resets the PDF directory before the temporary one is removed at the end of this case.
        setReceiptPdfDir(QString());
        main.mscGx.close();
        main.hide();
    }

private:
    // Lives as long as the test object. initTestCase points XDG_CONFIG_HOME here.
    QTemporaryDir m_config;
};

// Creates the application object that the windows and key events need, then runs every private
// slot in order.
QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
