#pragma once
// The customer display on a serial port: 2400 baud, 8 data bits, no parity, 1 stop bit.
// The till only writes to it.
#include <QByteArray>
#include <QSerialPort>
#include <QString>

namespace korva {

// The byte sequences the display understands.
QByteArray gxClear();                // 0C
QByteArray gxNumber(double amount);  // 1B 'Q' 'A' "%.2f" 0D
QByteArray gxMode(char mode);        // 1B 's' mode
QByteArray gxReset();                // 1B 40

// Device of display port n (1..12): the terminal setting "com<n>", by default /dev/ttyS<n-1>.
QString gxDevicePath(int portNo);

class CustomerDisplay {
public:
    CustomerDisplay();
    ~CustomerDisplay();
    // Opens the device; false when it cannot be opened.
    bool open(const QString& device);
    bool isOpen() const;
    // Hands the bytes to the port; nothing when it is closed.
    void write(const QByteArray& bytes);
    // Lets the written bytes go out, then closes.
    void close();
private:
    QSerialPort m_port;
};

} // namespace korva
