#include "shell/SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

constexpr quint32 magic = 0x534b5231; // "SKR1"
const char ack = '1';

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_lock(QDir(folder).filePath(QStringLiteral("skribolo.lock")))
{
    // Only a dead holder makes the lock stale, never its age: a program may
    // run for days.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::defaultFolder()
{
    // Per user (and 0700) by the XDG rules; Qt makes one under /tmp without it.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("skribolo.socket"));
}

bool SingleInstance::handOver(const QStringList &files, int timeoutMs)
{
    if (m_folder.isEmpty() || !QDir(m_folder).exists())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (m_lock.tryLock(0)) {
            // The first: whatever socket is there was left by a program that
            // no longer runs, since that one held the lock while it lived.
            QLocalServer::removeServer(socketPath());
            m_server.listen(socketPath());
            return false;
        }
        if (m_lock.error() != QLockFile::LockFailedError)
            return false; // no lock can be taken here at all: run alone
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)))) {
            QByteArray message;
            QDataStream out(&message, QIODevice::WriteOnly);
            out << magic << files;
            socket.write(message);
            socket.flush();
            while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                ;
            if (socket.read(1) == QByteArray(1, ack))
                return true;
        }
        // The holder is still starting, or just ended: ask again shortly.
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket = QPointer<QLocalSocket>(socket)] {
            if (!socket)
                return;
            QDataStream in(socket);
            in.startTransaction();
            quint32 mark = 0;
            QStringList files;
            in >> mark >> files;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            if (mark != magic) {
                socket->abort();
                return;
            }
            socket->write(QByteArray(1, ack));
            socket->flush();
            socket->disconnectFromServer();
            deliver(files);
        });
    }
}

void SingleInstance::deliver(const QStringList &files)
{
    if (m_receiver)
        m_receiver(files);
    else
        m_waiting << files;
}

void SingleInstance::setReceiver(Receiver receiver)
{
    m_receiver = std::move(receiver);
    const QList<QStringList> waiting = std::exchange(m_waiting, {});
    for (const QStringList &files : waiting)
        deliver(files);
}
