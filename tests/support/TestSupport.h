#pragma once
// Test helpers: a scripted prompter in place of every modal box and dialog, and a fresh store.
#include "Db.h"
#include "Prompt.h"

#include <QDialog>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace korva::test {

// The runtime folder, where the single-instance guard keeps its lock: every program that links the
// test support (each test program, and the helpers tests start) makes one of its own before main,
// sets it as XDG_RUNTIME_DIR and removes it at exit. So a till or back office running for the same
// user, or another test, never holds the guard a test's login takes. Processes that are meant to
// share a guard are started with the folder they share in kSharedRuntimeVar.
inline constexpr char kSharedRuntimeVar[] = "KORVA_SHARED_RUNTIME";
// The folder a test process made, for the processes it starts: theirs are made inside it.
inline constexpr char kTestRuntimeVar[] = "KORVA_TEST_RUNTIME";
// XDG_RUNTIME_DIR as the process was started with it: the user's own ("" when it was not set).
QByteArray userRuntimeEnv();

struct Shown {
    MsgIcon icon;
    QString text;
    QString caption;
    bool noFirst = false; // a question whose default button is No
};

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    QList<Shown> shown;                               // every box and question, in order
    QList<bool> answers;                              // answers to questions, in order
    QList<std::function<void(QDialog*)>> dialogs;     // acts on each dialog run modally, in order
    QStringList files;                                // answers to the file choosers
    QStringList dialogTitles;                         // window titles of the dialogs run

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }

    void message(MsgIcon icon, const QString& text, const QString& caption, QWidget* owner) override;
    bool question(const QString& text, const QString& caption, QWidget* owner) override;
    bool questionNoFirst(const QString& text, const QString& caption, QWidget* owner) override;
    int execDialog(QDialog* dlg) override;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override;
};

// A fresh store and terminal file in a scratch folder, which becomes the program folder.
class Store {
public:
    explicit Store(bool demo = false);
    ~Store();
    QString dir() const { return m_dir.path(); }
    QSqlDatabase db() const { return storeDb(); }
    // Runs one statement with bound values on the store; throws on error.
    QSqlQuery exec(const QString& sql, const Binds& binds = {}) const { return sqlExec(storeDb(), sql, binds); }
    QVariant value(const QString& sql, const Binds& binds = {}) const { return sqlValue(storeDb(), sql, binds); }
private:
    QTemporaryDir m_dir;
};

// A shop built once per test program by `Fill` (building hashes the built-in operator's password,
// which takes a while) and copied into a fresh program folder for each use.
template <void (*Fill)(Store&), bool Demo = false>
class ShopCopy {
public:
    ShopCopy()
    {
        static QTemporaryDir built;
        static bool ready = false;
        if (!ready) {
            Store store(Demo);
            Fill(store);
            closeAllDbs();
            for (const char* f : {kStoreFile, kConfFile}) QFile::copy(store.dir() + "/" + f, built.filePath(f));
            ready = true;
        }
        for (const char* f : {kStoreFile, kConfFile}) QFile::copy(built.filePath(f), m_dir.filePath(f));
        setAppDir(m_dir.path());
    }
    ~ShopCopy() { closeAllDbs(); }
    QSqlQuery exec(const QString& sql, const Binds& binds = {}) const { return sqlExec(storeDb(), sql, binds); }
private:
    QTemporaryDir m_dir;
};

} // namespace korva::test

#include "Style.h"
#include <QApplication>
#include <QTest>

// The main of a back-office test program: QTEST_MAIN's, with the back office's look in force as
// korvadesk has it.
#define KORVA_DESK_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char** argv)                                                                       \
    {                                                                                                     \
        QApplication app(argc, argv);                                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                          \
        korva::setAppKind(korva::AppKind::Desk);                                                          \
        app.setFont(korva::songFont());                                                                   \
        TestObject tc;                                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                                        \
        return QTest::qExec(&tc, argc, argv);                                                             \
    }
