#pragma once
// Tabs 1 to 3 of the goods window: purchase and return records, stock-taking, stock changes.
// Not built yet: the pages are made in their own change.
#include "ListModel.h"
#include <QWidget>

namespace korva::desk {

class TfrmSpgl;

// Tab 1, purchase and return records.
class JthPage : public QWidget {
    Q_OBJECT
public:
    explicit JthPage(TfrmSpgl* spgl, QWidget* parent = nullptr);
    // The tab was activated (after its right was granted).
    void activate();
private:
    TfrmSpgl* m_spgl;
};

// Tab 2, stock-taking.
class PdPage : public QWidget {
    Q_OBJECT
public:
    explicit PdPage(TfrmSpgl* spgl, QWidget* parent = nullptr);
    void activate();
private:
    TfrmSpgl* m_spgl;
};

// Tab 3, stock changes.
class YdPage : public QWidget {
    Q_OBJECT
public:
    explicit YdPage(TfrmSpgl* spgl, QWidget* parent = nullptr);
    void activate();
private:
    TfrmSpgl* m_spgl;
};

// The purchase/return button and menu entry of the goods list: right 4, the selected goods, the
// dialog, then the goods list listed again.
void btnJthClick(TfrmSpgl* spgl);

} // namespace korva::desk
