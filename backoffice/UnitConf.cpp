/*
 * Builds the store settings window and moves its values to and from the store. LoadConf fills the
 * controls from loadStoreSettings and remembers the loaded serial counter. form() gathers the
 * controls back into a ConfForm, and btnSaveClick passes it to saveStoreSettings together with
 * that remembered counter. It then shows the result and the counter as stored. Backup writes the
 * store to a ".hdb" file. Restore reads one back and then reloads the window, so the controls show
 * the restored settings.
 */
#include "backoffice/UnitConf.h"
#include "Db.h"
#include "FileDialogs.h"
#include "Prompt.h"
#include "backoffice/JpegImage.h"
#include "backoffice/StoreBackup.h"
#include "backoffice/StoreSettings.h"
#include "Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

// Q_INIT_RESOURCE may not be used inside a namespace, hence this global helper; the constructor
// calls it before the scale-code picture is read from the resources.
static void initDeskResources() { Q_INIT_RESOURCE(desk); }

namespace korva::desk {

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kBackupFilter = QStringLiteral("数据文件(*.hdb)");

// Sets the object name and returns the same widget, so a control can be created, named and stored
// in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

QSpinBox* positionBox(QWidget* parent, const char* name)
{
    auto* s = named(new QSpinBox(parent), name);
    // With the full int range, setValue in LoadConf never clamps a stored position.
    s->setRange(INT_MIN, INT_MAX); // no bounds: the positions are the user's to set
    s->setFixedWidth(56);
    return s;
}

// "label [first] 位至 [last] 位" on one line.
QHBoxLayout* positionsLine(const QString& label, QSpinBox* a, QSpinBox* b, QWidget* parent)
{
    // The label has a fixed width of 70, so the three position lines keep their boxes in one
    // column.
    auto* h = new QHBoxLayout;
    auto* l = new QLabel(label, parent);
    l->setFixedWidth(70);
    h->addWidget(l);
    h->addWidget(a);
    h->addWidget(new QLabel(QStringLiteral("位至"), parent));
    h->addWidget(b);
    h->addWidget(new QLabel(QStringLiteral("位"), parent));
    h->addStretch();
    return h;
}

} // namespace

