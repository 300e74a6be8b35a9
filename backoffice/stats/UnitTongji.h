#pragma once
// Not built yet: the window is made in its own change.
#include "ListModel.h"
#include <QWidget>

namespace korva::desk {

class TfrmTongji : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTongji(QWidget* parent = nullptr);

};

} // namespace korva::desk
