// The store's locks belong to the process, and any other opener of the store's files in it drops
// them when it closes its descriptor; the next program to close the store then deletes the log
// under the back office, whose later writes would be lost. Every file dialog of the back office is
// shown for real here, lists the store's folder and is closed; another program opens and closes the
// store; the back office's next writes must reach the store. Files of the store chosen for a backup
// or a restore are refused before anything opens them, also where the store is reached through a
// link; and when the log is lost all the same, the data layer refuses the write instead of reporting
// it saved, opens the store anew before it reads or writes again, and reports no backup or restore
// done that the store does not hold.
#include "FileDialogs.h"
#include "Schema.h"
#include "Sysinfo.h"
#include "TestSupport.h"
#include "backoffice/StoreBackup.h"
#include "backoffice/UnitConf.h"
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/stock/StockLogic.h"
#include "Readability.h"
#include "Rights.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;
using namespace korva::desk;

namespace {

const QString kSaved = QStringLiteral("设置保存成功！部分设置需要重新启动收银端才能生效。");
const QString kBackupError = QStringLiteral("备份数据出现错误！");
const QString kWater = QStringLiteral("6901234500011");

// Another program opens the store for a moment and closes it: being the last one, it folds the log
// into the file and deletes it. With SQL, the first column of its first row.
QString peek(const QString& dir, const QString& sql = {})
{
    QProcess p;
    QStringList args{dir};
    if (!sql.isEmpty()) args << sql;
    p.start(QStringLiteral(STORE_PEEK), args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("store_peek failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Files of `dir` that this process still holds although they were deleted.
QStringList deletedDescriptors(const QString& dir)
{
    QStringList out;
    const QString prefix = QFileInfo(dir).canonicalFilePath() + '/';
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fd.filePath());
        if (target.startsWith(prefix) && target.endsWith(QLatin1String(" (deleted)"))) out << target;
    }
    return out;
}

// A file dialog reads the files it lists the first time the process shows one in that folder, and a
// shop owner's first dialog of the day is the one that counts: each case runs in a process of its
// own. True in that process; in the test's own, runs the current case there and checks the outcome.
bool inOwnProcess()
{
    if (qEnvironmentVariableIsSet("KORVA_OWN_PROCESS")) return true;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVA_OWN_PROCESS", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QString which = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag()) which += ':' + QString::fromUtf8(QTest::currentDataTag());
    child.start(QCoreApplication::applicationFilePath(), {which});
    const bool ended = child.waitForFinished(120000);
    const QByteArray out = child.readAll();
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) qWarning().noquote() << out;
    [&] { QVERIFY2(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, "the case failed in its own process"); }();
    return false;
}

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The names of the files of a folder that anything opened while it was watched.
class OpenWatch {
public:
    explicit OpenWatch(const QString& dir) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_OPEN);
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    QStringList opened() const
    {
        QStringList out;
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0) {
            for (const char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len && !(e->mask & IN_ISDIR)) out << QFile::decodeName(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        out.removeDuplicates();
        return out;
    }

private:
    int m_fd;
};

// The record locks this process holds on the files, as the system lists them ("file kind from to").
QStringList ownLocks(const QStringList& files)
{
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly)) return {QStringLiteral("/proc/locks cannot be read")};
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QStringList out;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).simplified().split(' ');
        if (f.size() < 8 || f[1] != "POSIX" || f[4] != pid) continue;
        for (const QString& file : files)
            if (f[5].section(':', 2).toULongLong() == inodeOf(file)) out << QFileInfo(file).fileName() + ' ' + f[3] + ' ' + f[6] + ' ' + f[7];
    }
    out.sort();
    return out;
}

// The scripted prompter with the real file dialogs: each is shown as the program shows it, waits
// until it has listed its folder (and found out what it wants to know of each file there), and is
// cancelled.
class RealDialogs : public test::ScriptedPrompter {
public:
    QString folder;          // the folder the dialogs list
    int listed = 0;          // dialogs that listed it whole
    bool ownWidgets = true;  // every dialog was Qt's own, never the desktop's
    QStringList buttons;     // the texts of the dialogs' buttons
    QStringList labels;      // and of their labels
    QStringList unreadable;  // texts of the dialogs that do not read