TfrmConf::TfrmConf(QWidget* parent) : QWidget(parent)
{
    // This has to run before the picture at ":/desk/scalecode.jpg" is opened below.
    initDeskResources();
    setObjectName("frmConf");
    setWindowTitle(QStringLiteral("系统设置"));
    resize(718, 474);

    // Basic settings.
    grpJbsz = named(new QGroupBox(QStringLiteral("基本设置"), this), "grpJbsz");
    editShopName = named(new QLineEdit(grpJbsz), "editShopName");
    editYuan = named(new QLineEdit(grpJbsz), "editYuan");
    editYuan->setFixedWidth(60);
    editLsh = named(new QLineEdit(grpJbsz), "editLsh");
    editLsqz = named(new QLineEdit(grpJbsz), "editLsqz");
    comLsws = named(new QComboBox(grpJbsz), "comLsws");
    {
        auto* g = new QGridLayout(grpJbsz);
        g->addWidget(new QLabel(QStringLiteral("本店名称："), grpJbsz), 0, 0);
        g->addWidget(editShopName, 0, 1);
        auto* yuan = new QHBoxLayout;
        yuan->addWidget(new QLabel(QStringLiteral("会员每消费"), grpJbsz));
        yuan->addWidget(editYuan);
        yuan->addWidget(new QLabel(QStringLiteral("元积一分。"), grpJbsz));
        yuan->addStretch();
        g->addLayout(yuan, 1, 0, 1, 2);
        auto* tip = new QLabel(QStringLiteral("小提示：0表示不适用积分功能。"), grpJbsz);
        setDeskTone(tip, DeskTone::Note);
        g->addWidget(tip, 2, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("当前流水号计数："), grpJbsz), 3, 0);
        g->addWidget(editLsh, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("流水号前缀："), grpJbsz), 4, 0);
        g->addWidget(editLsqz, 4, 1);
        g->addWidget(new QLabel(QStringLiteral("流水号位数（不包含前缀）："), grpJbsz), 5, 0);
        g->addWidget(comLsws, 5, 1);
    }

    // Stock.
    GroupBox1 = named(new QGroupBox(QStringLiteral("库存设置"), this), "GroupBox1");
    chkKcbz = named(new QCheckBox(QStringLiteral("库存不足仍允许销售(&W)"), GroupBox1), "chkKcbz");
    chkKctx = named(new QCheckBox(QStringLiteral("商品库存少于"), GroupBox1), "chkKctx");
    editKctx = named(new QLineEdit(GroupBox1), "editKctx");
    editKctx->setFixedWidth(60);
    {
        auto* v = new QVBoxLayout(GroupBox1);
        v->addWidget(chkKcbz);
        auto* h = new QHBoxLayout;
        h->addWidget(chkKctx);
        h->addWidget(editKctx);
        h->addWidget(new QLabel(QStringLiteral("时系统提醒"), GroupBox1));
        h->addStretch();
        v->addLayout(h);
    }

    // Receipt texts.
    grpPrint = named(new QGroupBox(QStringLiteral("小票打印设置"), this), "grpPrint");
    memDingbu = named(new QPlainTextEdit(grpPrint), "memDingbu");
    memDingbu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDibu = named(new QPlainTextEdit(grpPrint), "memDibu");
    for (QPlainTextEdit* m : {memDingbu, memDibu}) {
        m->setTabChangesFocus(true);
        m->setFixedHeight(54);
    }
    btnPView = named(new QPushButton(QStringLiteral("打印预览(&V)"), grpPrint), "btnPView");
    {
        auto* g = new QGridLayout(grpPrint);
        g->addWidget(new QLabel(QStringLiteral("顶部文字："), grpPrint), 0, 0, Qt::AlignTop);
        g->addWidget(memDingbu, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("底部文字："), grpPrint), 1, 0, Qt::AlignTop);
        g->addWidget(memDibu, 1, 1);
        auto* tip = new QLabel(QStringLiteral("小提示：顶部文字和底部文字最多各255个字符。"), grpPrint);
        setDeskTone(tip, DeskTone::Note);
        g->addWidget(tip, 2, 0, 1, 2);
        g->addWidget(btnPView, 3, 1, Qt::AlignRight);
    }

    // Scale codes.
    GroupBox2 = named(new QGroupBox(QStringLiteral("电子秤条码设置"), this), "GroupBox2");
    comDzc = named(new QComboBox(GroupBox2), "comDzc");
    editBsm = named(new QLineEdit(GroupBox2), "editBsm");
    editBsm->setFixedWidth(60);
    editSpbm1 = positionBox(GroupBox2, "editSpbm1");
    editSpbm2 = positionBox(GroupBox2, "editSpbm2");
    editZsm1 = positionBox(GroupBox2, "editZsm1");
    editZsm2 = positionBox(GroupBox2, "editZsm2");
    editXsm1 = positionBox(GroupBox2, "editXsm1");
    editXsm2 = positionBox(GroupBox2, "editXsm2");
    Image1 = named(new QLabel(GroupBox2), "Image1");
    QFile picture(QStringLiteral(":/desk/scalecode.jpg"));
    // If the resource cannot be opened, Image1 simply stays empty and nothing is reported.
    if (picture.open(QIODevice::ReadOnly)) Image1->setPixmap(QPixmap::fromImage(decodeJpeg(picture.readAll())));
    {
        auto* v = new QVBoxLayout(GroupBox2);
        auto* top = new QHBoxLayout;
        top->addWidget(comDzc);
        top->addSpacing(12);
        top->addWidget(new QLabel(QStringLiteral("标识码："), GroupBox2));
        top->addWidget(editBsm);
        top->addStretch();
        v->addLayout(top);
        v->addLayout(positionsLine(QStringLiteral("商品编码："), editSpbm1, editSpbm2, GroupBox2));
        v->addLayout(positionsLine(QStringLiteral("整数码："), editZsm1, editZsm2, GroupBox2));
        v->addLayout(positionsLine(QStringLiteral("小数码："), editXsm1, editXsm2, GroupBox2));
        v->addWidget(Image1, 0, Qt::AlignLeft);
    }

    // Backup and restore.
    grpBk = named(new QGroupBox(QStringLiteral("数据备份与恢复"), this), "grpBk");
    btnBk = named(new QPushButton(QStringLiteral("立即备份数据(&B)"), grpBk), "btnBk");
    btnHf = named(new QPushButton(QStringLiteral("立即恢复数据(&R)"), grpBk), "btnHf");
    {
        auto* h = new QHBoxLayout(grpBk);
        h->addWidget(btnBk);
        h->addWidget(btnHf);
    }

    btnSave = named(new QPushButton(QStringLiteral("保存设置(&S)"), this), "btnSave");

    auto* left = new QVBoxLayout;
    left->addWidget(grpJbsz);
    left->addWidget(GroupBox1);
    left->addWidget(grpBk);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(grpPrint);
    right->addWidget(GroupBox2);
    right->addStretch();
    auto* cols = new QHBoxLayout;
    cols->addLayout(left, 1);
    cols->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnSave);
    auto* main = new QVBoxLayout(this);
    main->addLayout(cols);
    main->addLayout(bottom);

    // Only the basic-settings fields are chained here; every other control keeps Qt's default
    // focus order.
    setTabOrder(editShopName, editYuan);
    setTabOrder(editYuan, editLsh);
    setTabOrder(editLsh, editLsqz);
    setTabOrder(editLsqz, comLsws);

    connect(btnSave, &QPushButton::clicked, this, &TfrmConf::btnSaveClick);
    connect(btnPView, &QPushButton::clicked, this, &TfrmConf::btnPViewClick);
    connect(btnBk, &QPushButton::clicked, this, &TfrmConf::btnBkClick);
    connect(btnHf, &QPushButton::clicked, this, &TfrmConf::btnHfClick);

    // The lists get their items before LoadConf sets their indexes.
    FormCreate();
}

