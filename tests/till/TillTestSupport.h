#pragma once
// Helpers shared by the till's tests: keys on the sale screen, shops copied for each screen, and
// receipt text read back from PDF files.
#include "TestSupport.h"
#include "UnitMain.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace korva::test {

// A key pressed on the sale screen as a cashier does: it goes to the focused control.
inline void pressOnSaleScreen(TfrmMain& w, Qt::Key key)
{
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f && f->window() == &w ? f : static_cast<QWidget*>(&w), key);
}

// Shows the sale screen at the size of a till's monitor, active, the focus in its entry box.
inline void showSaleScreen(std::unique_ptr<TfrmMain>& w)
{
    w = std::make_unique<TfrmMain>();
    w->resize(1280, 800);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->editID->setFocus();
}

// Text lines without the blanks that the PDF's layout cannot keep exactly.
inline QStringList squeezed(QString text)
{
    text.remove('\r').replace('\f', '\n');
    QStringList out;
    for (const QString& line : text.split('\n')) {
        const QString l = line.simplified();
        if (!l.isEmpty()) out << l;
    }
    return out;
}

// The text of a PDF file, squeezed; none when pdftotext did not finish.
inline std::optional<QStringList> pdfText(const QString& file)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", file, "-"});
    if (!p.waitForFinished(10000)) return std::nullopt;
    return squeezed(QString::fromUtf8(p.readAllStandardOutput()));
}

} // namespace korva::test
