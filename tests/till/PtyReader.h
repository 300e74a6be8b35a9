#pragma once
// A pseudo-terminal pair for the customer display tests.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace korva::test {

// The display's side of a pseudo-terminal: the till writes to the slave, the test reads the master.
class Pty {
public:
    Pty()
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd >= 0 && grantpt(m_fd) == 0 && unlockpt(m_fd) == 0) m_slave = QString::fromLocal8Bit(ptsname(m_fd));
    }
    ~Pty()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return !m_slave.isEmpty(); }
    QString slave() const { return m_slave; }
    // Everything written so far: reads until the port has been quiet for a while, letting Qt run
    // meanwhile so that queued writes reach the device.
    QByteArray take()
    {
        QByteArray out;
        for (int quiet = 0; quiet < 4;) {
            QCoreApplication::processEvents();
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                if (n > 0) {
                    out.append(buf, int(n));
                    quiet = 0;
                    continue;
                }
            }
            ++quiet;
        }
        return out;
    }
private:
    int m_fd = -1;
    QString m_slave;
};

} // namespace korva::test
