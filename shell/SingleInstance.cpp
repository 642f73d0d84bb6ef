#include "shell/SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <climits>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A message: the mark, the length of what follows, then the names.
constexpr quint32 magic = 0x534b5232; // "SKR2"
const char ack = '1';
const char refused = '0'; // names no file can have: the start is to end all the same
const QString socketName = QStringLiteral("skribolo.socket");

// The names come from a command line, which the system keeps to a few MiB;
// a message beyond that is no later start's, and is not even read.
constexpr qint64 mostMessageBytes = 16 << 20;

bool socketFits(const QString &folder)
{
    return size_t(QFile::encodeName(QDir(folder).filePath(socketName)).size()) < sizeof(sockaddr_un::sun_path);
}

} // namespace

// A runtime folder whose socket path would be longer than a local socket's
// address takes gives way to a short folder of ours under the temporary
// folder, private to the user like the runtime folder: made 0700, and used
// only when it is a real folder that is ours and open to nobody else.
QString SingleInstance::usableFolder(const QString &folder)
{
    if (folder.isEmpty() || socketFits(folder))
        return folder;
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("skribolo-%1").arg(::getuid()));
    if (!socketFits(own))
        return {};
    const QByteArray name = QFile::encodeName(own);
    ::mkdir(name.constData(), 0700);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0)
        return {};
    return own;
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(usableFolder(folder)),
      m_lock(QDir(m_folder).filePath(QStringLiteral("skribolo.lock")))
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
    return QDir(m_folder).filePath(socketName);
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
            // Without a socket, later starts could only wait for one: with
            // the lock given back, each of them runs alone at once instead.
            if (!m_server.listen(socketPath()))
                m_lock.unlock();
            return false;
        }
        if (m_lock.error() != QLockFile::LockFailedError)
            return false; // no lock can be taken here at all: run alone
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)))) {
            QByteArray names;
            QDataStream namesOut(&names, QIODevice::WriteOnly);
            namesOut << files;
            QByteArray message;
            QDataStream out(&message, QIODevice::WriteOnly);
            out << magic << quint32(names.size());
            socket.write(message + names);
            socket.flush();
            while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                ;
            if (const QByteArray answer = socket.read(1); answer == QByteArray(1, ack) || answer == QByteArray(1, refused))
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
            // The head says how long the message is: one too long for any
            // start's names is refused before a byte of it is kept.
            constexpr qint64 head = 2 * sizeof(quint32);
            if (socket->bytesAvailable() < head)
                return;
            quint32 mark = 0, length = 0;
            QDataStream peeked(socket->peek(head));
            peeked >> mark >> length;
            if (mark != magic || length > mostMessageBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < head + length)
                return; // the rest is still on its way
            socket->skip(head);
            QDataStream in(socket->read(length));
            QStringList files;
            in >> files;
            // No file has a name longer than the system's limit for a path:
            // a message with one is no start's of this program.
            const bool tooLong = std::any_of(files.cbegin(), files.cend(), [](const QString &file) {
                return QFile::encodeName(file).size() >= PATH_MAX;
            });
            if (in.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            if (tooLong) {
                socket->write(QByteArray(1, refused));
                socket->flush();
                socket->disconnectFromServer();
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
