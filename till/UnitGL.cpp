/*
 * Defines the till's global settings and manages its autostart desktop entry. autostartPath places
 * the file under the XDG config directory. SetAStart writes the entry atomically or removes it,
 * and IsAStart only tests whether the file exists. GetMberZk asks the store database's Pricer for
 * a member's discount.
 */
#include "UnitGL.h"
#include "Db.h"
#include "Pricing.h"
#include "Style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

namespace korva {

bool UseYl = false;
bool UsePrint = false;
QString PrinterName;
int Dyfs = 0;
int Xbj = 0;
double JfYuan = 0;
int Dzc = 0;
QString DzcBsm;
int DzcSpbm1 = 0, DzcSpbm2 = 0, DzcZsm1 = 0, DzcZsm2 = 0, DzcXsm1 = 0, DzcXsm2 = 0;

namespace {
// Exec= quoting of the desktop entry format.
QString quoteExec(QString path)
{
    // Backslashes are escaped first, so the backslashes added for the other characters are not
    // doubled; a path such as /opt/a b/till becomes "/opt/a b/till" in quotes.
    path.replace('\\', "\\\\").replace('"', "\\\"").replace('`', "\\`").replace('$', "\\$");
    return '"' + path + '"';
}
} // namespace

double GetMberZk(const QString& mberId) { return Pricer(storeDb()).memberZk(mberId); }

QString autostartPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or empty variable falls back to ~/.config.
    if (base.isEmpty()) base = QDir::homePath() + "/.config";
    return base + "/autostart/" + appTitle() + ".desktop";
}

void SetAStart(bool on)
{
    const QString path = autostartPath();
    if (!on) {
        // The result is not checked, so removing an entry that is absent does not throw.
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier entry in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("无法写入开机启动项：%1").arg(path).toStdString());
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nPath=%3\nX-GNOME-Autostart-enabled=true\n")
                              .arg(appTitle(), quoteExec(QCoreApplication::applicationFilePath()),
                                   QCoreApplication::applicationDirPath());
    f.write(entry.toUtf8());
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("无法写入开机启动项：%1").arg(path).toStdString());
}

// Only existence is tested; the entry's contents are not read.
bool IsAStart() { return QFile::exists(autostartPath()); }

} // namespace korva
