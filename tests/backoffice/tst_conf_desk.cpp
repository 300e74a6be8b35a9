// The back office's store settings window: loading (also of stored values it cannot show), the save
// with its checks (all or nothing, the serial counter never set back), the receipt sample, the
// scale-code picture, backup while a till sells, and restore of good and bad files.
#include "../till/StoreInvariants.h"
#include "Readability.h"
#include "Sysinfo.h"
#include "TestSupport.h"
#include "backoffice/JpegImage.h"
#include "backoffice/StoreBackup.h"
#include "backoffice/UnitConf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace korva;
using namespace korva::desk;

namespace {

const QString kSaved = QStringLiteral("设置保存成功！部分设置需要重新启动收银端才能生效。");
const QString kNotNumbers = QStringLiteral("会员每消费多少元积一分、库存少于多少提醒、当前流水号计数必须都为数字！");
const QString kNoFlag = QStringLiteral("电子秤条码标识码不能为空！");
const QString kBadPositions = QStringLiteral("请检查电子秤条码设置输入是否规范！");
const QString kBackupError = QStringLiteral("备份数据出现错误！");

using Settings = QMap<QString, QString>;

Settings allSettings(const QSqlDatabase& db)
{
    Settings out;
    QSqlQuery q = sqlExec(db, "SELECT infokey, keyvalue FROM sysinfo");
    while (q.next()) out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

void set(const QString& key, const QString& value) { SetSysinfo(key, value); }

// Types into a spin box as a user would: the old text selected and replaced.
void typeInto(QSpinBox* box, const QString& text)
{
    auto* edit = box->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QString tillWorker() { return QCoreApplication::applicationDirPath() + "/till_worker"; }

// The shop name a backup file holds.
QString shopNameIn(const QString& backup)
{
    const QStringList v = RawConnection(backup, RawConnection::ReadOnly).column("SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'");
    return v.isEmpty() ? QString() : v.first();
}

QStringList folderFiles(const QString& dir)
{
    QStringList out = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    out.sort();
    return out;
}

// The scripted prompter that also keeps the folder or name each save dialog opened at.
class StartsKept : public test::ScriptedPrompter {
public:
    QStringList starts;
    QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
    {
        starts << dir;
        return ScriptedPrompter::saveFileName(owner, caption, dir, filter);
    }
};

} // namespace

class TestConfDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsEveryKey();
    void storedValuesItCannotShow_data();
    void storedValuesItCannotShow();
    void saveWritesEveryKey();
    void save_data();
    void save();
    void receiptSample();
    void scalePicture();
    void backupWhileSelling();
    void backupRefusals();
    void backupClearsCutShortCopies();
    void backupReplaceQuestion_data();
    void backupReplaceQuestion();
    void backupReplaceRealDialog_data();
    void backupReplaceRealDialog();
    void backupListedForRestore_data();
    void backupListedForRestore();
    void restore_data();
    void restore();
    void restoreGood();
    void readable();
};

void TestConfDesk::loadsEveryKey()
{
    test::Store s;
    test::ScriptedPrompter p;
    set("shopname", "好又多");
    set("kcbz", "yes");
    set("kctx", "YES"); // only exactly "yes" ticks
    set("lsws", "12");
    set("dingbu", "第一行\r\n第二行");
    set("dzc", "2");
    set("dzc_spbm1", "3");
    TfrmConf w;
    QVERIFY(p.shown.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(w.editShopName->text(), QStringLiteral("好又多"));
    QVERIFY(w.chkKcbz->isChecked());
    QVERIFY(!w.chkKctx->isChecked());
    QCOMPARE(w.comLsws->count(), 14);
    QCOMPARE(w.comLsws->itemText(0), QString("5"));
    QCOMPARE(w.comLsws->currentText(), QString("12"));
    QCOMPARE(w.memDingbu->toPlainText(), QStringLiteral("第一行\n第二行"));
    QCOMPARE(w.comDzc->count(), 3);
    QCOMPARE(w.comDzc->currentText(), QStringLiteral("使用标准13位金额码"));
    QCOMPARE(w.editBsm->text(), QString("2"));
    QCOMPARE(w.editSpbm1->value(), 3);
    QCOMPARE(w.editXsm2->value(), 12);
    QCOMPARE(w.editLsh->text(), QString("0"));
}

void TestConfDesk::storedValuesItCannotShow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lsws below") << "lsws" << "3" << "5";
    QTest::newRow("lsws above") << "lsws" << "25" << "18";
    QTest::newRow("lsws empty") << "lsws" << "" << "9";
    QTest::newRow("lsws letters") << "lsws" << "abc" << "9";
    QTest::newRow("dzc letters") << "dzc" << "x" << QStringLiteral("不使用电子秤");
    QTest::newRow("dzc above") << "dzc" << "7" << QStringLiteral("使用标准13位金额码");
    QTest::newRow("dzc below") << "dzc" << "-1" << QStringLiteral("不使用电子秤");
}

// The window still opens, shows the nearest valid choice, says so, and saves what it shows.
void TestConfDesk::storedValuesItCannotShow()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    test::Store s;
    set(key, stored);
    test::ScriptedPrompter p;
    TfrmConf w;
    QComboBox* box = key == "lsws" ? w.comLsws : w.comDzc;
    QCOMPARE(box->currentText(), shown);
    QCOMPARE(p.shown.size(), 1);
    QCOMPARE(p.shown[0].icon, MsgIcon::Warn);
    QVERIFY2(p.lastText().contains(QStringLiteral("“%1”").arg(stored)) && p.lastText().contains(shown), qPrintable(p.lastText()));
    // The keys after it were loaded all the same.
    QCOMPARE(w.editSpbm1->value(), 2);
    QCOMPARE(w.memDibu->toPlainText(), QStringLiteral("谢谢惠顾，欢迎再次光临！"));
    w.editBsm->setText("2");
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    QCOMPARE(p.lastText(), kSaved);
    QCOMPARE(GetSysinfo(key), key == "lsws" ? shown : QString::number(box->currentIndex()));
}

