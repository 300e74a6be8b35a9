#include "UnitSpll.h"
#include "DialogKeys.h"
#include "Numbers.h"
#include "Prompt.h"
#include "Style.h"
#include "TillLists.h"
#include "UnitMain.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korva {

namespace {

const char* const kSpllSelect =
    "SELECT id, spmc, huohao, splb, sj, hyj, kc, guige, booldz, booljf, ps FROM sp";

QList<SpllRow> readRows(QSqlQuery q)
{
    QList<SpllRow> rows;
    while (q.next()) {
        SpllRow r;
        r.id = q.value(0).toString();
        r.spmc = q.value(1).toString();
        r.huohao = q.value(2).toString();
        r.splb = q.value(3).toString();
        r.sj = q.value(4).toDouble();
        r.hyj = q.value(5).toDouble();
        r.kc = q.value(6).toDouble();
        r.guige = q.value(7).toString();
        r.booldz = q.value(8).toInt() != 0;
        r.booljf = q.value(9).toInt() != 0;
        r.ps = q.value(10).isNull() ? QString() : q.value(10).toString();
        rows.append(r);
    }
    return rows;
}

} // namespace

QStringList SpllRow::cells() const
{
    const QString yes = QStringLiteral("是"), no = QStringLiteral("否");
    return {id, spmc, huohao, splb, numText(sj) + QStringLiteral("元"), numText(hyj) + QStringLiteral("元"),
            numText(kc), guige, booldz ? yes : no, booljf ? yes : no, ps};
}

QStringList spllCategories(const QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery q = sqlExec(db, "SELECT lbmc FROM splb ORDER BY rowid");
    while (q.next()) out << q.value(0).toString();
    return out;
}

QList<SpllRow> spllByCategory(const QSqlDatabase& db, const QString& category)
{
    if (category == kAllCategories) return readRows(sqlExec(db, QString(kSpllSelect) + " ORDER BY rowid"));
    return readRows(sqlExec(db, QString(kSpllSelect) + " WHERE splb = :c ORDER BY rowid", {{":c", category}}));
}

QList<SpllRow> spllSearch(const QSqlDatabase& db, const QString& t)
{
    return readRows(sqlExec(db,
                            QString(kSpllSelect) +
                                " WHERE id = :t OR spmc LIKE '%' || :p || '%' ESCAPE '\\' ORDER BY rowid",
                            {{":t", t}, {":p", likeEscaped(t)}}));
}

TfrmSpll::TfrmSpll(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSpll");
    setWindowTitle(QStringLiteral("商品浏览"));
    applyTillLook(this);

    Label1 = makeTillLabel(QStringLiteral("商品类别(F3)："), this, "Label1");
    listLb = new QListWidget(this);
    listLb->setObjectName("listLb");
    listLb->setFixedWidth(160);
    Label2 = makeTillLabel(QStringLiteral("输入商品编号/名称(F4)："), this, "Label2");
    editSp = makeTillEdit(this, "editSp");
    editSp->installEventFilter(this);

    lvwTb = makeReportList(this, "lvwTb",
                           {"商品编号", "商品名称", "商品货号", "商品类别", "售价", "会员价", "库存", "规格",
                            "是否打折", "是否积分", "备注信息"},
                           {100, 100, 80, 80, 80, 80, 70, 70, 80, 80, 120});

    Label3 = makeTillLabel(QStringLiteral("提示：双击商品自动增加到销售列表。"), this, "Label3");
    btnClose = makeTillButton(QStringLiteral("关闭(ESC)"), this, "btnClose");

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(listLb, 1);
    auto* right = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(Label2);
    search->addWidget(editSp, 1);
    right->addLayout(search);
    right->addWidget(lvwTb, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(bottom);
    resize(1000, 560);
    setFixedSize(size());

    connect(listLb, &QListWidget::itemClicked, this, [this] { listLbClick(); });
    connect(editSp, &QLineEdit::textChanged, this, [this] { editSpChange(); });
    connect(lvwTb, &QTreeWidget::itemDoubleClicked, this, [this] { lvwTbDblClick(); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmSpll::btnCloseClick);
    new DialogKeys(this, [this](QObject*, QKeyEvent* ke) {
        FormShortCut(ke->key(), ke->modifiers());
        return false;
    });

    FormCreate();
}

void TfrmSpll::FormCreate()
{
    listLb->addItem(kAllCategories);
    try {
        listLb->addItems(spllCategories(storeDb()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmSpll::ShowList(const QList<SpllRow>& rows)
{
    lvwTb->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const SpllRow& r : rows) items << new QTreeWidgetItem(r.cells());
    lvwTb->addTopLevelItems(items);
}

void TfrmSpll::listLbClick()
{
    QListWidgetItem* item = listLb->currentItem();
    if (!item || !item->isSelected()) return;
    lvwTb->clear();
    try {
        ShowList(spllByCategory(storeDb(), item->text()));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmSpll::editSpChange()
{
    const QString t = editSp->text().trimmed();
    if (t != editSp->text()) {
        // Writing the trimmed text back runs this handler again with it.
        editSp->setText(t);
        return;
    }
    if (t.isEmpty()) return;
    lvwTb->clear();
    try {
        ShowList(spllSearch(storeDb(), t));
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmSpll::lvwTbDblClick()
{
    QTreeWidgetItem* item = lvwTb->currentItem();
    if (!item || !item->isSelected()) return;
    // The sale screen enters the goods once this window has closed (TfrmMain::btnSpllClick).
    m_chosen = item->text(0);
    btnCloseClick();
}

void TfrmSpll::btnCloseClick() { done(m_chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted); }

bool TfrmSpll::FormShortCut(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape: btnCloseClick(); break;
    case Qt::Key_F3: listLb->setFocus(); break;
    case Qt::Key_F4:
        editSp->setFocus();
        editSp->selectAll();
        break;
    default: return false;
    }
    return true;
}

bool TfrmSpll::eventFilter(QObject* obj, QEvent* e)
{
    // Enter in the search box does nothing: it neither searches nor adds goods.
    if (obj == editSp && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TfrmMain::btnSpllClick()
{
    QString chosen;
    {
        TfrmSpll dlg(this);
        execModal(&dlg);
        chosen = dlg.chosenId();
    }
    if (chosen.isEmpty()) return;
    // Exactly as though the number had been typed into the entry box and Enter pressed.
    editID->setText(chosen);
    editIDKeyPress();
}

} // namespace korva
