// One running program per user: a start that finds one running hands its
// files over and ends; the first start listens for the later ones. A local
// socket in the user's runtime folder carries the files; a lock file beside it
// tells a live program from a socket left behind by a killed one. Messages
// with names no file can have are refused unread.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <functional>

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const QStringList &files)>;

    // `folder`: the user's runtime folder ($XDG_RUNTIME_DIR) by default.
    explicit SingleInstance(const QString &folder = defaultFolder(), QObject *parent = nullptr);

    static QString defaultFolder();
    // The folder the socket and lock go in: `folder`, or when a socket's
    // path in it would be too long, a short private one of ours; empty when
    // neither can be used (the program then runs alone).
    static QString usableFolder(const QString &folder);
    QString socketPath() const;

    // True when a running program took the files: this start is to end.
    // Otherwise this one is now the running program (or runs alone when the
    // folder cannot be used) and returns false.
    bool handOver(const QStringList &files, int timeoutMs = 5000);

    // Where the files of later starts go; those that came before it was set
    // (during the start-up) are handed over at once.
    void setReceiver(Receiver receiver);

private:
    void accept();
    void deliver(const QStringList &files);

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
    Receiver m_receiver;
    QList<QStringList> m_waiting;
};