// Every control to its key, in the forms the tills read.
void TestConfDesk::saveWritesEveryKey()
{
    test::Store s;
    test::ScriptedPrompter p;
    TfrmConf w;
    w.editShopName->setText(QStringLiteral("  新店名 "));
    w.editYuan->setText("2.50");
    w.chkKcbz->setChecked(true);
    w.chkKctx->setChecked(true);
    w.editKctx->setText("1e1");
    w.editLsqz->setText("A-");
    w.editLsh->setText("42");
    w.comLsws->setCurrentIndex(13);
    w.memDingbu->setPlainText(QStringLiteral("欢迎\n光临"));
    w.memDibu->setPlainText(QStringLiteral("谢谢"));
    w.comDzc->setCurrentIndex(1);
    w.editBsm->setText("21");
    const QList<QSpinBox*> boxes = {w.editSpbm1, w.editSpbm2, w.editZsm1, w.editZsm2, w.editXsm1, w.editXsm2};
    const QList<int> pos = {9, 3, -1, 100, 0, 7}; // any order, any size
    for (int i = 0; i < 6; ++i) boxes[i]->setValue(pos[i]);
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{kSaved});
    QCOMPARE(p.shown[0].icon, MsgIcon::Info);
    QCOMPARE(p.shown[0].caption, QStringLiteral("提示"));

    const Settings got = allSettings(s.db());
    QCOMPARE(got["shopname"], QStringLiteral("  新店名 "));
    QCOMPARE(got["yuan"], QString("2.5"));
    QCOMPARE(got["kcbz"], QString("yes"));
    QCOMPARE(got["kctx"], QString("yes"));
    QCOMPARE(got["txsl"], QString("10"));
    QCOMPARE(got["lsqz"], QString("A-"));
    QCOMPARE(got["lsh"], QString("42"));
    QCOMPARE(got["lsws"], QString("18"));
    QCOMPARE(got["dingbu"], QStringLiteral("欢迎\r\n光临"));
    QCOMPARE(got["dibu"], QStringLiteral("谢谢"));
    QCOMPARE(got["dzc"], QString("1"));
    QCOMPARE(got["dzc_bsm"], QString("21"));
    const QStringList keys = {"dzc_spbm1", "dzc_spbm2", "dzc_zsm1", "dzc_zsm2", "dzc_xsm1", "dzc_xsm2"};
    for (int i = 0; i < 6; ++i) QCOMPARE(got[keys[i]], QString::number(pos[i]));

    // Unticking the reminder writes "no" for it and leaves the other tick box's own value.
    w.chkKctx->setChecked(false);
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    QCOMPARE(GetSysinfo("kctx"), QString("no"));
    QCOMPARE(GetSysinfo("kcbz"), QString("yes"));
}

