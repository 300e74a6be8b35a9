#pragma once
// Not built yet: the window is made in its own change.
#include "ListModel.h"
#include <QDialog>

namespace korva::desk {

class TfrmKctx : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKctx(QWidget* parent = nullptr);
    // Lists the goods below the reminder threshold; false when there is none to show.
    bool ShowKctc();
};

} // namespace korva::desk
