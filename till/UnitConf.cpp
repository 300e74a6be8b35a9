/*
 * The till's settings dialog. The constructor builds two groups of ticks and choices, disables the
 * dependent controls and wires their enabling to the ticks. FormCreate then fills the fixed
 * choices and loads the stored values. OK validates the two numbers with checkTermConf, saves
 * through saveTermConf, applies the values to the globals, reopens the customer display and
 * reports an autostart failure separately. Keys are routed through FormShortCut, where the
 * function keys toggle ticks or focus enabled controls.
 */
#include "UnitConf.h"
#include "DialogKeys.h"
#include "Db.h"
#include "Prompt.h"
#include "Style.h"
#include "Sysinfo.h"
#include "TermConf.h"
#include "UnitMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva {

namespace {

QCheckBox* tick(const QString& text, QWidget* parent, const char* name)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QComboBox* choice(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(180);
    return c;
}

// findText gives -1 for a value not in the list, which leaves nothing selected; currentText is
// then empty, so an unmatched xbj is refused on OK while printing is on.
void selectText(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text, Qt::MatchExactly)); }

} // namespace

TfrmConf::TfrmConf(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmConf");
    setWindowTitle(QStringLiteral("系统设置"));
    applyTillLook(this);

    grpJbsz = new QGroupBox(QStringLiteral("基本设置"), this);
    grpJbsz->setObjectName("grpJbsz");
    chkYl = tick(QStringLiteral("允许使用银联结账(F2)"), grpJbsz, "chkYl");
    chkGx = tick(QStringLiteral("启用顾客显示屏(F3)"), grpJbsz, "chkGx");
    Label4 = makeTillLabel(QStringLiteral("顾客显示屏端口(F4)："), grpJbsz, "Label4");
    comGx = choice(grpJbsz, "comGx");
    chkAStart = tick(QStringLiteral("收银端开机自动启动(F5)"), grpJbsz, "chkAStart");
    {
        auto* g = new QGridLayout(grpJbsz);
        g->addWidget(chkYl, 0, 0, 1, 2);
        g->addWidget(chkGx, 1, 0, 1, 2);
        g->addWidget(Label4, 2, 0);
        g->addWidget(comGx, 2, 1);
        g->addWidget(chkAStart, 3, 0, 1, 2);
    }

    grpDysz = new QGroupBox(QStringLiteral("小票打印设置"), this);
    grpDysz->setObjectName("grpDysz");
    chkPrint = tick(QStringLiteral("启用小票打印(F6)"), grpDysz, "chkPrint");
    Label1 = makeTillLabel(QStringLiteral("打 印 机(F7)："), grpDysz, "Label1");
    comPrinter = choice(grpDysz, "comPrinter");
    Label2 = makeTillLabel(QStringLiteral("打印份数(F8)："), grpDysz, "Label2");
    editDyfs = makeTillEdit(grpDysz, "editDyfs");
    Label3 = makeTillLabel(QStringLiteral("下 边 距(F9)："), grpDysz, "Label3");
    comXbj = choice(grpDysz, "comXbj");
    {
        auto* g = new QGridLayout(grpDysz);
        g->addWidget(chkPrint, 0, 0, 1, 2);
        g->addWidget(Label1, 1, 0);
        g->addWidget(comPrinter, 1, 1);
        g->addWidget(Label2, 2, 0);
        g->addWidget(editDyfs, 2, 1);
        g->addWidget(Label3, 3, 0);
        g->addWidget(comXbj, 3, 1);
    }

    btnOK = makeTillButton(QStringLiteral("确定(ENTER)"), this, "btnOK", true);
    btnCC = makeTillButton(QStringLiteral("取消(ESC)"), this, "btnCC");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCC);
    auto* root = new QVBoxLayout(this);
    root->addWidget(grpJbsz);
    root->addWidget(grpDysz);
    root->addLayout(buttons);

    // All start disabled: loading a true tick emits toggled and enables them, and a false tick
    // emits nothing because they are already off.
    comGx->setEnabled(false);
    comPrinter->setEnabled(false);
    editDyfs->setEnabled(false);
    comXbj->setEnabled(false);

    // The dependent controls follow the tick however it changes: a click, a key or loading.
    connect(chkGx, &QCheckBox::toggled, this, &TfrmConf::chkGxClick);
    connect(chkPrint, &QCheckBox::toggled, this, &TfrmConf::chkPrintClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmConf::btnOKClick);
    connect(btnCC, &QPushButton::clicked, this, &TfrmConf::btnCCClick);
    // The lambda hands each key to FormShortCut and returns false whatever that reports.
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key(), ke->modifiers());
        return false;
    });

    // Loading comes before adjustSize so that the size fits the filled choices; the width is then
    // fixed at no less than 380.
    FormCreate();
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void TfrmConf::FormCreate()
{
    // The port and margin items must exist before LoadConf so that selectText can find the stored
    // values.
    for (int i = 1; i <= 12; ++i) comGx->addItem(QString::number(i));
    for (int i = 1; i <= 20; ++i) comXbj->addItem(QString::number(i));
    try {
        LoadConf();
    } catch (const DbError& e) {
        // The dialog still opens, holding whatever was loaded before the error.
        showDbError(e, this);
    }
}