void TestConfDesk::save_data()
{
    QTest::addColumn<QString>("yuan");
    QTest::addColumn<QString>("txsl");
    QTest::addColumn<QString>("lsh");      // typed into the counter box ("=" leaves it as loaded)
    QTest::addColumn<int>("advanced");     // the tills' counter after the window loaded (-1: untouched)
    QTest::addColumn<int>("dzc");
    QTest::addColumn<QString>("bsm");
    QTest::addColumn<QString>("spin");     // typed into the first position box ("=" leaves it)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedLsh"); // the counter afterwards
    QTest::addColumn<QString>("shownLsh");  // the counter box afterwards

    // The store's counter is 100 when the window loads.
    QTest::newRow("empty boxes count as 0") << "" << "" << "=" << -1 << 0 << "2" << "=" << kSaved << "100" << "100";
    QTest::newRow("points letters") << "abc" << "0" << "=" << -1 << 0 << "2" << "=" << kNotNumbers << "100" << "100";
    QTest::newRow("threshold letters") << "0" << "5个" << "=" << -1 << 0 << "2" << "=" << kNotNumbers << "100" << "100";
    QTest::newRow("counter letters") << "0" << "0" << "12a" << -1 << 0 << "2" << "=" << kNotNumbers << "100" << "12a";
    QTest::newRow("counter decimal") << "0" << "0" << "150.5" << -1 << 0 << "2" << "=" << kNotNumbers << "100" << "150.5";
    QTest::newRow("counter negative") << "0" << "0" << "-1" << -1 << 0 << "2" << "=" << kNotNumbers << "100" << "-1";
    QTest::newRow("counter too large") << "0" << "0" << "99999999999" << -1 << 0 << "2" << "=" << kNotNumbers << "100"
                                       << "99999999999";
    QTest::newRow("counter emptied") << "0" << "0" << "" << -1 << 0 << "2" << "=" << QString("behind") << "100" << "0";
    QTest::newRow("counter lower") << "0" << "0" << "50" << -1 << 0 << "2" << "=" << QString("behind") << "100" << "50";
    QTest::newRow("counter raised") << "0" << "0" << "500" << -1 << 0 << "2" << "=" << kSaved << "500" << "500";
    QTest::newRow("counter unchanged, tills went on")
        << "0" << "0" << "=" << 120 << 0 << "2" << "=" << kSaved << "120" << "120";
    QTest::newRow("counter changed, tills went past it")
        << "0" << "0" << "110" << 120 << 0 << "2" << "=" << QString("behind") << "120" << "110";
    QTest::newRow("no scale, no flag code") << "0" << "0" << "=" << -1 << 0 << "" << "=" << kSaved << "100" << "100";
    QTest::newRow("weight code, no flag code") << "0" << "0" << "=" << -1 << 1 << "" << "=" << kNoFlag << "100" << "100";
    QTest::newRow("amount code, blank flag code") << "0" << "0" << "=" << -1 << 2 << "  " << "=" << kNoFlag << "100" << "100";
    QTest::newRow("weight code with flag code") << "0" << "0" << "=" << -1 << 1 << "21" << "=" << kSaved << "100" << "100";
    QTest::newRow("position emptied") << "0" << "0" << "=" << -1 << 0 << "2" << "" << kBadPositions << "100" << "100";
    QTest::newRow("position only a sign") << "0" << "0" << "=" << -1 << 0 << "2" << "-" << kBadPositions << "100" << "100";
    QTest::newRow("numbers checked first") << "x" << "0" << "=" << -1 << 1 << "" << "" << kNotNumbers << "100" << "100";
}