    // A file given in `files` is chosen without a dialog.
    QString openFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
    {
        if (!files.isEmpty()) return ScriptedPrompter::openFileName(owner, caption, dir, filter);
        return visit([&] { return qtPrompter().openFileName(owner, caption, dir, filter); });
    }
    QString saveFileName(QWidget* owner, const QString& caption, const QString& dir, const QString& filter) override
    {
        if (!files.isEmpty()) return ScriptedPrompter::saveFileName(owner, caption, dir, filter);
        return visit([&] { return qtPrompter().saveFileName(owner, caption, dir, filter); });
    }

private:
    // Catches the dialog as it is shown, before its window thread takes any news of the listing.
    class ShowWatch : public QObject {
    public:
        std::function<void(QFileDialog*)> onShow;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                if (auto* dlg = qobject_cast<QFileDialog*>(o)) onShow(dlg);
            return false;
        }
    };

    template <typename Show>
    QString visit(Show show)
    {
        bool loaded = false;
        QElapsedTimer shown, since;
        ShowWatch watch;
        watch.onShow = [&](QFileDialog* dlg) {
            shown.start();
            if (auto* model = dlg->findChild<QFileSystemModel*>())
                QObject::connect(model, &QFileSystemModel::directoryLoaded, &watch, [&](const QString& path) {
                    if (QFileInfo(path).canonicalFilePath() == folder) loaded = true;
                });
            // The user goes to the store's folder where the dialog opened elsewhere (where the last
            // dialog was left).
            if (QFileInfo(dlg->directory().absolutePath()).canonicalFilePath() != folder) dlg->setDirectory(folder);
        };
        qApp->installEventFilter(&watch);
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg || !shown.isValid()) return;
            if (loaded && !since.isValid()) since.start();
            // A moment more for the listing to settle; a dialog that never lists gives up.
            if (!(loaded && since.elapsed() > 200) && shown.elapsed() < 15000) return;
            if (loaded) ++listed;
            ownWidgets = ownWidgets && dlg->testOption(QFileDialog::DontUseNativeDialog);
            for (auto* b : dlg->findChildren<QDialogButtonBox*>())
                for (auto* button : b->buttons()) buttons << button->text();
            for (auto* l : dlg->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty()) labels << l->text();
            unreadable << test::unreadableTexts(dlg);
            dlg->reject();
        });
        poll.start();
        const QString chosen = show();
        qApp->removeEventFilter(&watch);
        return chosen;
    }
};

// The back office on a fresh demo store in the folder that its dialogs open on: one folder for the
// whole run, because a dialog opens where the last one was left. Linked: the program's folder holds
// links to the store and the terminal file in its folder "data" (a shop that keeps its data on
// another disk).
struct BackOffice {
    QString folder;
    bool linked;
    RealDialogs p;
    std::unique_ptr<TfrmConf> confWindow;
    TfrmConf& conf;
    explicit BackOffice(const QString& dir, bool linkedStore = false)
        : folder(QFileInfo(dir).canonicalFilePath()), linked(linkedStore), confWindow(makeStore(folder, linked)), conf(*confWindow)
    {
        CzyName = kAdminName;
        p.folder = folder;
    }
    ~BackOffice()
    {
        confWindow.reset();
        closeAllDbs();
        for (const QString& d : {folder, dataDir()})
            for (const QString& f : QDir(d).entryList(QDir::Files | QDir::Hidden | QDir::System)) QFile::remove(QDir(d).filePath(f));
        QDir(folder).rmdir(QStringLiteral("data"));
        setQuietFileIcons(true);
    }
    static std::unique_ptr<TfrmConf> makeStore(const QString& folder, bool linked)
    {
        setAppDir(folder);
        const QString data = linked ? folder + "/data" : folder;
        QDir().mkpath(data);
        createStoreFile(QDir(data).filePath(kStoreFile), true);
        createConfFile(QDir(data).filePath(kConfFile));
        if (linked)
            for (const char* f : {kStoreFile, kConfFile}) QFile::link(QDir(data).filePath(f), QDir(folder).filePath(f));
        return std::make_unique<TfrmConf>();
    }
    // The folder that holds the store's files.
    QString dataDir() const { return linked ? folder + "/data" : folder; }
    // A settings save through the window: what it told the owner.
    QStringList saveShopName(const QString& name)
    {
        p.clear();
        conf.editShopName->setText(name);
        QTest::mouseClick(conf.btnSave, Qt::LeftButton);
        return p.texts();
    }
    JthOutcome::Status purchase(double q)
    {
        JthRequest r;
        r.spid = kWater;
        r.q = q;
        r.p = 0.8;
        r.czy = kAdminName;
        r.createtime = nowText();
        return saveJth(storeDb(), r).status;
    }
    QString dir() const { return folder; }
};

} // namespace

