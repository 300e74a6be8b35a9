// The back office's start-up and frame: the login, the working windows made at start, the six
// module buttons with and without each right, and windows that stay out of reach without theirs.
#include "Password.h"
#include "Readability.h"
#include "Rights.h"
#include "Style.h"
#include "TestSupport.h"
#include "UnitLogin.h"
#include "backoffice/DeskStart.h"
#include "backoffice/UnitMain.h"
#include "backoffice/UnitAbout.h"
#include "backoffice/UnitConf.h"
#include "backoffice/goods/UnitSpgl.h"
#include "backoffice/members/UnitMber.h"
#include "backoffice/operators/UnitUsers.h"
#include "backoffice/stats/UnitTongji.h"
#include "backoffice/stock/UnitKctx.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace korva;
using namespace korva::desk;

namespace {

void addOperator(test::Store& s, const QString& name, const QString& per)
{
    s.exec("insert into czy (czyname, pwd, per) values (:n, :p, :per)",
           {{":n", name}, {":p", hashPassword("1")}, {":per", per}});
}

// Working windows shown in the frame, front first.
QStringList shownWindows(const TfrmMain& f)
{
    QStringList out;
    const auto subs = f.mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if ((*it)->isVisible()) out << (*it)->widget()->objectName();
    return out;
}

QString activeWindow(const TfrmMain& f)
{
    QMdiSubWindow* a = f.mdi->activeSubWindow();
    return a ? a->widget()->objectName() : QString();
}

} // namespace

// Stands in for the desktop: records every address it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

class TestFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startUp();
    void guardPerProgram();
    void loginLeft();
    void buttons_data();
    void buttons();
    void hiddenWindowsOutOfReach();
    void lowStockFirst_data();
    void lowStockFirst();
    void closing();
    void aboutKeys_data();
    void aboutKeys();
    void aboutLinks();
    void readable();
};

void TestFrame::initTestCase()
{
    setAppKind(AppKind::Desk);
    QApplication::setFont(songFont()); // as korvadesk has it
}

// Login as the built-in operator, then the frame with its windows, bars and buttons.
void TestFrame::startUp()
{
    test::Store s;
    test::ScriptedPrompter p;
    QString loginTitle;
    p.dialogs << [&](QDialog* d) {
        auto* login = qobject_cast<TfrmLogin*>(d);
        QVERIFY(login);
        loginTitle = login->windowTitle();
        QCOMPARE(login->Label3->text(), QStringLiteral("Korvana - 后台管理"));
        QCOMPARE(login->btnClose->text(), QStringLiteral("退出(&X)"));
        QCOMPARE(login->comName->currentText(), QString("Admin"));
        QTest::mouseClick(login->btnLogin, Qt::LeftButton);
    };
    // The low-stock list comes first when it has something to show (its own test covers when).
    const bool lowStock = TfrmKctx().ShowKctc();
    if (lowStock) p.dialogs << [](QDialog* d) { d->reject(); };

    std::unique_ptr<TfrmMain> f = startBackOffice();
    QVERIFY(f);
    QCOMPARE(loginTitle, QStringLiteral("Korvana后台管理 - 操作员登陆"));
    QCOMPARE(p.dialogTitles.size(), lowStock ? 2 : 1);
    QVERIFY(p.shown.isEmpty());
    QCOMPARE(frmMain(), f.get());
    QCOMPARE(CzyName, QString("Admin"));

    QCOMPARE(f->windowTitle(), QStringLiteral("Korvana后台管理"));
    // Boxes and dialogs show their own caption alone: a display name of the application would be
    // added to every window's caption by the platform (" — Korvana后台管理").
    QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    QCOMPARE(f->panTop->height(), 57);
    QCOMPARE(f->panLeft->width(), 169);

    // Every working window exists once; the goods window alone is shown, maximized, in front.
    QVERIFY(f->frmSpgl && f->frmMber && f->frmUsers && f->frmConf && f->frmTongji);
    QCOMPARE(f->mdi->subWindowList().size(), 5);
    QCOMPARE(shownWindows(*f), QStringList{"frmSpgl"});
    QCOMPARE(activeWindow(*f), QString("frmSpgl"));
    QVERIFY(f->subWindowOf(f->frmSpgl)->isMaximized());

    // Six picture buttons, 137 x 33, from 24 pixels down in steps of 64, tab order as they stand.
    const QList<QAbstractButton*> order = {f->btnSpgl, f->btnTjbb, f->btnHygl, f->btnCzygl, f->btnXtsz, f->btnAbout};
    const QStringList names = {"btnSpgl", "btnTjbb", "btnHygl", "btnCzygl", "btnXtsz", "btnAbout"};
    const QList<int> tags = {0, 3, 2, 1, 4, 5};
    for (int i = 0; i < 6; ++i) {
        QAbstractButton* b = order[i];
        QCOMPARE(b->objectName(), names[i]);
        QCOMPARE(b->property("Tag").toInt(), tags[i]);
        QCOMPARE(b->size(), QSize(137, 33));
        QCOMPARE(b->y(), 24 + 64 * i);
        QVERIFY(b->text().isEmpty()); // the picture names the module
        QVERIFY(!b->accessibleName().isEmpty());
        if (i > 0) QCOMPARE(order[i - 1]->nextInFocusChain(), b);
    }

    // The status bar: welcome, the operator, the clock (refreshed every second).
    QCOMPARE(f->stPanel[0]->text(), QStringLiteral("欢迎使用Korvana"));
    QCOMPARE(f->stPanel[1]->text(), QStringLiteral("当前操作员：Admin"));
    // 150 pixels each, wider only where the font needs it for the clock.
    for (QLabel* l : f->stPanel) QVERIFY(l->width() >= 150 && l->width() == f->stPanel[0]->width());
    QCOMPARE(f->Timer1->interval(), 1000);
    QVERIFY(f->Timer1->isActive());
    f->stPanel[2]->clear();
    f->Timer1Timer();
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(f->stPanel[2]->text()).hasMatch());
    // The whole of it shows.
    QVERIFY(f->stPanel[2]->fontMetrics().horizontalAdvance(f->stPanel[2]->text())
            <= f->stPanel[2]->contentsRect().width());
}