// The save as a table: what it says, what the store holds after it, and that a refusal writes nothing.
void TestConfDesk::save()
{
    QFETCH(QString, yuan);
    QFETCH(QString, txsl);
    QFETCH(QString, lsh);
    QFETCH(int, advanced);
    QFETCH(int, dzc);
    QFETCH(QString, bsm);
    QFETCH(QString, spin);
    QFETCH(QString, message);
    QFETCH(QString, storedLsh);
    QFETCH(QString, shownLsh);

    test::Store s;
    set("lsh", "100");
    set("yuan", "3");
    test::ScriptedPrompter p;
    TfrmConf w;
    w.show();
    QCOMPARE(w.editLsh->text(), QString("100"));
    if (advanced >= 0) set("lsh", QString::number(advanced));
    const Settings before = allSettings(s.db());

    w.editShopName->setText(QStringLiteral("改过的店名"));
    w.editYuan->setText(yuan);
    w.editKctx->setText(txsl);
    if (lsh != "=") w.editLsh->setText(lsh);
    w.comDzc->setCurrentIndex(dzc);
    w.editBsm->setText(bsm);
    if (spin != "=") typeInto(w.editSpbm1, spin);
    QTest::mouseClick(w.btnSave, Qt::LeftButton);

    QCOMPARE(p.shown.size(), 1);
    if (message == "behind") {
        QVERIFY2(p.lastText().startsWith(QStringLiteral("当前流水号计数不能小于")), qPrintable(p.lastText()));
        QVERIFY(p.lastText().contains(before["lsh"]));
    } else {
        QCOMPARE(p.lastText(), message);
    }
    QCOMPARE(p.shown[0].icon, message == kSaved ? MsgIcon::Info : MsgIcon::Warn);
    QCOMPARE(p.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(GetSysinfo("lsh"), storedLsh);
    QCOMPARE(w.editLsh->text(), shownLsh);
    // Empty number boxes show the 0 they counted as, whatever came of the save.
    if (yuan.isEmpty()) QCOMPARE(w.editYuan->text(), QString("0"));
    if (txsl.isEmpty()) QCOMPARE(w.editKctx->text(), QString("0"));

    const Settings after = allSettings(s.db());
    if (message == kSaved) {
        QCOMPARE(after["shopname"], QStringLiteral("改过的店名"));
        QCOMPARE(after["yuan"], yuan.isEmpty() ? QString("0") : yuan);
        QCOMPARE(after["dzc"], QString::number(dzc));
        QCOMPARE(after["dzc_bsm"], bsm);
    } else {
        QCOMPARE(after, before); // not one key written
    }
}

// The sample shows the receipt boxes as they stand, saved or not, in the fixed lines.
void TestConfDesk::receiptSample()
{
    test::Store s;
    test::ScriptedPrompter p;
    TfrmConf w;
    w.memDingbu->setPlainText(QStringLiteral("欢迎光临\n本店"));
    w.memDibu->setPlainText(QStringLiteral("多谢惠顾"));
    QTest::mouseClick(w.btnPView, Qt::LeftButton);
    const QString line(32, '-');
    const QString want = QStringLiteral("欢迎光临\r\n本店\r\n") + line + "\r\n" + QStringLiteral("流水单号：10008888\r\n")
                         + QStringLiteral("操作员：Admin\r\n") + QStringLiteral("日期时间：2013-01-01 12:00:00\r\n") + line
                         + "\r\n" + QStringLiteral("商品名称     数量   单价    金额\r\n") + QStringLiteral("商品测试1\r\n")
                         + QStringLiteral("             1.00   6.00    6.00\r\n") + QStringLiteral("商品测试2\r\n")
                         + QStringLiteral("             2.00   1.50    3.00\r\n") + line + "\r\n"
                         + QStringLiteral("合计金额：9.00\r\n") + QStringLiteral("找零金额：1.00\r\n\r\n")
                         + QStringLiteral("多谢惠顾");
    QCOMPARE(p.texts(), QStringList{want});
    QCOMPARE(p.shown[0].caption, QStringLiteral("打印预览"));
    QCOMPARE(p.shown[0].icon, MsgIcon::None);
    QCOMPARE(GetSysinfo("dingbu"), QStringLiteral("欢迎光临")); // nothing saved
}

// The scale-code picture is a JPEG decoded with libjpeg; a broken one gives no picture and no crash.
void TestConfDesk::scalePicture()
{
    test::Store s;
    TfrmConf w;
    const QPixmap pm = w.Image1->pixmap();
    QVERIFY(!pm.isNull());
    QCOMPARE(pm.size(), QSize(330, 110));

    QFile f(":/desk/scalecode.jpg");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray jpeg = f.readAll();
    QVERIFY(decodeJpeg(QByteArray("not a picture")).isNull());
    const QImage cut = decodeJpeg(jpeg.left(jpeg.size() / 3)); // libjpeg fills what is missing, or gives up
    QVERIFY(cut.isNull() || cut.size() == QSize(330, 110));
    QVERIFY(decodeJpeg(QByteArray()).isNull());
}

// Backups taken while a till process sells: each copy opens, passes integrity_check, and holds
// whole orders with stock and balances that match its rows.
void TestConfDesk::backupWhileSelling()
{
    QVERIFY2(QFile::exists(tillWorker()), "till_worker is built beside the tests");
    test::Store s(true);
    test::seedShop(s.db(), 1e7, 1e7, 1e7);
    const test::Opening open = test::Opening::of(s.db());

    QProcess till;
    till.start(tillWorker(), {"sell", s.dir(), "7", "100000", QStringLiteral("收银员A")});
    QVERIFY(till.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(sqlValue(s.db(), "SELECT count(*) FROM con").toInt() >= 20, 60000);

    test::ScriptedPrompter p;
    TfrmConf w;
    QTemporaryDir out;
    int lastOrders = -1;
    for (int i = 0; i < 5; ++i) {
        p.files << out.filePath(QString("copy%1").arg(i));
        QTest::mouseClick(w.btnBk, Qt::LeftButton);
        const QString file = out.filePath(QString("copy%1.hdb").arg(i));
        QCOMPARE(p.lastText(), QStringLiteral("数据已经成功备份在：") + file);
        {
            QSqlDatabase copy = openDb("copy", file);
            const QStringList bad = test::storeProblems(copy, open);
            QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
            const int orders = sqlValue(copy, "SELECT count(*) FROM con").toInt();
            QVERIFY(orders > lastOrders);
            lastOrders = orders;
        }
        closeDb("copy");
        QTest::qWait(50);
    }
    till.kill();
    till.waitForFinished();
    // Only the copies are left in the folder: no half-written file.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

// The live store is never a backup target; a folder that cannot be written fails cleanly.
void TestConfDesk::backupRefusals()
{
    test::Store s;
    test::ScriptedPrompter p;
    TfrmConf w;
    const QString live = QDir(s.dir()).filePath("sydb.hdb");
    const QByteArray before = [&] {
        QFile f(live);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const QString& target : {live, QDir(s.dir()).filePath("./sydb.hdb"), QString("/proc/korva"), s.dir() + "/none/x.hdb"}) {
        p.clear();
        p.files << target;
        QTest::mouseClick(w.btnBk, Qt::LeftButton);
        QCOMPARE(p.texts(), QStringList{kBackupError});
    }
    QCOMPARE(sqlValue(s.db(), "PRAGMA integrity_check").toString(), QString("ok"));
    QFile f(live);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().size(), before.size());
    QCOMPARE(QDir(s.dir()).entryList({".*sydb*"}, QDir::Files | QDir::Hidden), QStringList());

    // Cancel does nothing.
    p.clear();
    QTest::mouseClick(w.btnBk, Qt::LeftButton);
    QVERIFY(p.shown.isEmpty());
}

// A backup cut short leaves its scratch file (and SQLite's journal of it) behind; the next backup into
// that folder removes them, and nothing else there.
void TestConfDesk::backupClearsCutShortCopies()
{
    test::Store s;
    test::ScriptedPrompter p;
    TfrmConf w;
    QTemporaryDir out;
    const QStringList leftOver{".周一.hdb.Ab12Cd", ".周一.hdb.Ab12Cd-journal", ".备份.hdb.x9Y8z7", ".copy.HDB.QwErTy"};
    const QStringList others{".notes.txt", ".表格.xlsx.Ab12Cd", ".周一.hdb.toolong1", "周一.hdb", ".hdb.Ab12Cd"};
    for (const QString& f : leftOver + others) {
        QFile file(out.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    p.files << out.filePath("copy.HDB");
    QTest::mouseClick(w.btnBk, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据已经成功备份在：") + out.filePath("copy.HDB")});
    QStringList expected = others;
    expected << "copy.HDB";
    expected.sort();
    QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, expected);
}

void TestConfDesk::backupReplaceQuestion_data()
{
    // The folder holds the backups "周一.hdb" and "2026.12.14.hdb" made before. Names typed in the
    // dialog, the answers to questions, then what is shown (%1 the folder) and which file gets the
    // new backup.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("starts"); // where each save dialog opened ("": where the last one was left)
    const QString ask = QStringLiteral("周一.hdb 已存在。\n您想要替换它吗？");
    const QString askDated = QStringLiteral("2026.12.14.hdb 已存在。\n您想要替换它吗？");
    const QString done = QStringLiteral("数据已经成功备份在：%1/");
    const QStringList once{""}, again{"", "周一.hdb"};
    QTest::newRow("suffix added, replace") << QStringList{"周一"} << QList<bool>{true} << QStringList{ask, done + "周一.hdb"}
                                           << "周一.hdb" << once;
    QTest::newRow("suffix added, keep, dialog cancelled") << QStringList{"周一"} << QList<bool>{false} << QStringList{ask} << ""
                                                          << again;
    QTest::newRow("suffix added, keep, another name")
        << QStringList{"周一", "周二"} << QList<bool>{false} << QStringList{ask, done + "周二.hdb"} << "周二.hdb" << again;
    QTest::newRow("suffix added, keep, then replace") << QStringList{"周一", "周一"} << QList<bool>{false, true}
                                                      << QStringList{ask, ask, done + "周一.hdb"} << "周一.hdb" << again;
    // The dialog itself asked about the name it was given.
    QTest::newRow("typed with its suffix") << QStringList{"周一.hdb"} << QList<bool>{} << QStringList{done + "周一.hdb"}
                                           << "周一.hdb" << once;
    QTest::newRow("suffix in capitals kept") << QStringList{"周一.HDB"} << QList<bool>{} << QStringList{done + "周一.HDB"}
                                             << "周一.HDB" << once;
    QTest::newRow("new name") << QStringList{"周三"} << QList<bool>{} << QStringList{done + "周三.hdb"} << "周三.hdb" << once;
    // A name with dots in it is no name with a suffix: only ".hdb" at its end counts.
    QTest::newRow("dotted name, new") << QStringList{"2026.12.15"} << QList<bool>{} << QStringList{done + "2026.12.15.hdb"}
                                      << "2026.12.15.hdb" << once;
    QTest::newRow("dotted name, replace") << QStringList{"2026.12.14"} << QList<bool>{true}
                                          << QStringList{askDated, done + "2026.12.14.hdb"} << "2026.12.14.hdb" << once;
    QTest::newRow("dotted name, keep, dialog cancelled") << QStringList{"2026.12.14"} << QList<bool>{false}
                                                         << QStringList{askDated} << "" << QStringList{"", "2026.12.14.hdb"};
    QTest::newRow("another suffix") << QStringList{"x.hdb.bak"} << QList<bool>{} << QStringList{done + "x.hdb.bak.hdb"}
                                    << "x.hdb.bak.hdb" << once;
    QTest::newRow("cancelled") << QStringList{} << QList<bool>{} << QStringList{} << "" << once;
}

// The name asked about is the name written: an older backup is replaced only when the user said so,
// with one question for it, No first; No opens the dialog again at that name.
void TestConfDesk::backupReplaceQuestion()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, shown);
    QFETCH(QString, written);
    QFETCH(QStringList, starts);
    test::Store s;
    QTemporaryDir dir;
    const QStringList before{"2026.12.14.hdb", "周一.hdb"};
    set("shopname", QStringLiteral("周一的店"));
    for (const QString& f : before) QCOMPARE(backupStore(s.db(), dir.filePath(f)), BackupResult::Done);
    set("shopname", QStringLiteral("现在的店"));

    StartsKept p;
    TfrmConf w;
    for (const QString& t : typed) p.files << dir.filePath(t);
    p.answers = answers;
    QTest::mouseClick(w.btnBk, Qt::LeftButton);
    for (QString& t : shown) t.replace("%1", dir.path());
    QCOMPARE(p.texts(), shown);
    for (const test::Shown& box : p.shown) {
        if (box.icon != MsgIcon::Question) continue;
        QCOMPARE(box.caption, QStringLiteral("备份数据"));
        QVERIFY(box.noFirst);
    }
    QVERIFY(p.files.isEmpty() && p.answers.isEmpty());
    // After a No the dialog opens again at the name the user kept.
    for (QString& f : starts)
        if (!f.isEmpty()) f = dir.filePath(f);
    QCOMPARE(p.starts, starts);

    QStringList files = before;
    if (!written.isEmpty() && !files.contains(written)) files << written;
    files.sort();
    QCOMPARE(folderFiles(dir.path()), files);
    for (const QString& f : before)
        QCOMPARE(shopNameIn(dir.filePath(f)), f == written ? QStringLiteral("现在的店") : QStringLiteral("周一的店"));
    if (!written.isEmpty()) QCOMPARE(shopNameIn(dir.filePath(written)), QStringLiteral("现在的店"));
}

void TestConfDesk::backupReplaceRealDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::newRow("typed without suffix, replace") << QStringLiteral("周一") << true;
    QTest::newRow("typed without suffix, keep") << QStringLiteral("周一") << false;
    QTest::newRow("typed with its suffix, replace") << QStringLiteral("周一.hdb") << true;
    QTest::newRow("typed with its suffix, keep") << QStringLiteral("周一.hdb") << false;
}

// Through Qt's own dialog, as the owner uses it: whether the name is typed with ".hdb" or without,
// one question comes before "周一.hdb" is replaced, in the same words, No the default.
void TestConfDesk::backupReplaceRealDialog()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path())); // Qt keeps the dialog's last folder there
    test::Store s;
    QTemporaryDir dir;
    set("shopname", QStringLiteral("周一的店"));
    QCOMPARE(backupStore(s.db(), dir.filePath("周一.hdb")), BackupResult::Done);
    set("shopname", QStringLiteral("现在的店"));

    // The real dialog: the name typed into it and Enter pressed; every question box answered (the
    // dialog's own and the window's), and the save dialog cancelled when it comes again.
    class RealSave : public test::ScriptedPrompter {
    public:
        QString typed, folder;
        int dialogs = 0;
        QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
        {
            const bool first = ++dialogs == 1;
            bool typedIn = false;
            QTimer t;
            t.setInterval(20);
            QObject::connect(&t, &QTimer::timeout, [&] {
                auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dlg || !dlg->isVisible()) return;
                // Still open after a No to its question, or shown again: cancelled.
                if (!first || typedIn) return dlg->reject();
                typedIn = true;
                dlg->setDirectory(folder);
                auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit->setText(typed);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            t.start();
            return qtPrompter().saveFileName(owner, caption, dir, filter);
        }
    };
    RealSave p;
    p.typed = typed;
    p.folder = dir.path();
    p.answers << replace;
    QStringList dialogAsked; // the questions of the dialog itself
    bool dialogNoFirst = false;
    QTimer boxes;
    boxes.setInterval(20);
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        dialogAsked << box->windowTitle() + "|" + box->text();
        dialogNoFirst = box->defaultButton() == box->button(QMessageBox::No);
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    boxes.start();
    TfrmConf w;
    QTest::mouseClick(w.btnBk, Qt::LeftButton);
    boxes.stop();

    QStringList asked = dialogAsked;
    for (const test::Shown& box : p.shown)
        if (box.icon == MsgIcon::Question) {
            asked << box.caption + "|" + box.text;
            QVERIFY(box.noFirst);
        }
    if (!dialogAsked.isEmpty()) QVERIFY(dialogNoFirst);
    QCOMPARE(asked, QStringList{QStringLiteral("备份数据|周一.hdb 已存在。\n您想要替换它吗？")});
    const QString file = dir.filePath("周一.hdb");
    if (replace) {
        QCOMPARE(p.texts().last(), QStringLiteral("数据已经成功备份在：") + file);
        QCOMPARE(p.dialogs, 1);
    } else {
        // No: the dialog stays open, or comes again at that name; then it is cancelled.
        QCOMPARE(p.dialogs, typed.endsWith(".hdb") ? 1 : 2);
        for (const test::Shown& box : p.shown) QCOMPARE(box.icon, MsgIcon::Question); // nothing written
    }
    QCOMPARE(folderFiles(dir.path()), QStringList{"周一.hdb"});
    QCOMPARE(shopNameIn(file), replace ? QStringLiteral("现在的店") : QStringLiteral("周一的店"));
}