class TestStoreLocks : public QObject {
    Q_OBJECT
    QTemporaryDir m_shop, m_config;
private Q_SLOTS:
    void initTestCase()
    {
        // Qt keeps the last folder of its file dialogs in the user's settings: this run's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QDir::setCurrent(m_shop.path());
    }
    void dialogsKeepTheLocks_data();
    void dialogsKeepTheLocks();
    void lostLogRefusesTheWrite();
    void lostLogNothingStale_data();
    void lostLogNothingStale();
    void storeFilesRefused_data();
    void storeFilesRefused();
};

void TestStoreLocks::dialogsKeepTheLocks_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("goods list to Excel") << "export";
    QTest::newRow("backup") << "backup";
    QTest::newRow("restore") << "restore";
}

void TestStoreLocks::dialogsKeepTheLocks()
{
    QFETCH(QString, dialog);
    if (!inOwnProcess()) return;
    BackOffice b(m_shop.path());
    QCOMPARE(b.saveShopName(QStringLiteral("对话框之前")), QStringList{kSaved});
    const QString wal = b.dir() + "/sydb.hdb-wal";
    const ino_t log = inodeOf(wal);
    QVERIFY(log != 0);

    b.p.clear();
    if (dialog == "export") {
        TfrmSpgl goods;
        goods.show();
        QVERIFY(QTest::qWaitForWindowExposed(&goods));
        // "所有类别": every goods in the list, which is then exported.
        QTest::mouseClick(goods.listLb->viewport(), Qt::LeftButton, {}, goods.listLb->visualItemRect(goods.listLb->item(0)).center());
        QTest::mouseClick(goods.btnSpExcel, Qt::LeftButton);
    } else {
        QTest::mouseClick(dialog == "backup" ? b.conf.btnBk : b.conf.btnHf, Qt::LeftButton);
    }
    QVERIFY2(b.p.texts().isEmpty(), qPrintable(b.p.texts().join('\n'))); // cancelled: nothing else happens
    QCOMPARE(b.p.listed, 1);
    QVERIFY(b.p.ownWidgets);
    QVERIFY2(b.p.unreadable.isEmpty(), qPrintable(b.p.unreadable.join('\n')));
    // Qt's own texts read Chinese too.
    QVERIFY2(b.p.buttons.contains(QStringLiteral("取消")), qPrintable(b.p.buttons.join('|')));
    QVERIFY2(b.p.buttons.contains(dialog == "restore" ? QStringLiteral("打开(&O)") : QStringLiteral("保存(&S)")),
             qPrintable(b.p.buttons.join('|')));
    for (const QString& t : b.p.buttons + b.p.labels)
        for (const char* english : {"Cancel", "Open", "Save", "Look in", "File name", "Files of type"})
            QVERIFY2(!t.contains(QLatin1String(english)), qPrintable(t));

    // A till starts and quits, or somebody looks into the store.
    QCOMPARE(peek(b.dir()), QString());
    QCOMPARE(inodeOf(wal), log); // the log under the back office is still the store's

    QCOMPARE(b.saveShopName(QStringLiteral("对话框之后")), QStringList{kSaved});
    QCOMPARE(b.purchase(7), JthOutcome::Done);
    QCOMPARE(peek(b.dir(), "SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'"), QStringLiteral("对话框之后"));
    QCOMPARE(peek(b.dir(), "SELECT kc FROM sp WHERE id = '" + kWater + "'"), QString("247.0"));
    QCOMPARE(deletedDescriptors(b.dir()), QStringList());
}