// One back office at a time, beside a till: the guard is per program.
void TestFrame::guardPerProgram()
{
    QTemporaryDir runtime; // one for the programs started here
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(test::kSharedRuntimeVar, runtime.path());
    auto start = [&](QProcess& p, const QString& program, const QStringList& args) {
        p.setProcessEnvironment(env);
        p.start(program, args);
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(30000));
    };
    const QString self = QCoreApplication::applicationFilePath();
    QProcess first, second, till;
    start(first, self, {"hold-desk-guard"});
    QCOMPARE(first.readAllStandardOutput().trimmed(), QByteArray("HELD"));
    start(second, self, {"hold-desk-guard"});
    QCOMPARE(QString::fromUtf8(second.readAllStandardOutput().trimmed()), QStringLiteral("REFUSED 请不要重复运行后台管理！|提示"));
    QVERIFY(second.waitForFinished());
    const QString guardHelper = QCoreApplication::applicationDirPath() + "/guard_helper"; // a till's login
    QVERIFY2(QFile::exists(guardHelper), "guard_helper is built beside the tests");
    start(till, guardHelper, {});
    QCOMPARE(till.readAllStandardOutput().trimmed(), QByteArray("HELD"));
    for (QProcess* p : {&first, &till}) {
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished());
    }
}

// Esc does not leave the back office's login; its exit button does, and no window is made.
void TestFrame::loginLeft()
{
    test::Store s;
    test::ScriptedPrompter p;
    bool stillOpen = false;
    p.dialogs << [&](QDialog* d) {
        auto* login = qobject_cast<TfrmLogin*>(d);
        QVERIFY(login);
        QTest::keyClick(login->comName, Qt::Key_Escape);
        stillOpen = login->isVisible() && login->result() != QDialog::Accepted;
        QTest::mouseClick(login->btnClose, Qt::LeftButton);
    };
    QVERIFY(!startBackOffice());
    QVERIFY(stillOpen);
    QVERIFY(!frmMain());
}

void TestFrame::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("per");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("shown"); // front first

    const QString none = "00000000000";
    QTest::newRow("goods, no rights") << "btnSpgl" << none << false << QStringList{"frmSpgl"};
    QTest::newRow("members without 11") << "btnHygl" << "11111111110" << true << QStringList{"frmSpgl"};
    QTest::newRow("members with 11") << "btnHygl" << "00000000001" << false << QStringList{"frmMber", "frmSpgl"};
    QTest::newRow("operators without 8") << "btnCzygl" << "11111110111" << true << QStringList{"frmSpgl"};
    QTest::newRow("operators with 8") << "btnCzygl" << "00000001000" << false << QStringList{"frmUsers", "frmSpgl"};
    QTest::newRow("statistics without 9") << "btnTjbb" << "11111111011" << true << QStringList{"frmSpgl"};
    QTest::newRow("statistics with 9") << "btnTjbb" << "00000000100" << false << QStringList{"frmTongji", "frmSpgl"};
    QTest::newRow("settings without 10") << "btnXtsz" << "11111111101" << true << QStringList{"frmSpgl"};
    QTest::newRow("settings with 10 only") << "btnXtsz" << "00000000010" << false << QStringList{"frmConf", "frmSpgl"};
    QTest::newRow("settings with 9 and 10")
        << "btnXtsz" << "00000000110" << false << QStringList{"frmConf", "frmTongji", "frmSpgl"};
    QTest::newRow("short string, right 11") << "btnHygl" << "1111111111" << true << QStringList{"frmSpgl"};
    QTest::newRow("about, no rights") << "btnAbout" << none << false << QStringList{"frmSpgl"};
}