void TestConfDesk::backupListedForRestore_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("dotted name") << QStringLiteral("2026.12.14") << QStringLiteral("2026.12.14.hdb");
    QTest::newRow("suffix in capitals") << QStringLiteral("周一.HDB") << QStringLiteral("周一.HDB");
    QTest::newRow("another suffix") << QStringLiteral("x.hdb.bak") << QStringLiteral("x.hdb.bak.hdb");
    QTest::newRow("no suffix") << QStringLiteral("周一") << QStringLiteral("周一.hdb");
}

// Through Qt's own dialogs: whatever name a backup was typed with, the restore dialog's listing of
// "*.hdb" shows the file written, and choosing it there restores it.
void TestConfDesk::backupListedForRestore()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path())); // Qt keeps the dialog's last folder there
    test::Store s;
    QTemporaryDir dir;
    QFile notes(dir.filePath("notes.txt")); // beside the backups, and no backup
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();

    // Each dialog is moved to the folder, and its name typed in and Enter pressed. The restore dialog
    // first lists the folder: the name is typed only once it shows there (a user picks what he
    // sees); when it never does, the dialog is cancelled.
    class RealDialogs : public test::ScriptedPrompter {
    public:
        QString folder, saveAs, restoreFrom;
        QStringList listed; // what the restore dialog lists in the folder
        QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
        {
            return drive(saveAs, false, [&] { return qtPrompter().saveFileName(owner, caption, dir, filter); });
        }
        QString openFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
        {
            return drive(restoreFrom, true, [&] { return qtPrompter().openFileName(owner, caption, dir, filter); });
        }

    private:
        QString drive(const QString& name, bool listing, const std::function<QString()>& show)
        {
            bool moved = false, done = false;
            int ticks = 0;
            QTimer t;
            t.setInterval(20);
            QObject::connect(&t, &QTimer::timeout, [&] {
                auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dlg || !dlg->isVisible() || done) return;
                if (!moved) {
                    moved = true;
                    dlg->setDirectory(folder);
                    return;
                }
                if (listing) {
                    // The listing fills in from a thread of its own: a folder this small comes in one go.
                    listed = listedFiles(dlg);
                    const bool shown = listed.contains(name);
                    if (!shown && ++ticks < 250) return;
                    if (!shown) {
                        done = true;
                        return dlg->reject();
                    }
                }
                done = true;
                auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit->setText(name);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            t.start();
            return show();
        }
        // The files the dialog's list shows in the folder it is at (a file the filter leaves out
        // is not among them, nor shown greyed).
        static QStringList listedFiles(QFileDialog* dlg)
        {
            QStringList out;
            auto* view = dlg->findChild<QListView*>(QStringLiteral("listView"));
            const QAbstractItemModel* m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
                const QModelIndex i = m->index(r, 0, view->rootIndex());
                if (m->flags(i) & Qt::ItemIsEnabled) out << i.data().toString();
            }
            out.sort();
            return out;
        }
    };
    RealDialogs p;
    p.folder = dir.path();
    p.saveAs = typed;
    p.restoreFrom = written;
    set("shopname", QStringLiteral("备份时的店"));
    TfrmConf w;
    QTest::mouseClick(w.btnBk, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据已经成功备份在：") + dir.filePath(written)});
    QStringList files{written, "notes.txt"};
    files.sort();
    QCOMPARE(folderFiles(dir.path()), files);

    set("shopname", QStringLiteral("后来的店"));
    w.LoadConf();
    p.clear();
    QTest::mouseClick(w.btnHf, Qt::LeftButton);
    QCOMPARE(p.listed, QStringList{written});
    QCOMPARE(p.texts(), QStringList{QStringLiteral("恢复数据成功！")});
    QCOMPARE(w.editShopName->text(), QStringLiteral("备份时的店"));
}

