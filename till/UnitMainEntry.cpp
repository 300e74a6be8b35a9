// Goods entry, pricing, the total, and the editing of the sale list.
#include "Db.h"
#include "Numbers.h"
#include "Pricing.h"
#include "Prompt.h"
#include "Style.h"
#include "UnitGL.h"
#include "UnitInputStr.h"
#include "UnitMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeView>
#include <cmath>

namespace korva {

// Builds a new Pricer when there is none yet, when storeDb's connection name or database name
// differs from the one it was built on, or when that connection has closed; otherwise the prepared
// lookups are reused.
Pricer& TfrmMain::pricer()
{
    const QSqlDatabase db = storeDb();
    if (!m_pricer || m_pricer->db().connectionName() != db.connectionName() || !m_pricer->db().isOpen()
        || m_pricer->db().databaseName() != db.databaseName())
        m_pricer = std::make_unique<Pricer>(db);
    return *m_pricer;
}

void TfrmMain::editIDKeyPress()
{
    const QString t = editID->text();
    // An empty box adds nothing and keeps the focus where it is.
    if (t.isEmpty()) return;
    addEntry(t);
}

// After an entry: the last line selected, the total, an empty box with the focus.
void TfrmMain::entryDone(bool recompute)
{
    // Failed lookups pass false, so the selection and the total stay as they were and only the box
    // is emptied.
    if (recompute) {
        selectRow(sale->count() - 1);
        JisuanZje();
    }
    editID->clear();
    editID->setFocus();
}

void TfrmMain::addEntry(const QString& t)
{
    try {
        const ScaleCode code = cutScaleCode(ScaleLayout::fromGlobals(), t);
        // An error counts only when the code was read as a scale code; a plain entry has kind None
        // and goes to the lookup below.
        if (code.kind != ScaleKind::None && !code.error.isEmpty()) {
            MsgWarn(code.error, this, QStringLiteral("提示"));
            entryDone(false);
            return;
        }
        switch (code.kind) {
        case ScaleKind::Weight: {
            MsgPlain(code.goods, this, appTitle());
            const auto line = pricer().weightLine(code, MberID);
            if (line) sale->append(*line);
            else MsgWarn(QStringLiteral("条码中的商品不存在！"), this, QStringLiteral("提示"));
            // Reached even when the goods are missing, so the last line is selected again and the
            // total recomputed.
            entryDone(true);
            return;
        }
        case ScaleKind::Amount:
            sale->append(pricer().amountLine(code));
            entryDone(true);
            return;
        case ScaleKind::None: {
            // Passes the quantity this id already has on the list, read through GetNowSpsl from
            // the sale model.
            const auto line = pricer().plainLine(t, GetNowSpsl(t), MberID);
            if (!line) {
                MsgWarn(QStringLiteral("商品不存在！"), this, QStringLiteral("提示"));
                entryDone(false);
                return;
            }
            sale->append(*line);
            entryDone(true);
            return;
        }
        }
    } catch (const DbError& e) {
        // On a database error entryDone is not called, so the box keeps its text and Enter can
        // retry it.
        showDbError(e, this);
    }
}

double TfrmMain::GetNowSpsl(const QString& id) const { return sale->quantityOf(id); }

// pricer() may rebuild m_pricer, so these const lookups cast const away to call it.
double TfrmMain::GetMaxSl(const QString& id) const { return const_cast<TfrmMain*>(this)->pricer().maxSl(id); }
double TfrmMain::GetMaxDj(const QString& id) const { return const_cast<TfrmMain*>(this)->pricer().maxDj(id); }

void TfrmMain::JisuanZje()
{
    // The amount charged is whole cents, rounded once here; the sum of the lines stays as it is.
    Ysje = sale->total();
    // Example: lines summing to 4.444 leave Ysje at 4.444, while only Zje is rounded and shown.
    Zje = roundCents(Ysje);
    lblZje->setText(yuanText(Zje));
    ShowGx('2', Zje);
}

void TfrmMain::repriceLine(int row, double quantity)
{
    SaleLine l = sale->line(row);
    l.je = pricer().repricedAmount(l, quantity, MberID);
    l.sl = quantity;
    l.slText.clear();
    l.jeText.clear();
    sale->replace(row, l);
}

void TfrmMain::btnMberClick()
{
    if (sale->count() > 0) {
        // Clearing the list first avoids lines priced without the member; declining leaves both
        // the order and the member unchanged.
        if (!MsgYesNo(QStringLiteral("刷入会员卡前需要重置当前消费单信息，是否继续？"), this, QStringLiteral("会员卡"))) return;
        btnClsClick();
    }
    const QString s = InputStr(QStringLiteral("请输入会员卡号/姓名："), QStringLiteral("会员卡"), QString());
    if (s.isEmpty()) return;
    try {
        const QSqlDatabase db = storeDb();
        // Card number first, then telephone, then any part of the name.
        const QString pattern = likeEscaped(s);
        const std::pair<const char*, QString> lookups[] = {
            {"SELECT id, mbername, st FROM mber WHERE id = :s ORDER BY id LIMIT 1", s},
            {"SELECT id, mbername, st FROM mber WHERE tel = :s ORDER BY id LIMIT 1", s},
            {"SELECT id, mbername, st FROM mber WHERE mbername LIKE :s ESCAPE '\\' ORDER BY id LIMIT 1",
             "%" + pattern + "%"},
        };
        QSqlQuery q;
        bool found = false;
        // Stops at the first lookup that returns a row; ORDER BY id LIMIT 1 takes the lowest id
        // among several matches.
        for (const auto& [sql, value] : lookups) {
            q = sqlExec(db, QString::fromLatin1(sql), {{":s", value}});
            if ((found = q.next())) break;
        }
        if (!found) {
            MsgWarn(QStringLiteral("找不到指定会员！"), this, QStringLiteral("提示"));
            return;
        }
        // Any nonzero status rejects the card, and MberID stays as it was.
        if (q.value(2).toInt() != 0) {
            MsgWarn(QStringLiteral("会员卡号[") + s + QStringLiteral("]当前状态为无效！"), this, QStringLiteral("提示"));
            return;
        }
        MberID = q.value(0).toString();
        MberName = q.value(1).toString();
        lblMberID->setText(MberID);
        JisuanZje();
    } catch (const DbError& e) {
        showDbError(e, this);
    }
}

void TfrmMain::btnXgslClick()
{
    const int row = selectedRow();
    if (row < 0) {
        MsgWarn(QStringLiteral("没有选中任何商品！"), this, QStringLiteral("修改数量"));
        return;
    }
    const QString s = InputStr(QStringLiteral("请输入商品数量："), QStringLiteral("修改商品数量"),
                               sale->line(row).cell(SaleListModel::ColQty)).trimmed();
    if (s.isEmpty()) return;
    const auto q = toDouble(s);
    if (!q) {
        MsgWarn(QStringLiteral("请输入数值！"), this, QStringLiteral("修改数量"));
        return;
    }
    try {
        // A quantity whose amount or total no double can hold (1e308) changes nothing.
        const double je = pricer().repricedAmount(sale->line(row), *q, MberID);
        // Checked before repriceLine, so a rejected quantity such as 1e308 leaves both the line
        // and the total untouched.
        if (!std::isfinite(je) || !std::isfinite(sale->total() - sale->line(row).je + je)) {
            MsgWarn(QStringLiteral("数量太大，金额无法计算！"), this, QStringLiteral("修改数量"));
            return;
        }
        repriceLine(row, *q);
    } catch (const DbError& e) {
        showDbError(e, this);
        return;
    }
    JisuanZje();
}

void TfrmMain::btnDelClick()
{
    const int row = selectedRow();
    if (row < 0) {
        MsgWarn(QStringLiteral("没有选中任何商品！"), this, QStringLiteral("删除"));
        return;
    }
    sale->removeAt(row);
    // Clears the selection after the removal so a following Delete or F6 cannot act on the row
    // that moved up into this place.
    lvwSp->selectionModel()->clearSelection();
    JisuanZje();
}

} // namespace korva
