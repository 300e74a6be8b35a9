// Each key of the sale screen acts once, also when its action runs a dialog that takes the focus.
#include "Rights.h"
#include "Style.h"
#include "TillTestSupport.h"
#include "UnitMain.h"

#include <QLineEdit>
#include <QTest>

using namespace korva;
using korva::test::pressOnSaleScreen;
using korva::test::ScriptedPrompter;
using korva::test::Store;

class TestKeyMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setAppKind(AppKind::Till); }

    void dialogKeyActsOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("F7 goods browser") << int(Qt::Key_F7);
        QTest::newRow("F8 daily report") << int(Qt::Key_F8);
        QTest::newRow("F12 settings") << int(Qt::Key_F12);
        QTest::newRow("End returns") << int(Qt::Key_End);
    }
    void dialogKeyActsOnce()
    {
        QFETCH(int, key);
        Store store(true);
        CzyName = "Admin";
        ScriptedPrompter prompts;
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.editID->setFocus();
        for (int round = 1; round <= 2; ++round) {
            prompts.dialogs << [](QDialog* d) { d->reject(); };
            pressOnSaleScreen(w, Qt::Key(key));
            QCOMPARE(prompts.dialogTitles.size(), round);
            QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.texts().join('|')));
            QCoreApplication::processEvents();
        }
    }
};

QTEST_MAIN(TestKeyMap)
#include "tst_keymap.moc"