// Each button as an operator clicks it: the right, the warning, which windows are shown and which is in front.
void TestFrame::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, per);
    QFETCH(bool, refused);
    QFETCH(QStringList, shown);

    test::Store s;
    addOperator(s, "u", per);
    CzyName = "u";
    test::ScriptedPrompter p;
    TfrmMain f;
    p.dialogs << [](QDialog* d) { d->reject(); }; // the low-stock list, when it shows
    f.start();
    p.dialogs.clear();
    p.dialogTitles.clear();

    QString aboutTitle;
    if (button == "btnAbout") p.dialogs << [&](QDialog* d) {
        aboutTitle = d->windowTitle();
        d->reject();
    };
    auto* b = f.findChild<QAbstractButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);

    if (refused) {
        QCOMPARE(p.texts(), QStringList{kNoRightText});
        QCOMPARE(p.shown[0].icon, MsgIcon::Warn);
        QCOMPARE(p.shown[0].caption, QStringLiteral("提示"));
    } else {
        QVERIFY2(p.shown.isEmpty(), qPrintable(p.texts().join('|')));
    }
    QCOMPARE(shownWindows(f), shown);
    QCOMPARE(activeWindow(f), shown.first());
    if (button == "btnAbout") QCOMPARE(aboutTitle, QStringLiteral("关于 Korvana"));

    // A second click on the goods button always brings the goods window back to the front.
    p.clear();
    QTest::mouseClick(f.btnSpgl, Qt::LeftButton);
    QCOMPARE(activeWindow(f), QString("frmSpgl"));
    QVERIFY(p.shown.isEmpty());
}

