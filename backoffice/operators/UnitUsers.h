#pragma once
// Not built yet: the window is made in its own change.
#include "ListModel.h"
#include <QWidget>

namespace korva::desk {

class TfrmUsers : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUsers(QWidget* parent = nullptr);
    // Refills the operator list.
    void LoadCzy();
};

} // namespace korva::desk
