// Goods entry, pricing, the total, and the editing of the sale list.
#include "Numbers.h"
#include "Prompt.h"
#include "UnitMain.h"

#include <QLabel>
#include <QLineEdit>

namespace korva {

void TfrmMain::editIDKeyPress()
{
    const QString t = editID->text();
    if (t.isEmpty()) return;
    addEntry(t);
}

void TfrmMain::addEntry(const QString&) {}

double TfrmMain::GetNowSpsl(const QString& id) const { return sale->quantityOf(id); }
double TfrmMain::GetMaxSl(const QString&) const { return -1; }
double TfrmMain::GetMaxDj(const QString&) const { return -1; }

void TfrmMain::JisuanZje()
{
    Zje = sale->total();
    Ysje = Zje;
    lblZje->setText(yuanText(Zje));
    ShowGx('2', Zje);
}

void TfrmMain::repriceLine(int row, double quantity)
{
    SaleLine l = sale->line(row);
    l.sl = quantity;
    l.slText.clear();
    l.je = quantity * (MberID.isEmpty() ? l.dj : l.hyj);
    l.jeText.clear();
    sale->replace(row, l);
}

void TfrmMain::btnMberClick() {}
void TfrmMain::btnXgslClick() {}

void TfrmMain::btnDelClick()
{
    const int row = selectedRow();
    if (row < 0) {
        MsgWarn(QStringLiteral("没有选中任何商品！"), this, QStringLiteral("删除"));
        return;
    }
    sale->removeAt(row);
    JisuanZje();
}

} // namespace korva
