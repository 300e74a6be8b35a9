/*
 * Builds the byte sequences the customer display takes, and wraps the serial port that carries
 * them. CustomerDisplay::open closes any device opened before, then sets the line parameters on
 * the new one. Writes are dropped while no port is open. Every write is flushed at once. The
 * destructor closes the port, first waiting briefly for buffered bytes to leave.
 */
#include "CustomerDisplay.h"
#include "Numbers.h"
#include "Sysinfo.h"

namespace korva {

QByteArray gxClear() { return QByteArray(1, '\x0C'); }

QByteArray gxNumber(double amount) { return QByteArray("\x1BQA") + moneyText(amount).toLatin1() + '\r'; }

QByteArray gxMode(char mode) { return QByteArray("\x1Bs") + mode; }

QByteArray gxReset() { return QByteArray("\x1B@"); }

QString gxDevicePath(int portNo)
{
    const QString configured = GetLocalSysinfo(QStringLiteral("com%1").arg(portNo));
    // Port numbers count from 1 and default device names from 0, so port 1 with no "com1" setting
    // gives /dev/ttyS0.
    return configured.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(portNo - 1) : configured;
}

CustomerDisplay::CustomerDisplay() = default;

CustomerDisplay::~CustomerDisplay() { close(); }

bool CustomerDisplay::open(const QString& device)
{
    // Opening again on the same object first lets the previous device's buffered bytes go out and
    // closes it.
    close();
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::WriteOnly)) return false;
    m_port.setBaudRate(QSerialPort::Baud2400);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool CustomerDisplay::isOpen() const { return m_port.isOpen(); }

void CustomerDisplay::write(const QByteArray& bytes)
{
    if (!m_port.isOpen()) return;
    // flush hands the buffered bytes to the device now instead of leaving them for the event loop.
    m_port.write(bytes);
    m_port.flush();
}

void CustomerDisplay::close()
{
    if (!m_port.isOpen()) return;
    // Hand what is still buffered to the device; the driver lets it go out before the close.
    if (m_port.bytesToWrite() > 0) m_port.waitForBytesWritten(1000);
    m_port.close();
}

} // namespace korva
