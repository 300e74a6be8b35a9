#pragma once
// Order serial numbers: prefix lsqz + (counter lsh + 1), zero-padded to lsws digits, never cut.
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

namespace korva {

class SerialError : public std::runtime_error {
public:
    explicit SerialError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }
private:
    QString m_text;
};

QString formatLsdh(const QString& prefix, qint64 number, int width);

// Draws the next serial number: reads the counter and writes counter + 1 in one immediate
// transaction, so two tills and the back office never draw the same number. Throws SerialError
// (settings that give no valid number) or DbError.
QString drawNextLsdh(const QSqlDatabase& db);

} // namespace korva
