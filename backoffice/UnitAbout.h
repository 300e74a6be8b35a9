#pragma once
// Not built yet: the window is made in its own change.
#include "ListModel.h"
#include <QDialog>

namespace korva::desk {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

};

} // namespace korva::desk
