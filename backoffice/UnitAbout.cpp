/*
 * Builds the about dialog. A banner picture spans the top 69 pixels, and the name and version
 * labels are placed over it by fixed geometry. The address rows and buttons are laid out below it.
 * The two link labels hand their own text to the desktop shell, as a web address or as a mail
 * address with "mailto:" added in front. The help button opens the local help page, and OK closes
 * the dialog.
 */
#include "backoffice/UnitAbout.h"
#include "Db.h"
#include "Style.h"
#include "backoffice/DeskPictures.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace korva::desk {

namespace {

// A label that opens something when clicked: blue, underlined, with the hand cursor.
class LinkLabel : public QLabel {
public:
    // The callback is kept and called only from mouseReleaseEvent, so the label stays a plain
    // QLabel in every other respect.
    LinkLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        setPalette(p);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Pressing, dragging off the label and releasing outside does nothing, as with a push
        // button; only the left button counts.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("关于 Korvana"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(songFont(14));
    // The width matches the banner picture, which is drawn for exactly 394 pixels.
    setFixedSize(394, 208);

    imgTop = new QLabel(this);
    imgTop->setObjectName("imgTop");
    // The banner is placed by geometry, not by the layout; the layout's top margin of 69 + 14
    // keeps the rows below it.
    imgTop->setGeometry(0, 0, 394, 69);
    imgTop->setPixmap(aboutBanner(394));

    const QColor navy(0, 0, 0x80);
    QPalette navyText = palette();
    navyText.setColor(QPalette::WindowText, navy);

    Label1 = new QLabel(QStringLiteral("Korvana"), this);
    Label1->setObjectName("Label1");
    Label1->setFont(songFont(24, true));
    Label1->setPalette(navyText);
    Label1->setGeometry(20, 8, 220, 34);
    Label2 = new QLabel(QStringLiteral("Ver 1.10"), this);
    Label2->setObjectName("Label2");
    Label2->setPalette(navyText);
    Label2->setGeometry(24, 44, 200, 20);

    Label3 = new QLabel(QStringLiteral("网  址："), this);
    Label3->setObjectName("Label3");
    lblWebsite = new LinkLabel(QStringLiteral("http://www.korvana.example.com"), this, [this] { lblWebsiteClick(); });
    lblWebsite->setObjectName("lblWebsite");
    Label5 = new QLabel(QStringLiteral("邮  箱："), this);
    Label5->setObjectName("Label5");
    lblEmail = new LinkLabel(QStringLiteral("support@korvana.example.com"), this, [this] { lblEmailClick(); });
    lblEmail->setObjectName("lblEmail");

    btnHelp = new QPushButton(QStringLiteral("使用说明(&H)"), this);
    btnHelp->setObjectName("btnHelp");
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);

    auto* v = new QVBoxLayout(this);
    // The top margin is the banner's 69 pixels plus a gap of 14.
    v->setContentsMargins(24, 69 + 14, 24, 12);
    auto* web = new QHBoxLayout;
    web->addWidget(Label3);
    web->addWidget(lblWebsite);
    web->addStretch();
    auto* mail = new QHBoxLayout;
    mail->addWidget(Label5);
    mail->addWidget(lblEmail);
    mail->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnOK);
    v->addLayout(web);
    v->addLayout(mail);
    v->addStretch();
    v->addLayout(buttons);
    // Label1 and Label2 sit on the banner outside the layout; raising them keeps them drawn above
    // imgTop, which was created first.
    Label1->raise();
    Label2->raise();

    setTabOrder(btnOK, btnHelp);
    btnOK->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &TfrmAbout::btnOKClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmAbout::btnHelpClick);
}

// The page path is joined without a separator, so it relies on appDir() ending in one.
QString TfrmAbout::helpPage() { return appDir() + QStringLiteral("help/index.html"); }

// OK closes through reject(), so exec() gives the same result for OK as for closing the window.
void TfrmAbout::btnOKClick() { reject(); }

// The shell's answer is not looked at: a link or page that cannot be opened reports nothing.
void TfrmAbout::lblWebsiteClick() { QDesktopServices::openUrl(QUrl(lblWebsite->text())); }

// The label shows the bare mail address; the scheme is added only when opening.
void TfrmAbout::lblEmailClick() { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + lblEmail->text())); }

// fromLocalFile turns the file path into a file URL, so the shell opens the page with its default
// viewer.
void TfrmAbout::btnHelpClick() { QDesktopServices::openUrl(QUrl::fromLocalFile(helpPage())); }

} // namespace korva::desk
