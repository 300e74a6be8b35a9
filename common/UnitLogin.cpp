/*
 * The operator login dialog. The constructor builds a fixed-size form of picture, name box and
 * password box, then calls FormCreate. FormCreate takes the single-instance guard and, only when
 * it gets it, fills the names from czy and prefills the default password setting. btnLoginClick
 * checks the name and password against the stored hash and, in the till, requires right 1; only
 * then does it set CzyName and accept. Every failure leaves the dialog open. m_guardPassed records
 * whether the guard was taken.
 */
#include "UnitLogin.h"
#include "Db.h"
#include "DialogKeys.h"
#include "Guard.h"
#include "Password.h"
#include "Prompt.h"
#include "Rights.h"
#include "Schema.h"
#include "Style.h"
#include "Sysinfo.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

namespace {

// The picture down the left edge: the program's name on a coloured band.
QLabel* makePicture(QWidget* parent)
{
    auto* pic = new QLabel(parent);
    pic->setObjectName("Image1");
    pic->setFixedWidth(153);
    pic->setAlignment(Qt::AlignCenter);
    pic->setText(QStringLiteral("Korvana"));
    pic->setFont(songFont(22, true));
    pic->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d5fa8, stop:1 #0b2f57);"
                                      "color: white;"));
    return pic;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent)
{
    const bool till = appKind() == AppKind::Till;
    setObjectName("frmLogin");
    setWindowTitle(till ? QStringLiteral("Korvana收银端 - 操作员登陆") : QStringLiteral("Korvana后台管理 - 操作员登陆"));
    // The flags offer no maximize button and ask for a fixed-size frame; setFixedSize below fixes
    // the size on every platform.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(songFont());
    // In the till, this dialog carries its own blue ground with white text, overriding the
    // application's black palette.
    if (till) {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x3a, 0x6e, 0xa5)); // the desktop background
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
    }

    QLabel* image = makePicture(this);
    auto* shape = new QFrame(this);
    shape->setObjectName("Shape1");
    shape->setFrameShape(QFrame::VLine);
    shape->setFixedWidth(1);
    shape->setStyleSheet(QStringLiteral("background: white;"));

    Label3 = new QLabel(till ? QStringLiteral("Korvana - 收银端") : QStringLiteral("Korvana - 后台管理"), this);
    Label3->setObjectName("Label3");
    Label3->setFont(songFont(18, true));
    Label1 = new QLabel(QStringLiteral("用户名："), this);
    Label1->setObjectName("Label1");
    comName = new QComboBox(this);
    comName->setObjectName("comName");
    // Editable with NoInsert: a name not in the list can be typed, but typing never adds it to the
    // list.
    comName->setEditable(true);
    comName->setInsertPolicy(QComboBox::NoInsert);
    Label2 = new QLabel(QStringLiteral("密  码："), this);
    Label2->setObjectName("Label2");
    editPwd = new QLineEdit(this);
    editPwd->setObjectName("editPwd");
    editPwd->setEchoMode(QLineEdit::Password);
    btnLogin = new QPushButton(QStringLiteral("登陆(&L)"), this);
    btnLogin->setObjectName("btnLogin");
    btnLogin->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnClose->setObjectName("btnClose");
    // Login stays the default button; Close never becomes the default, even while it holds the
    // focus.
    btnClose->setAutoDefault(false);
    // FormCreate appends the default password to this text.
    Label4 = new QLabel(QStringLiteral("默认账号：Admin 默认密码："), this);
    Label4->setObjectName("Label4");
    Label4->setFont(songFont(12));

    auto* form = new QGridLayout;
    form->addWidget(Label1, 0, 0);
    form->addWidget(comName, 0, 1);
    form->addWidget(Label2, 1, 0);
    form->addWidget(editPwd, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnClose);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(14, 16, 10, 12);
    right->addWidget(Label3);
    right->addSpacing(14);
    right->addLayout(form);
    right->addSpacing(10);
    right->addLayout(buttons);
    right->addStretch();
    right->addWidget(Label4);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(image);
    lay->addWidget(shape);
    lay->addLayout(right);
    // Fixing the size after the layout is built overrides the size the layout would choose.
    setFixedSize(423, 238);

    setTabOrder(comName, editPwd);
    setTabOrder(editPwd, btnLogin);
    setTabOrder(btnLogin, btnClose);

    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmLogin::btnCCClick);
    new DialogKeys(this); // a focused button answers Enter itself

    // Called from the constructor, so the guard is taken as soon as the dialog exists, before it
    // is shown.
    FormCreate();
}

void TfrmLogin::FormCreate()
{
    // When the guard is not taken, the dialog is still built but stays empty: no names, no
    // password and no hint.
    if (!takeInstanceGuard(appTitle())) {
        MsgWarn(appKind() == AppKind::Till ? QStringLiteral("请不要重复运行收银端！")
                                           : QStringLiteral("请不要重复运行后台管理！"),
                this, QStringLiteral("提示"));
        m_guardPassed = false;
        return;
    }
    m_guardPassed = true;
    ConnStr = appDir() + kStoreFile;
    try {
        comName->addItems(operatorNames(storeDb()));
        // Starts with the built-in operator's name in the box, whether or not the list holds it.
        comName->setEditText(kAdminName);
        // The built-in operator's first password is a setting, shown here as a hint.
        const QString defPwd = GetSysinfo(kDefaultPasswordKey);
        editPwd->setText(defPwd);
        Label4->setText(Label4->text() + defPwd);
    } catch (const DbError& e) {
        // After a database error, the dialog stays usable with whatever was filled in before the
        // error.
        showDbError(e, this);
    }
}

void TfrmLogin::btnLoginClick()
{
    const QString name = comName->currentText().trimmed();
    // The trimmed name is written back, so " Admin " shows and is checked as "Admin".
    comName->setEditText(name);
    if (name.isEmpty()) {
        MsgWarn(QStringLiteral("用户名不能为空！"), this, QStringLiteral("提示"));
        comName->setFocus();
        return;
    }
    try {
        QSqlQuery q = sqlExec(storeDb(), "SELECT pwd, per FROM czy WHERE czyname = :n", {{":n", name}});
        // An unknown name short-circuits before verifyPassword and gets the same message as a
        // wrong password.
        if (!q.next() || !verifyPassword(editPwd->text(), q.value(0).toString())) {
            MsgWarn(QStringLiteral("用户名或密码错误！"), this, QStringLiteral("提示"));
            return;
        }
        // A null per reads as "", which holds no right.
        const QString per = q.value(1).isNull() ? QString() : q.value(1).toString();
        // Only the till requires right 1 to log in; the back office admits any operator whose
        // password matches.
        if (appKind() == AppKind::Till && !hasRight(per, 1)) {
            MsgWarn(kNoRightText, this, QStringLiteral("提示"));
            return;
        }
        // CzyName is set only here, after every check passed and right before accepting.
        CzyName = name;
        done(QDialog::Accepted);
    } catch (const DbError& e) {
        // A database error keeps the dialog open and leaves CzyName unchanged.
        showDbError(e, this);
    }
}

void TfrmLogin::btnCCClick() { done(QDialog::Rejected); }

} // namespace korva
