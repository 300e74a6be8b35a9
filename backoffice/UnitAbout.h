#pragma once
// The about window: name and version, the supplier's web address and e-mail, the help page.
#include <QDialog>

class QLabel;
class QPushButton;

namespace korva::desk {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* imgTop;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblWebsite;
    QLabel* Label5;
    QLabel* lblEmail;
    QPushButton* btnHelp;
    QPushButton* btnOK;

    // The help page beside the programs.
    static QString helpPage();

public Q_SLOTS:
    void btnOKClick();
    void lblWebsiteClick();
    void lblEmailClick();
    void btnHelpClick();
};

} // namespace korva::desk
