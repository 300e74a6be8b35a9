// Runs the login window's creation as a second program would: prints what the guard said.
// "HELD" when this process took the guard (it then waits for its standard input to close),
// otherwise the refusal text it showed. Its guard lies in a runtime folder of its own, or in the one
// a test shares with it (kSharedRuntimeVar).
#include "Style.h"
#include "TestSupport.h"
#include "UnitLogin.h"

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korva::setAppKind(korva::AppKind::Till);
    korva::test::ScriptedPrompter prompts;
    korva::TfrmLogin login;
    if (!login.guardPassed()) {
        for (const auto& s : prompts.shown)
            std::printf("REFUSED %s|%s\n", s.text.toUtf8().constData(), s.caption.toUtf8().constData());
        return 3;
    }
    std::printf("HELD\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
