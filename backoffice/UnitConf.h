#pragma once
// Not built yet: the window is made in its own change.
#include "ListModel.h"
#include <QWidget>

namespace korva::desk {

class TfrmConf : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConf(QWidget* parent = nullptr);

};

} // namespace korva::desk