void TfrmConf::FormCreate()
{
    // This gives fourteen items, "5" to "18"; index 4 is "9", the same as ConfForm's default lsws.
    for (int d = kLswsMin; d <= kLswsMax; ++d) comLsws->addItem(QString::number(d));
    comLsws->setCurrentIndex(4);
    comDzc->addItems(dzcModes());
    comDzc->setCurrentIndex(0);
    // The indexes LoadConf sets only exist once both lists are filled.
    LoadConf();
}

void TfrmConf::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Focus is placed only on the first show, not again when the window comes back after being
    // hidden or minimized.
    if (!m_focused) {
        m_focused = true;
        editSpbm1->setFocus();
    }
}

void TfrmConf::LoadConf()
{
    // On a DbError the error is shown and every control keeps what it held before.
    LoadedConf c;
    try {
        c = loadStoreSettings(storeDb());
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    const ConfForm& f = c.form;
    editShopName->setText(f.shopname);
    editYuan->setText(f.yuan);
    chkKcbz->setChecked(f.kcbz);
    chkKctx->setChecked(f.kctx);
    editKctx->setText(f.txsl);
    editLsqz->setText(f.lsqz);
    editLsh->setText(f.lsh);
    // The text as loaded, compared by the save to decide whether the counter is written at all.
    m_loadedLsh = f.lsh;
    // The digits map to list indexes by offset: 12 digits gives index 12 - 5 = 7, the item "12".
    comLsws->setCurrentIndex(f.lsws - kLswsMin);
    memDingbu->setPlainText(f.dingbu);
    memDibu->setPlainText(f.dibu);
    comDzc->setCurrentIndex(f.dzc);
    editBsm->setText(f.bsm);
    const auto boxes = positionBoxes();
    // Each stored position text is converted with toInt, so text that is not a number shows as 0.
    for (int i = 0; i < 6; ++i) boxes[i]->setValue(f.positions[i].toInt());
    // All notes appear in one warning, separated by "；" and line breaks, asking the user to check
    // and save.
    if (!c.notes.isEmpty())
        MsgWarn(QStringLiteral("以下设置的存储值无效：\r\n") + c.notes.join(QStringLiteral("；\r\n"))
                    + QStringLiteral("。\r\n请检查后点击“保存设置”。"),
                this, kCaption);
}

ConfForm TfrmConf::form() const
{
    ConfForm f;
    f.shopname = editShopName->text();
    f.yuan = editYuan->text();
    f.kcbz = chkKcbz->isChecked();
    f.kctx = chkKctx->isChecked();
    f.txsl = editKctx->text();
    f.lsqz = editLsqz->text();
    f.lsh = editLsh->text();
    // The item text is the digit count itself: the item "9" gives 9.
    f.lsws = comLsws->currentText().toInt();
    f.dingbu = memDingbu->toPlainText();
    f.dibu = memDibu->toPlainText();
    f.dzc = comDzc->currentIndex();
    f.bsm = editBsm->text();
    const auto boxes = positionBoxes();
    // cleanText gives the number without any prefix or suffix, in the same order as positionBoxes.
    for (int i = 0; i < 6; ++i) f.positions[i] = boxes[i]->cleanText();
    return f;
}

std::array<QSpinBox*, 6> TfrmConf::positionBoxes() const
{
    return {editSpbm1, editSpbm2, editZsm1, editZsm2, editXsm1, editXsm2};
}

void TfrmConf::btnSaveClick()
{
    try {
        const SaveOutcome out = saveStoreSettings(storeDb(), form(), m_loadedLsh);
        // Empty number boxes now show the 0 they count as.
        editYuan->setText(out.written.yuan);
        editKctx->setText(out.written.txsl);
        editLsh->setText(out.written.lsh);
        // After a refusal m_loadedLsh keeps the loaded value, so the next save still compares
        // against it.
        if (out.result != SaveResult::Saved) {
            MsgWarn(out.message, this, kCaption);
            return;
        }
        // The counter as the store holds it now: the tills may have gone on meanwhile.
        m_loadedLsh = QString::number(out.storedLsh);
        editLsh->setText(m_loadedLsh);
        MsgInfo(out.message, this, kCaption);
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmConf::btnPViewClick()
{
    // The sample uses the boxes' current text, saved or not.
    MsgPlain(receiptSample(memDingbu->toPlainText(), memDibu->toPlainText()), this, QStringLiteral("打印预览"));
}

void TfrmConf::btnBkClick()
{
    // ".hdb" is added to a name that does not end in it (in any case: "2026.12.14", "x.hdb.bak"), so
    // that the restore's listing of "*.hdb" shows every backup; a file of the name written is
    // replaced only when the user says so.
    QString file = chooseFileToWrite(this, QStringLiteral("备份数据"), kBackupFilter, [](const QString& chosen) {
        return chosen.endsWith(QLatin1String(".hdb"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".hdb");
    });
    // An empty name means the user cancelled the dialog.
    if (file.isEmpty()) return;
    // The absolute path is used both for the backup and for the success message.
    file = QFileInfo(file).absoluteFilePath();
    try {
        if (backupStore(storeDb(), file) == BackupResult::Done) {
            MsgInfo(QStringLiteral("数据已经成功备份在：") + QDir::toNativeSeparators(file), this, kCaption);
            return;
        }
    } catch (const DbError&) {
    }
    MsgWarn(QStringLiteral("备份数据出现错误！"), this, kCaption);
}

void TfrmConf::btnHfClick()
{
    // Unlike the backup, the chosen name is used as it stands.
    const QString file = prompter().openFileName(this, QStringLiteral("恢复数据"), QString(), kBackupFilter);
    if (file.isEmpty()) return;
    RestoreOutcome out;
    try {
        out = restoreStore(storeDb(), file);
    } catch (const DbError& e) {
        // The error text goes into reason, which none of the messages below shows.
        out.reason = e.text();
    }
    switch (out.result) {
    case RestoreResult::Missing:
        MsgWarn(QStringLiteral("指定的文件不存在！"), this, kCaption);
        return;
    case RestoreResult::Done:
        // Reloading shows the restored settings and resets the remembered counter to the restored
        // one.
        LoadConf();
        MsgInfo(QStringLiteral("恢复数据成功！"), this, kCaption);
        return;
    case RestoreResult::NotAStore:
    // A file that is not a store and a failed restore get the same message.
    case RestoreResult::Failed:
        MsgWarn(QStringLiteral("备份数据出现错误！"), this, kCaption);
        return;
    }
}

} // namespace korva::desk