// A file dialog that reads the files it lists (Qt's standard icon provider does, to tell their
// type) drops the process's locks, and the next program that closes the store deletes the log. When
// that happens while a write is under way, the data layer notices at the commit that the log it
// writes into is gone, refuses the write with its message and opens the store anew: nothing
// reported saved is lost.
void TestStoreLocks::lostLogRefusesTheWrite()
{
    if (!inOwnProcess()) return;
    BackOffice b(m_shop.path());
    setQuietFileIcons(false);
    QCOMPARE(b.purchase(5), JthOutcome::Done);
    try {
        Transaction t(storeDb());
        writeSetting(storeDb(), "shopname", QStringLiteral("丢失的修改"));
        QTest::mouseClick(b.conf.btnBk, Qt::LeftButton);
        QCOMPARE(b.p.listed, 1);
        QCOMPARE(peek(b.dir()), QString());
        QVERIFY2(!QFile::exists(b.dir() + "/sydb.hdb-wal"), "the dialog read the store's files and dropped the locks");
        // Taken up inside the transaction, the connection stays the one the transaction is on.
        writeSetting(storeDb(), "yuan", "7");
        t.commit();
        QFAIL("the write was reported saved");
    } catch (const DbError& e) {
        QCOMPARE(e.text(), walLostText());
    }
    QVERIFY(peek(b.dir(), "SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'") != QStringLiteral("丢失的修改"));

    // The store was opened anew: the same save again reaches it, and so does the next purchase.
    QCOMPARE(b.saveShopName(QStringLiteral("丢失的修改")), QStringList{kSaved});
    QCOMPARE(b.purchase(3), JthOutcome::Done);
    QCOMPARE(peek(b.dir(), "SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'"), QStringLiteral("丢失的修改"));
    QCOMPARE(peek(b.dir(), "SELECT kc FROM sp WHERE id = '" + kWater + "'"), QString("248.0"));
    QCOMPARE(deletedDescriptors(b.dir()), QStringList());
}

void TestStoreLocks::lostLogNothingStale_data()
{
    QTest::addColumn<QString>("action");
    for (const char* action : {"settings save", "goods list", "backup", "restore", "backup on a connection taken up before",
                               "restore on a connection taken up before"})
        QTest::newRow(action) << action;
}