void TfrmConf::LoadConf()
{
    comPrinter->clear();
    // Only installed printers are listed; a stored printer that is no longer installed ends up
    // unselected.
    comPrinter->addItems(QPrinterInfo::availablePrinterNames());
    const QString yes = QStringLiteral("yes");
    // A tick is set only for the exact text "yes"; any other stored value leaves it clear.
    chkYl->setChecked(GetLocalSysinfo("yl") == yes);
    chkGx->setChecked(GetLocalSysinfo("gx") == yes);
    selectText(comGx, GetLocalSysinfo("gxdk"));
    chkAStart->setChecked(GetLocalSysinfo("astart") == yes);
    chkPrint->setChecked(GetLocalSysinfo("print") == yes);
    selectText(comPrinter, GetLocalSysinfo("printer"));
    // Put in as stored; it is checked only when OK is pressed.
    editDyfs->setText(GetLocalSysinfo("dyfs"));
    selectText(comXbj, GetLocalSysinfo("xbj"));
}

void TfrmConf::chkGxClick() { comGx->setEnabled(chkGx->isChecked()); }

void TfrmConf::chkPrintClick()
{
    const bool on = chkPrint->isChecked();
    comPrinter->setEnabled(on);
    editDyfs->setEnabled(on);
    comXbj->setEnabled(on);
}

void TfrmConf::btnOKClick()
{
    // Every value is checked before anything is written.
    const ConfCheck check = checkTermConf(editDyfs->text(), editDyfs->isEnabled(), comXbj->currentText(),
                                          comXbj->isEnabled());
    // The warning names the first bad field, and the focus goes to that field.
    if (check.bad != ConfCheck::None) {
        MsgWarn(check.message, this, QStringLiteral("提示"));
        if (check.bad == ConfCheck::Dyfs) {
            editDyfs->setFocus();
            editDyfs->selectAll();
        } else {
            comXbj->setFocus();
        }
        return;
    }

    TermConf c;
    c.yl = chkYl->isChecked();
    c.gx = chkGx->isChecked();
    // Taken even while the choice is disabled, so the port is kept when the display is off.
    c.gxdk = comGx->currentText();
    c.astart = chkAStart->isChecked();
    c.print = chkPrint->isChecked();
    c.printer = comPrinter->currentText();
    c.dyfs = check.dyfs;
    c.xbj = check.xbj;

    ConfSaved saved;
    try {
        // On a data error nothing was saved: the dialog stays open and the globals keep their
        // values.
        saved = saveTermConf(confDb(), c);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    // Applied only after the save has succeeded.
    applyTermConf(c);

    // The display is reopened on the port just saved.
    if (frmMain) {
        // The port is always closed, and it is opened again only when the display tick is on.
        frmMain->mscGx.close();
        if (c.gx) frmMain->OpenGxdk();
    }

    // The dialog stays open so the autostart failure can be seen; the other settings are already
    // saved and applied.
    if (!saved.astartOk) {
        MsgWarn(QStringLiteral("收银端开机自动启动设置失败！\n%1\n其他设置已保存。").arg(saved.astartError), this,
                QStringLiteral("提示"));
        return;
    }
    MsgInfo(kConfSaved, this, QStringLiteral("提示"));
    accept();
}

void TfrmConf::btnCCClick() { reject(); }

// Returns true when the key was used. setChecked emits toggled, so F3 and F6 also update the
// dependent controls; F4 and F7 to F9 do nothing while their control is disabled.
bool TfrmConf::FormShortCut(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: btnOKClick(); break;
    case Qt::Key_Escape: btnCCClick(); break;
    case Qt::Key_F2: chkYl->setChecked(!chkYl->isChecked()); break;
    case Qt::Key_F3: chkGx->setChecked(!chkGx->isChecked()); break;
    case Qt::Key_F4:
        if (comGx->isEnabled()) comGx->setFocus();
        break;
    case Qt::Key_F5: chkAStart->setChecked(!chkAStart->isChecked()); break;
    case Qt::Key_F6: chkPrint->setChecked(!chkPrint->isChecked()); break;
    case Qt::Key_F7:
        if (comPrinter->isEnabled()) comPrinter->setFocus();
        break;
    case Qt::Key_F8:
        if (editDyfs->isEnabled()) {
            editDyfs->setFocus();
            editDyfs->selectAll();
        }
        break;
    case Qt::Key_F9:
        if (comXbj->isEnabled()) comXbj->setFocus();
        break;
    default: return false;
    }
    return true;
}

void TfrmMain::btnConfClick()
{
    // Built with no parent and run modally through execModal.
    TfrmConf dlg(nullptr);
    execModal(&dlg);
}

} // namespace korva
