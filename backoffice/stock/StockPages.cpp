#include "backoffice/stock/StockPages.h"

namespace korva::desk {

JthPage::JthPage(TfrmSpgl* spgl, QWidget* parent) : QWidget(parent), m_spgl(spgl) { setObjectName("tabJth"); }
void JthPage::activate() {}
PdPage::PdPage(TfrmSpgl* spgl, QWidget* parent) : QWidget(parent), m_spgl(spgl) { setObjectName("tabPd"); }
void PdPage::activate() {}
YdPage::YdPage(TfrmSpgl* spgl, QWidget* parent) : QWidget(parent), m_spgl(spgl) { setObjectName("tabYd"); }
void YdPage::activate() {}
void btnJthClick(TfrmSpgl*) {}

} // namespace korva::desk