void TestConfDesk::restore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the till's own settings file") << "sydconf";
    QTest::newRow("truncated copy") << "truncated";
    QTest::newRow("text file named .hdb") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("a database of something else") << "other";
    QTest::newRow("the store itself") << "self";
    QTest::newRow("file gone after choosing") << "missing";
}

// Files that are no backup of this store are refused before anything changes.
void TestConfDesk::restore()
{
    QFETCH(QString, kind);
    test::Store s;
    set("shopname", QStringLiteral("当前的店"));
    test::ScriptedPrompter p;
    TfrmConf w;
    QTemporaryDir dir;
    QString file = dir.filePath("bad.hdb");
    if (kind == "sydconf") {
        file = QDir(s.dir()).filePath("sydconf.hdb");
    } else if (kind == "truncated") {
        const QString good = dir.filePath("good.hdb");
        QCOMPARE(backupStore(s.db(), good), BackupResult::Done);
        QFile g(good);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QFile b(file);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(g.read(g.size() / 2));
    } else if (kind == "text" || kind == "empty") {
        QFile b(file);
        QVERIFY(b.open(QIODevice::WriteOnly));
        if (kind == "text") b.write(QStringLiteral("这不是数据库\n").toUtf8().repeated(500));
    } else if (kind == "other") {
        QSqlDatabase o = QSqlDatabase::addDatabase("QSQLITE", "other");
        o.setDatabaseName(file);
        QVERIFY(o.open());
        QSqlQuery(o).exec("CREATE TABLE sp (id TEXT)");
        o.close();
        o = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    } else if (kind == "self") {
        file = QDir(s.dir()).filePath("sydb.hdb");
    }
    const Settings before = allSettings(s.db());
    // Files of the folder, less SQLite's own companions of a WAL database that was read.
    auto files = [&] {
        QStringList out;
        for (const QString& f : QDir(s.dir()).entryList(QDir::Files))
            if (!f.endsWith("-wal") && !f.endsWith("-shm")) out << f;
        return out;
    };
    const QStringList filesBefore = files();
    w.editShopName->setText(QStringLiteral("未保存的编辑"));

    p.files << file;
    QTest::mouseClick(w.btnHf, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{kind == "missing" ? QStringLiteral("指定的文件不存在！") : kBackupError});
    QCOMPARE(p.shown[0].icon, MsgIcon::Warn);
    QCOMPARE(allSettings(s.db()), before);
    QCOMPARE(files(), filesBefore); // no safety copy either: nothing was begun
    QCOMPARE(w.editShopName->text(), QStringLiteral("未保存的编辑"));
    QCOMPARE(sqlValue(s.db(), "PRAGMA integrity_check").toString(), QString("ok"));
}

