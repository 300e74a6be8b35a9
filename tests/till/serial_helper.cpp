// Draws serial numbers from the store in the given folder and prints one per line:
//   serial_helper <folder> <count>
#include "Db.h"
#include "Serial.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    korva::setAppDir(QString::fromLocal8Bit(argv[1]));
    const int count = QByteArray(argv[2]).toInt();
    try {
        for (int i = 0; i < count; ++i) {
            const QString n = korva::drawNextLsdh(korva::storeDb());
            std::printf("%s\n", n.toUtf8().constData());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    korva::closeAllDbs();
    return 0;
}