// After the log was lost under the back office, and a till that goes on running changed the store
// meanwhile, the back office neither reads nor backs up the older state its connection still sees,
// and a restore is never reported done while the store holds what it held: the connection is opened
// anew when it is taken up with no transaction open, and a backup or a restore on a connection
// taken up before is refused.
void TestStoreLocks::lostLogNothingStale()
{
    QFETCH(QString, action);
    if (!inOwnProcess()) return;
    BackOffice b(m_shop.path());
    QTemporaryDir out;
    const QString earlier = out.filePath("earlier.hdb"), after = out.filePath("after.hdb");
    QCOMPARE(b.saveShopName(QStringLiteral("备份时的店")), QStringList{kSaved});
    QCOMPARE(backupStore(storeDb(), earlier), BackupResult::Done);
    QCOMPARE(b.saveShopName(QStringLiteral("现在的店")), QStringList{kSaved});
    QCOMPARE(b.purchase(5), JthOutcome::Done);
    const bool takenUpBefore = action.endsWith("taken up before");
    QSqlDatabase held = takenUpBefore ? storeDb() : QSqlDatabase();

    setQuietFileIcons(false);
    QTest::mouseClick(b.conf.btnBk, Qt::LeftButton);
    QCOMPARE(b.p.listed, 1);
    QCOMPARE(peek(b.dir()), QString());
    QVERIFY2(!QFile::exists(b.dir() + "/sydb.hdb-wal"), "the dialog read the store's files and dropped the locks");
    // A till starts, changes the store and goes on running: its changes stay in its log.
    QProcess till;
    till.start(QStringLiteral(STORE_PEEK), {b.dir(),
                                            "UPDATE sysinfo SET keyvalue = '别的程序的店' WHERE infokey = 'shopname';"
                                            "INSERT INTO sp (id, spmc) VALUES ('B2', '别的程序的商品');",
                                            "hold"});
    QVERIFY(till.waitForReadyRead(20000));
    QCOMPARE(till.readLine().trimmed(), QByteArray("ready"));
    const QString storeGoods = peek(b.dir(), "SELECT count(*) FROM sp");
    QVERIFY(storeGoods.toInt() > 0);
    auto storeShop = [&] { return peek(b.dir(), "SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'"); };

    b.p.clear();
    if (action == "settings save") {
        QCOMPARE(b.saveShopName(QStringLiteral("之后的店")), QStringList{kSaved});
        QCOMPARE(storeShop(), QStringLiteral("之后的店"));
    } else if (action == "goods list") {
        TfrmSpgl goods;
        goods.show();
        QVERIFY(QTest::qWaitForWindowExposed(&goods));
        QTest::mouseClick(goods.listLb->viewport(), Qt::LeftButton, {}, goods.listLb->visualItemRect(goods.listLb->item(0)).center());
        QCOMPARE(QString::number(goods.spModel->rowCount()), storeGoods);
        QVERIFY(b.p.texts().isEmpty());
    } else if (action == "backup" || action == "backup on a connection taken up before") {
        if (takenUpBefore) {
            QCOMPARE(backupStore(held, after), BackupResult::Failed);
            QVERIFY(!QFile::exists(after));
            held = QSqlDatabase();
        }
        b.p.files << after;
        QTest::mouseClick(b.conf.btnBk, Qt::LeftButton);
        QCOMPARE(b.p.texts(), QStringList{QStringLiteral("数据已经成功备份在：") + after});
        QCOMPARE(RawConnection(after, RawConnection::ReadOnly).column("SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'"),
                 QStringList{QStringLiteral("别的程序的店")});
        QCOMPARE(RawConnection(after, RawConnection::ReadOnly).column("SELECT count(*) FROM sp"), QStringList{storeGoods});
    } else {
        if (takenUpBefore) {
            const RestoreOutcome o = restoreStore(held, earlier);
            QVERIFY(o.result != RestoreResult::Done);
            QCOMPARE(o.reason, walLostText());
            QCOMPARE(storeShop(), QStringLiteral("别的程序的店"));
            held = QSqlDatabase();
        }
        b.p.files << earlier;
        QTest::mouseClick(b.conf.btnHf, Qt::LeftButton);
        QCOMPARE(b.p.texts(), QStringList{QStringLiteral("恢复数据成功！")});
        QCOMPARE(storeShop(), QStringLiteral("备份时的店"));
        QCOMPARE(b.conf.editShopName->text(), QStringLiteral("备份时的店"));
    }
    QCOMPARE(sqlValue(storeDb(), "PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(peek(b.dir(), "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(deletedDescriptors(b.dir()), QStringList());
    till.closeWriteChannel();
    QVERIFY(till.waitForFinished(20000));
    QCOMPARE(till.exitCode(), 0);
}

void TestStoreLocks::storeFilesRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    for (const char* action : {"backup", "restore"}) {
        for (const char* file : {"sydb.hdb-wal", "sydb.hdb-shm", "sydconf.hdb", "link to sydb.hdb", "hard link to sydb.hdb",
                                 "link to sydb.hdb-wal", "hard link to sydb.hdb-shm"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(action, file))) << action << file;
    }
    QTest::newRow("backup to sydb.hdb-journal") << "backup" << "sydb.hdb-journal";
    // "sydb.hdb" and "sydconf.hdb" links into the folder "data": SQLite names the store's other
    // files after the path the links resolve to.
    for (const char* action : {"backup", "restore"})
        for (const char* file : {"data/sydb.hdb-wal", "data/sydb.hdb-shm", "data/sydb.hdb"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 (linked)").arg(action, file))) << action << file;
    QTest::newRow("backup to data/sydb.hdb-journal (linked)") << "backup" << "data/sydb.hdb-journal";
    QTest::newRow("backup to data/sydconf.hdb-journal (linked)") << "backup" << "data/sydconf.hdb-journal";
}

// The store's own files, by whatever path, are never a backup's target nor a restore's source. A
// backup's name that does not end in ".hdb" gets it: the name of one of the store's other files
// typed for a backup leads to a new file beside it.
void TestStoreLocks::storeFilesRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    BackOffice b(m_shop.path(), file.startsWith("data/"));
    QTemporaryDir elsewhere;
    QString chosen = QDir(b.dir()).filePath(file);
    if (file.startsWith("link to ")) {
        chosen = elsewhere.filePath("copy.hdb");
        QVERIFY(QFile::link(QDir(b.dir()).filePath(file.mid(8)), chosen));
    } else if (file.startsWith("hard link to ")) {
        chosen = elsewhere.filePath("copy.hdb");
        QCOMPARE(::link(QFile::encodeName(QDir(b.dir()).filePath(file.mid(13))).constData(), QFile::encodeName(chosen).constData()), 0);
    }
    const QString wal = b.dataDir() + "/sydb.hdb-wal";
    const ino_t log = inodeOf(wal);
    QVERIFY(log != 0);
    const QStringList storeFiles{b.dataDir() + "/sydb.hdb", wal, b.dataDir() + "/sydb.hdb-shm"};
    const QStringList locks = ownLocks(storeFiles);
    QVERIFY2(locks.size() >= 2, qPrintable(locks.join('\n'))); // the store's and its shared memory's

    test::ScriptedPrompter p; // the file chooser answers with the file
    p.files << chosen;
    const OpenWatch opens(b.dataDir());
    QTest::mouseClick(action == "backup" ? b.conf.btnBk : b.conf.btnHf, Qt::LeftButton);
    if (action == "backup" && !chosen.endsWith(".hdb")) {
        const QString written = chosen + ".hdb";
        QCOMPARE(p.texts(), QStringList{QStringLiteral("数据已经成功备份在：") + written});
        // Only the backup's own files were opened: its scratch file (first made without a name, "#"
        // and its inode) and SQLite's journal of it.
        const QRegularExpression own(QStringLiteral("^(#\\d+|%1[A-Za-z0-9]{6}(-journal)?)$")
                                         .arg(QRegularExpression::escape('.' + QFileInfo(written).fileName() + '.')));
        const QStringList opened = opens.opened();
        for (const QString& f : opened) QVERIFY2(own.match(f).hasMatch(), qPrintable(opened.join(", ")));
    } else {
        QCOMPARE(p.texts(), QStringList{kBackupError});
        QCOMPARE(opens.opened(), QStringList()); // not even to test it
    }
    QCOMPARE(inodeOf(wal), log);
    QCOMPARE(ownLocks(storeFiles), locks);
    if (file.endsWith("-journal")) QVERIFY(!QFile::exists(chosen));

    // Nothing opened the store's files: the locks hold, and another program that opens and closes
    // the store leaves the log in place.
    QCOMPARE(peek(b.dir()), QString());
    QCOMPARE(inodeOf(wal), log);
    p.clear();
    b.conf.editShopName->setText(QStringLiteral("之后"));
    QTest::mouseClick(b.conf.btnSave, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{kSaved});
    QCOMPARE(peek(b.dir(), "SELECT keyvalue FROM sysinfo WHERE infokey = 'shopname'"), QStringLiteral("之后"));
    QCOMPARE(deletedDescriptors(b.dir()), QStringList());
    QCOMPARE(sqlValue(storeDb(), "PRAGMA integrity_check").toString(), QString("ok"));
}

KORVA_DESK_TEST_MAIN(TestStoreLocks)
#include "tst_storelocks.moc"