// Without rights 8 to 11 the four windows cannot be reached at all: not by the window cycling keys,
// not by a click into the frame, not by their buttons.
void TestFrame::hiddenWindowsOutOfReach()
{
    test::Store s;
    addOperator(s, "clerk", "11111110000");
    CzyName = "clerk";
    test::ScriptedPrompter p;
    TfrmMain f;
    p.dialogs << [](QDialog* d) { d->reject(); };
    f.start();
    f.subWindowOf(f.frmSpgl)->showNormal();
    f.subWindowOf(f.frmSpgl)->setGeometry(0, 0, 200, 150); // room in the frame for other windows

    for (QAbstractButton* b : {f.btnHygl, f.btnCzygl, f.btnTjbb, f.btnXtsz}) QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList(4, kNoRightText));

    for (int i = 0; i < 8; ++i) {
        f.mdi->activateNextSubWindow();
        QCOMPARE(activeWindow(f), QString("frmSpgl"));
    }
    QTest::mouseClick(f.mdi->viewport(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(activeWindow(f), QString("frmSpgl"));
    for (QWidget* w : {(QWidget*)f.frmMber, (QWidget*)f.frmUsers, (QWidget*)f.frmConf, (QWidget*)f.frmTongji}) {
        QVERIFY(!w->isVisible());
        QVERIFY(!f.subWindowOf(w)->isVisible());
    }
}

void TestFrame::lowStockFirst_data()
{
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<bool>("shown");
    QTest::newRow("goods below a positive threshold") << "5" << true;
    QTest::newRow("threshold 0") << "0" << false;
}

// At the first showing the low-stock list comes modally before the goods window, when it has rows.
void TestFrame::lowStockFirst()
{
    QFETCH(QString, threshold);
    QFETCH(bool, shown);
    test::Store s;
    s.exec("update sysinfo set keyvalue = :v where infokey = 'txsl'", {{":v", threshold}});
    s.exec("insert into sp (id, spmc, kc) values ('L1', '快没货了', 1)");
    CzyName = "Admin";
    test::ScriptedPrompter p;
    QString operatorDuringList = "unset";
    TfrmMain f;
    p.dialogs << [&](QDialog* d) {
        QVERIFY(qobject_cast<TfrmKctx*>(d));
        operatorDuringList = f.stPanel[1]->text();
        d->reject();
    };
    f.start();
    QCOMPARE(p.dialogTitles.size(), shown ? 1 : 0);
    if (shown) QVERIFY(operatorDuringList.isEmpty()); // the rest of the first showing came after it
    QCOMPARE(activeWindow(f), QString("frmSpgl"));
    QCOMPARE(f.stPanel[1]->text(), QStringLiteral("当前操作员：Admin"));
    QVERIFY(p.shown.isEmpty());
}

// A working window closed by the user is only minimized and comes back with its button; the frame
// closes at once without a question.
void TestFrame::closing()
{
    test::Store s;
    addOperator(s, "boss", "11111111111");
    CzyName = "boss";
    test::ScriptedPrompter p;
    TfrmMain f;
    p.dialogs << [](QDialog* d) { d->reject(); };
    f.start();
    QTest::mouseClick(f.btnHygl, Qt::LeftButton);
    QMdiSubWindow* sub = f.subWindowOf(f.frmMber);
    sub->close();
    QVERIFY(sub->isMinimized());
    QCOMPARE(f.subWindowOf(f.frmMber), sub);
    QTest::mouseClick(f.btnHygl, Qt::LeftButton);
    QVERIFY(!sub->isMinimized());
    QCOMPARE(activeWindow(f), QString("frmMber"));

    QVERIFY(f.close());
    QVERIFY(p.shown.isEmpty());
    QVERIFY(!f.Timer1->isActive());
}

void TestFrame::aboutKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

// Enter and Esc both close the about window, from the frame's button.
void TestFrame::aboutKeys()
{
    QFETCH(int, key);
    test::Store s;
    CzyName = "Admin";
    test::ScriptedPrompter p;
    TfrmMain f;
    p.dialogs << [](QDialog* d) { d->reject(); };
    f.start();
    p.dialogs.clear();
    bool open = false, closed = false;
    p.dialogs << [&](QDialog* d) {
        auto* about = qobject_cast<TfrmAbout*>(d);
        QVERIFY(about);
        open = about->isVisible();
        QCOMPARE(about->size(), QSize(394, 208));
        QCOMPARE(about->Label1->text(), QString("Korvana"));
        QCOMPARE(about->Label2->text(), QString("Ver 1.10"));
        QCOMPARE(about->btnOK->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(about->btnHelp->text(), QStringLiteral("使用说明(&H)"));
        QCOMPARE(about->focusWidget(), about->btnOK);
        QTest::keyClick(about->focusWidget(), Qt::Key(key));
        closed = !about->isVisible();
    };
    QTest::mouseClick(f.btnAbout, Qt::LeftButton);
    QVERIFY(open);
    QVERIFY(closed);
    QVERIFY(p.shown.isEmpty());
}

// The links and the help page go to the desktop as addresses; a missing help page reports nothing.
void TestFrame::aboutLinks()
{
    test::Store s; // its folder is the program folder, without a help page
    test::ScriptedPrompter p;
    UrlRecorder rec;
    for (const char* scheme : {"http", "mailto", "file"}) QDesktopServices::setUrlHandler(scheme, &rec, "open");
    TfrmAbout about;
    about.show();
    QTest::mouseClick(about.lblWebsite, Qt::LeftButton);
    QTest::mouseClick(about.lblEmail, Qt::LeftButton);
    QTest::mouseClick(about.btnHelp, Qt::LeftButton);
    for (const char* scheme : {"http", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(rec.opened.size(), 3);
    QCOMPARE(rec.opened[0], QUrl(about.lblWebsite->text()));
    QCOMPARE(rec.opened[1], QUrl("mailto:" + about.lblEmail->text()));
    QCOMPARE(rec.opened[2], QUrl::fromLocalFile(QDir(s.dir()).filePath("help/index.html")));
    QVERIFY(about.isVisible());
    QVERIFY(p.shown.isEmpty());

    // The real page ships beside the programs, in Chinese, for both programs.
    QFile page(QCoreApplication::applicationDirPath() + "/help/index.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const QString& part : {QStringLiteral("收银端"), QStringLiteral("后台管理"), QStringLiteral("结账"), QStringLiteral("备份")})
        QVERIFY2(html.contains(part), qPrintable(part));
}

// Every text of the frame and of the about window reads.
void TestFrame::readable()
{
    test::Store s;
    CzyName = "Admin";
    test::ScriptedPrompter p;
    TfrmMain f;
    p.dialogs << [](QDialog* d) { d->reject(); };
    f.start();
    // The frame's own banner, buttons and status bar; each working window is checked by its own tests.
    for (QMdiSubWindow* sub : f.mdi->subWindowList()) sub->hide();
    test::expectReadable(&f);
    TfrmAbout about;
    test::expectReadable(&about);
}

// "hold-desk-guard": runs the login's creation as a second back office would and says what the
// guard answered ("HELD", then waits for its standard input to close; or the refusal it showed).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "hold-desk-guard") == 0) {
        setAppKind(AppKind::Desk);
        QTemporaryDir dir;
        setAppDir(dir.path());
        test::ScriptedPrompter prompts;
        TfrmLogin login;
        if (!login.guardPassed()) {
            for (const auto& s : prompts.shown)
                std::printf("REFUSED %s|%s\n", s.text.toUtf8().constData(), s.caption.toUtf8().constData());
            return 3;
        }
        std::printf("HELD\n");
        std::fflush(stdout);
        std::getchar();
        return 0;
    }
    TestFrame tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_frame.moc"