// A good copy replaces the store's content for every program at once; the store as it was stays
// beside it; the window shows the restored settings.
void TestConfDesk::restoreGood()
{
    test::Store s(true);
    set("shopname", QStringLiteral("备份时的店"));
    set("lsh", "100");
    s.exec("INSERT INTO sp (id, spmc) VALUES ('B1', '备份时的商品')");
    test::ScriptedPrompter p;
    TfrmConf w;
    QTemporaryDir dir;
    p.files << dir.filePath("good.hdb");
    QTest::mouseClick(w.btnBk, Qt::LeftButton);
    QCOMPARE(p.lastText(), QStringLiteral("数据已经成功备份在：") + dir.filePath("good.hdb"));

    // Work after the backup, seen also by a second connection (another program on the store).
    set("shopname", QStringLiteral("后来的店"));
    set("lsh", "107"); // tills drew serial numbers meanwhile
    s.exec("INSERT INTO sp (id, spmc) VALUES ('L1', '后来的商品')");
    s.exec("DELETE FROM sp WHERE id = 'B1'");
    {
    QSqlDatabase other = openDb("other", QDir(s.dir()).filePath("sydb.hdb"));
    QCOMPARE(sqlValue(other, "SELECT count(*) FROM sp WHERE id = 'L1'").toInt(), 1);
    w.LoadConf();
    QCOMPARE(w.editShopName->text(), QStringLiteral("后来的店"));

    p.clear();
    p.files << dir.filePath("good.hdb");
    QTest::mouseClick(w.btnHf, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("恢复数据成功！")});
    QCOMPARE(p.shown[0].icon, MsgIcon::Info);
    QCOMPARE(w.editShopName->text(), QStringLiteral("备份时的店"));
    QCOMPARE(sqlValue(s.db(), "SELECT spmc FROM sp WHERE id = 'B1'").toString(), QStringLiteral("备份时的商品"));
    QCOMPARE(sqlValue(other, "SELECT count(*) FROM sp WHERE id = 'L1'").toInt(), 0);
    QCOMPARE(sqlValue(other, "SELECT count(*) FROM sp WHERE id = 'B1'").toInt(), 1);
    // The serial counter stays where the tills left it; the chosen copy is not changed.
    QCOMPARE(GetSysinfo("lsh"), QString("107"));
    {
        QSqlDatabase copy = openDb("copy", dir.filePath("good.hdb"));
        QCOMPARE(readSetting(copy, "lsh"), QString("100"));
    }
    closeDb("copy");
    QCOMPARE(QDir(s.dir()).entryList({".sydb.hdb.*"}, QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(sqlValue(s.db(), "PRAGMA journal_mode").toString(), QString("wal"));
    QCOMPARE(sqlValue(s.db(), "PRAGMA integrity_check").toString(), QString("ok"));
    // The store keeps working: a write after the restore.
    s.exec("INSERT INTO sp (id, spmc) VALUES ('N1', '恢复后的商品')");
    QCOMPARE(sqlValue(other, "SELECT count(*) FROM sp WHERE id = 'N1'").toInt(), 1);
    }
    closeDb("other");

    // The safety copy holds the store as it was just before.
    const QStringList safety = QDir(s.dir()).entryList({QStringLiteral("sydb-恢复前-*.hdb")}, QDir::Files);
    QCOMPARE(safety.size(), 1);
    {
        QSqlDatabase before = openDb("before", QDir(s.dir()).filePath(safety[0]));
        QCOMPARE(readSetting(before, "shopname"), QStringLiteral("后来的店"));
        QCOMPARE(sqlValue(before, "SELECT count(*) FROM sp WHERE id = 'L1'").toInt(), 1);
    }
    closeDb("before");
}

void TestConfDesk::readable()
{
    test::Store s;
    test::ScriptedPrompter p;
    TfrmConf w;
    w.chkKcbz->setChecked(true);
    test::expectReadable(&w);
}

KORVA_DESK_TEST_MAIN(TestConfDesk)
#include "tst_conf_desk.moc"
