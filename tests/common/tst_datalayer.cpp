// The data layer, number texts, settings, rights and the creation of store files.
#include "Db.h"
#include "Numbers.h"
#include "Rights.h"
#include "Schema.h"
#include "Sysinfo.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QTest>
#include <cmath>
#include <limits>

using namespace korva;
using korva::test::Store;

// Each private slot is one Qt Test case. A slot ending in _data only fills rows, which QFETCH
// reads in the slot of the same name without that ending. Most cases open a Store from TestSupport
// and query it through store.exec and store.value.
class TestDataLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // numText prints at most 15 significant digits and drops trailing zeros. That is why 0.1 + 0.2
    // (0.30000000000000004) shows as 0.3, negative zero shows as 0, and 1e20 falls back to
    // exponent form.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("round tens") << 50.0 << "50";
        QTest::newRow("hundreds") << 1200.0 << "1200";
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("weight") << 0.35 << "0.35";
        QTest::newRow("sum with float noise") << (0.1 + 0.2) << "0.3";
        QTest::newRow("negative") << -1.25 << "-1.25";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("15 digits") << 123456789012.345 << "123456789012.345";
        // A float widened to double keeps its binary error: 33.3f is 33.299999237060546875, and 15
        // significant digits give 33.2999992370605.
        QTest::newRow("single precision rate") << double(33.3f) << "33.2999992370605";
        QTest::newRow("large") << 1e20 << "1e+20";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numText(value), text);
    }

    void moneyTexts()
    {
        QCOMPARE(moneyText(12.5), QString("12.50"));
        QCOMPARE(moneyText(1.005), QString("1.00")); // as printf rounds the binary value
        // -0.001 rounds to zero, and the expected text has no minus sign, so a rounded negative
        // zero is shown as 0.00.
        QCOMPARE(moneyText(-0.001), QString("0.00"));
        QCOMPARE(yuanText(3.3), QString("3.30元"));
    }

    void strictConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << true << 12.5;
        QTest::newRow("blanks around") << " 3 " << true << 3.0;
        QTest::newRow("sign and exponent") << "-1.5e2" << true << -150.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("leading zeros") << "01.250" << true << 1.25;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("trailing text") << "12abc" << false << 0.0;
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("overflow") << "1e309" << false << 0.0;
        QTest::newRow("huge but finite") << "1e308" << true << 1e308;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("quote") << "1'" << false << 0.0;
    }
    void strictConversion()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = toDouble(text);
        QCOMPARE(v.has_value(), ok);
        // The value is read only when conversion succeeded, since the optional is empty otherwise.
        if (ok) QCOMPARE(*v, value);
    }

    void integerConversion()
    {
        QCOMPARE(toInt("42").value(), 42);
        QCOMPARE(toInt(" -7 ").value(), -7);
        // 2147483648 is one past the largest int, so it is refused rather than wrapped. A fraction
        // is refused rather than cut off.
        QVERIFY(!toInt("2147483648"));
        QVERIFY(!toInt("1.5"));
        QVERIFY(!toInt(""));
    }

    // hasRight(per, n) grants only when position n, counted from 1, exists in the text and holds
    // '1'. So n = 0, a ten-character text asked for 11, and any other character all deny.
    void rights_data()
    {
        QTest::addColumn<QString>("per");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("granted");
        QTest::newRow("all, 11") << "11111111111" << 11 << true;
        QTest::newRow("ten chars, 11") << "1111111111" << 11 << false;
        QTest::newRow("first only, 1") << "10000000000" << 1 << true;
        QTest::newRow("first only, 2") << "10000000000" << 2 << false;
        QTest::newRow("empty") << "" << 1 << false;
        QTest::newRow("other char") << "x1111111111" << 1 << false;
        QTest::newRow("position 0") << "11111111111" << 0 << false;
    }
    // Each row is checked twice: on the text through hasRight, then through CheckPer, which reads
    // the per column of the user named by the global CzyName. A NULL per and an unknown user both
    // deny.
    void rights()
    {
        QFETCH(QString, per);
        QFETCH(int, n);
        QFETCH(bool, granted);
        QCOMPARE(hasRight(per, n), granted);
        Store store;
        store.exec("INSERT INTO czy (czyname, pwd, per) VALUES ('kim', '', :p)", {{":p", per}});
        CzyName = "KIM"; // names compare without regard to case
        QCOMPARE(CheckPer(n), granted);
        store.exec("UPDATE czy SET per = NULL WHERE czyname = 'kim'");
        QVERIFY(!CheckPer(1));
        CzyName = "nobody";
        QVERIFY(!CheckPer(1));
        // CzyName is global state, so it is emptied to keep it from leaking into later cases.
        CzyName.clear();
    }

    // GetSysinfo gives an empty string for an unknown key or a NULL value. SetSysinfo only changes
    // keys that already exist and never adds a row. The Local pair behaves the same on confDb.
    void settings()
    {
        Store store;
        QCOMPARE(GetSysinfo("lsws"), QString("8"));
        QCOMPARE(GetSysinfo("no_such_key"), QString());
        SetSysinfo("no_such_key", "x");
        QCOMPARE(store.value("SELECT count(*) FROM sysinfo WHERE infokey = 'no_such_key'").toInt(), 0);
        // Line breaks, Chinese text and single quotes must come back unchanged after a round trip.
        const QString multi = QStringLiteral("第一行\r\n第二行 'quoted'");
        SetSysinfo("dingbu", multi);
        QCOMPARE(GetSysinfo("dingbu"), multi);
        store.exec("UPDATE sysinfo SET keyvalue = NULL WHERE infokey = 'dibu'");
        QCOMPARE(GetSysinfo("dibu"), QString());
        QCOMPARE(GetLocalSysinfo("printer"), QString());
        SetLocalSysinfo("printer", "小票机");
        QCOMPARE(GetLocalSysinfo("printer"), QString("小票机"));
        SetLocalSysinfo("nothing", "1");
        QCOMPARE(sqlValue(confDb(), "SELECT count(*) FROM sysinfo WHERE infokey = 'nothing'").toInt(), 0);
    }

    // Each numeric setting the new store is created with must convert, so code reading a default
    // never gets nothing. The default Admin holds all eleven rights.
    void everyKeyHasAWorkingDefault()
    {
        Store store;
        for (const char* key : {"yuan", "txsl", "lsh", "lsws", "dzc", "dzc_spbm1", "dzc_spbm2", "dzc_zsm1",
                                "dzc_zsm2", "dzc_xsm1", "dzc_xsm2"})
            QVERIFY2(toDouble(GetSysinfo(key)).has_value(), key);
        for (const char* key : {"dyfs", "xbj", "gxdk"}) QVERIFY2(toInt(GetLocalSysinfo(key)).has_value(), key);
        QCOMPARE(store.value("SELECT per FROM czy WHERE czyname = 'Admin'").toString(), QString("11111111111"));
        // The password is never kept in the clear.
        const QString pwd = store.value("SELECT pwd FROM czy WHERE czyname = 'Admin'").toString();
        // The prefix is the standard encoded form of an Argon2id hash.
        QVERIFY(pwd.startsWith("$argon2id$"));
    }

    void quotesAreStoredLiterally()
    {
        Store store;
        store.exec("INSERT INTO splb (lbmc) VALUES (:n)", {{":n", "O'Brien's"}});
        // The lower-case lookup finds the row, so lbmc compares these letters without regard to
        // case.
        QCOMPARE(store.value("SELECT count(*) FROM splb WHERE lbmc = :n", {{":n", "o'brien's"}}).toInt(), 1);
    }

    void emptyTextIsStoredAsEmptyNeverNull()
    {
        Store store;
        // A null QString bound for mberid must land as '', because the = '' test would not count a
        // NULL.
        store.exec("INSERT INTO con (conid, mberid, mbername) VALUES ('1', :m, :n)", {{":m", QString()}, {":n", ""}});
        QCOMPARE(store.value("SELECT count(*) FROM con WHERE mberid = '' AND mbername = ''").toInt(), 1);
    }

    // The store already holds Admin, so inserting 'admin' must throw DbError: czyname is unique
    // regardless of case.
    void uniqueKeysRefuseTwins()
    {
        Store store;
        bool threw = false;
        try {
            store.exec("INSERT INTO czy (czyname, pwd, per) VALUES ('admin', '', '')");
        } catch (const DbError&) {
            threw = true;
        }
        QVERIFY(threw);
    }

    // The inner commit does not make 'b' last on its own. 'A' is a twin of 'a', so its insert
    // throws and tx is destroyed without a commit. Everything, 'b' included, is undone, giving a
    // count of 0. A committed outer transaction then keeps its one row.
    void transactionIsAllOrNothing()
    {
        Store store;
        try {
            Transaction tx(store.db());
            store.exec("INSERT INTO splb (lbmc) VALUES ('a')");
            {
                Transaction inner(store.db());
                store.exec("INSERT INTO splb (lbmc) VALUES ('b')");
                inner.commit();
            }
            store.exec("INSERT INTO splb (lbmc) VALUES ('A')"); // twin: fails
            tx.commit();
        } catch (const DbError&) {
        }
        QCOMPARE(store.value("SELECT count(*) FROM splb").toInt(), 0);
        {
            Transaction tx(store.db());
            store.exec("INSERT INTO splb (lbmc) VALUES ('c')");
            tx.commit();
        }
        QCOMPARE(store.value("SELECT count(*) FROM splb").toInt(), 1);
    }

    // storeDb on a folder without sydb.hdb throws a DbError naming the file and the folder in
    // native separators, and it creates no file.
    void missingStoreIsReportedAndNotCreated()
    {
        QTemporaryDir dir;
        setAppDir(dir.path());
        QString text;
        try {
            storeDb();
        } catch (const DbError& e) {
            text = e.text();
        }
        QVERIFY(text.contains("sydb.hdb"));
        QVERIFY(text.contains(QDir::toNativeSeparators(QDir(dir.path()).absolutePath())));
        QVERIFY(!QFile::exists(dir.filePath("sydb.hdb")));
    }

    // Only the network types map to a name; the local types map to an empty string.
    void networkFileSystems_data()
    {
        QTest::addColumn<qint64>("fsType");
        QTest::addColumn<QString>("name");
        QTest::newRow("ext4") << qint64(0xEF53) << "";
        QTest::newRow("tmpfs") << qint64(0x01021994) << "";
        QTest::newRow("btrfs") << qint64(0x9123683E) << "";
        QTest::newRow("nfs") << qint64(0x6969) << "NFS";
        QTest::newRow("smb") << qint64(0x517B) << "SMB";
        QTest::newRow("cifs") << qint64(0xFF534D42) << "CIFS";
        QTest::newRow("smb2") << qint64(0xFE534D42) << "SMB2";
    }
    void networkFileSystems()
    {
        QFETCH(qint64, fsType);
        QFETCH(QString, name);
        QCOMPARE(networkFileSystemOfType(fsType), name);
    }

    // closeAllDbs makes storeDb open the file anew under the overridden type. The override is
    // reset before any check that could end the case early, so later cases see the real type. A
    // refused open leaves no "store" connection behind.
    void storeOnNetworkShareIsRefused()
    {
        Store store;
        closeAllDbs();
        setFileSystemTypeForTests(0x6969);
        QString text;
        try {
            storeDb();
        } catch (const DbError& e) {
            text = e.text();
        }
        setFileSystemTypeForTests(std::nullopt);
        QVERIFY2(text.contains("网络文件系统（NFS）"), qPrintable(text));
        QVERIFY(text.contains("sydb.hdb"));
        QVERIFY(!QSqlDatabase::contains("store"));
        // The same file on a local disk opens.
        QCOMPARE(store.value("SELECT count(*) FROM sysinfo WHERE infokey = 'lsh'").toInt(), 1);
    }

    // The fast reader binds as sqlRun does (a null text as ''), reads the stored bytes and fails
    // with DbError like every other statement.
    void rowStream()
    {
        Store store;
        // The doubled quote is the SQL literal for a single quote, so the stored spid is 可乐's.
        store.exec("INSERT INTO xiangxi (conid, spid, sl, je) VALUES ('R1', '可乐''s', 2.5, 7), ('R2', '', 1, 1)");
        {
            // The null QString bound to :empty matches R2, whose spid is '', so a null text binds
            // as ''. :add gives 2.5 + 0.25 = 2.75.
            RowStream rows(store.db(), "SELECT spid, sl + :add, je FROM xiangxi WHERE conid = :c OR spid = :empty ORDER BY id",
                           {{":add", 0.25}, {":c", QString("R1")}, {":empty", QString()}});
            QVERIFY(rows.next());
            // text() gives raw UTF-8 bytes with a size, so they are decoded with that explicit
            // length.
            QCOMPARE(QString::fromUtf8(rows.text(0).data(), qsizetype(rows.text(0).size())), QString("可乐's"));
            QCOMPARE(rows.real(1), 2.75);
            QCOMPARE(rows.real(2), 7.0);
            QVERIFY(rows.next());
            QVERIFY(rows.text(0).empty());
            QVERIFY(!rows.next());
        }
        // An unknown column, or a parameter name the statement lacks while :c stays unbound, must
        // throw DbError from the constructor itself.
        for (const char* sql : {"SELECT nothing FROM xiangxi", "SELECT spid FROM xiangxi WHERE conid = :c"}) {
            bool thrown = false;
            try {
                RowStream rows(store.db(), sql, {{":other", 1}});
            } catch (const DbError&) {
                thrown = true;
            }
            QVERIFY2(thrown, sql);
        }

        // Values as QSqlQuery gives them (the list pages are read this way), and the same statement
        // run again with other values in order.
        store.exec("INSERT INTO xiangxi (conid, spid, sl, je) VALUES ('R3', 'x', 3, 0.1)");
        // The CASE columns give a NULL text and a blob, and je + 0.2 gives a real, so null, byte
        // and real values are compared against QSqlQuery as well.
        const QString sql = "SELECT id, conid, CASE conid WHEN 'R3' THEN NULL ELSE spid END AS spid, sl, je + 0.2,"
                            " CASE conid WHEN 'R3' THEN x'00ff' END AS b FROM xiangxi WHERE conid IN (?, ?) ORDER BY id";
        RowStream rows(store.db(), sql);
        QSqlQuery q = sqlPrepare(store.db(), sql);
        // restart binds the keys by position and runs the same prepared statement again. Each pair
        // matches one row of R1 or R2 plus R3, hence n == 2.
        for (const QVariantList& keys : {QVariantList{"R1", "R3"}, QVariantList{"R2", "R3"}}) {
            rows.restart(keys);
            q.addBindValue(keys[0]);
            q.addBindValue(keys[1]);
            QVERIFY(q.exec());
            int n = 0;
            while (rows.next()) {
                QVERIFY(q.next());
                QCOMPARE(rows.columns(), 6);
                for (int c = 0; c < rows.columns(); ++c) {
                    QCOMPARE(rows.name(c), q.record().fieldName(c));
                    const QVariant v = rows.value(c), w = q.value(c);
                    QCOMPARE(v.metaType(), w.metaType());
                    QCOMPARE(v.isNull(), w.isNull());
                    QCOMPARE(v, w);
                }
                ++n;
            }
            QVERIFY(!q.next());
            QCOMPARE(n, 2);
        }
    }

    // A read transaction reads one moment while another program commits, and joins a write
    // transaction that is open on the connection instead of ending it.
    void readTransaction()
    {
        Store store;
        // This second connection to the same file stands in for another program.
        RawConnection other(QDir(store.dir()).filePath(kStoreFile), RawConnection::ReadWrite);
        const QString count = "SELECT count(*) FROM splb";
        {
            ReadTransaction read(store.db());
            QCOMPARE(store.value(count).toInt(), 0);
            other.exec("INSERT INTO splb (lbmc) VALUES ('饮料')");
            // The read transaction keeps the moment first read, so a commit made meanwhile stays
            // unseen until it ends.
            QCOMPARE(store.value(count).toInt(), 0);
        }
        QCOMPARE(store.value(count).toInt(), 1);

        Transaction tx(store.db());
        store.exec("INSERT INTO splb (lbmc) VALUES ('零食')");
        {
            ReadTransaction read(store.db());
            // Inside an open write transaction the read joins it and sees the uncommitted row.
            // Ending the read leaves tx open, so its commit still lands and the other connection
            // reads 2.
            QCOMPARE(store.value(count).toInt(), 2);
        }
        tx.commit();
        QCOMPARE(other.column(count), QStringList{"2"});
    }

    void walAndBusyTimeout()
    {
        Store store;
        // WAL lets readers run alongside a writer in another process. busy_timeout, in
        // milliseconds, makes a locked statement wait at least 5 s before failing.
        QCOMPARE(store.value("PRAGMA journal_mode").toString(), QString("wal"));
        QVERIFY(store.value("PRAGMA busy_timeout").toInt() >= 5000);
    }

    // A first run with --demo creates both files and at least 30 goods. A second run on the same
    // folder must report "left as it is" and keep the changed shopname. Connections are closed
    // before each run so this process holds none while initdb works.
    void initdbNeverOverwrites()
    {
        QTemporaryDir dir;
        QProcess p;
        p.start(INITDB_PATH, {"--demo", dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(dir.filePath("sydb.hdb")));
        QVERIFY(QFile::exists(dir.filePath("sydconf.hdb")));
        setAppDir(dir.path());
        QVERIFY(sqlValue(storeDb(), "SELECT count(*) FROM sp").toInt() >= 30);
        sqlExec(storeDb(), "UPDATE sysinfo SET keyvalue = 'kept' WHERE infokey = 'shopname'");
        closeAllDbs();

        p.start(INITDB_PATH, {dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("left as it is"));
        QCOMPARE(GetSysinfo("shopname"), QString("kept"));
        closeAllDbs();
    }
};

// QTEST_MAIN creates the application and runs the slots. The .moc include supplies the meta-object
// for a QObject class declared in a .cpp file.
QTEST_MAIN(TestDataLayer)
#include "tst_datalayer.moc"
