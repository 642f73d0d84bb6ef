// One running program per user: later starts hand their files to the first,
// which also takes over a socket and lock left behind by a killed run.
#include "shell/SingleInstance.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

// Plays the first program and its later starts inside one process, over real sockets in temporary
// folders. In each test `first` calls handOver() before setReceiver(); false means nobody took its
// files, and from then on it is the one later starts look for. Those starts run in threads of
// their own, because `first` answers from this thread's event loop, which must keep turning while
// they wait. What they send comes out of the callback given to setReceiver(), and the tests
// compare the lists collected there.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void laterStartsHandOver_data();
    void laterStartsHandOver();
    void runtimeFolderTooLongForASocket_data();
    void runtimeFolderTooLongForASocket();
    void refusesMessagesNoStartSends_data();
    void refusesMessagesNoStartSends();

private:
    // Stands for a later start. Called directly, handOver() would block this thread and with it
    // the event loop the first program answers from, so the wait is made of event rounds of at
    // most 10 ms. `handed` is written by the thread and read only once that has finished.
    static bool handOverFromAnotherThread(const QString &folder, const QStringList &files)
    {
        bool handed = false;
        QThread *later = QThread::create([&] { handed = SingleInstance(folder).handOver(files, 30000); });
        later->start();
        while (!later->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        delete later;
        return handed;
    }
};

void TestSingleInstance::laterStartsHandOver_data()
{
    QTest::addColumn<bool>("leftByKilledRun");
    QTest::newRow("clean folder") << false;
    QTest::newRow("socket and lock of a killed run") << true;
}

void TestSingleInstance::laterStartsHandOver()
{
    QFETCH(bool, leftByKilledRun);
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    if (leftByKilledRun) {
        // The lock names a process that has ended; the socket is a dead file.
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted());
        // processId() is 0 before the start and again after the end, so the number is read between
        // the two waits.
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        TestFiles::write(first.socketPath(), "");
        // Qt's own lock, with the ended process's number in place of ours.
        const QString lockPath = runtime.filePath("skribolo.lock");
        QByteArray lock;
        {
            // Held only for this block: the destructor unlocks and removes the file, so the
            // contents are read here and written back afterwards, as if the owner had never
            // unlocked.
            QLockFile own(lockPath);
            QVERIFY(own.tryLock(0));
            lock = TestFiles::contents(lockPath);
        }
        // A QLockFile file starts with its owner's process number on a line of its own. With 1234
        // there and 987 for the ended process, only 1234 is replaced; the lines after it stay
        // valid.
        lock.replace(0, lock.indexOf('\n'), QByteArray::number(pid));
        TestFiles::write(lockPath, lock);
    }
    QVERIFY(!first.handOver({"/tmp/nic.rtf"}, 2000));

    // Files that come during the start-up wait for the receiver.
    QList<QStringList> received;
    bool handed = false;
    QThread *later = QThread::create([&] {
        SingleInstance second(runtime.path());
        handed = second.handOver({"/tmp/a.rtf", "/tmp/Žluťoučký kůň.rtf"}, 5000);
    });
    later->start();
    // QTRY_VERIFY runs the event loop between its checks, which lets `first` answer the thread.
    QTRY_VERIFY(later->isFinished());
    delete later;
    QVERIFY(handed);
    // Set only after the hand-over has succeeded. The comparison below does not wait, so
    // setReceiver() has to deliver the stored list before it returns.
    first.setReceiver([&](const QStringList &files) { received << files; });
    QCOMPARE(received, QList<QStringList>({{"/tmp/a.rtf", "/tmp/Žluťoučký kůň.rtf"}}));

    later = QThread::create([&] { handed = SingleInstance(runtime.path()).handOver({}, 5000); });
    later->start();
    QTRY_VERIFY(later->isFinished());
    delete later;
    QVERIFY(handed);
    // A start without files is still passed on, as an empty list, so the receiver is called a
    // second time.
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.last(), QStringList());
}

void TestSingleInstance::runtimeFolderTooLongForASocket_data()
{
    QTest::addColumn<int>("ownMode"); // of our folder under the temporary folder, if it is there; 0: it is not
    QTest::addColumn<bool>("usable");
    QTest::newRow("our short folder is made") << 0 << true;
    QTest::newRow("ours already, private") << 0700 << true;
    QTest::newRow("open to others: not used") << 0777 << false;
}

void TestSingleInstance::runtimeFolderTooLongForASocket()
{
    QFETCH(int, ownMode);
    QFETCH(bool, usable);
    QTemporaryDir temporary;
    // QDir::tempPath() reads TMPDIR on Unix, so the short folder is looked for in a place this
    // test controls.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QString own = temporary.filePath(QStringLiteral("skribolo-%1").arg(getuid()));
    if (ownMode) {
        QVERIFY(QDir().mkdir(own));
        // The mode is set apart from mkdir() because the umask would take bits away from 0777.
        QVERIFY(chmod(QFile::encodeName(own).constData(), mode_t(ownMode)) == 0);
    }
    QTemporaryDir base;
    // This name alone is longer than the 108 bytes a Unix socket address holds on Linux, yet short
    // enough for a folder name.
    const QString runtime = base.filePath(QString(120, u'r'));
    QVERIFY(QDir().mkpath(runtime));

    QCOMPARE(SingleInstance::usableFolder(runtime), usable ? own : QString());
    SingleInstance first(runtime);
    QVERIFY(!first.handOver({}, 2000));
    QList<QStringList> received;
    first.setReceiver([&](const QStringList &files) { received << files; });
    // A later start finds the first through our folder, or runs alone at once.
    QCOMPARE(handOverFromAnotherThread(runtime, {"/tmp/a.rtf"}), usable);
    if (usable) {
        QCOMPARE(first.socketPath(), own + "/skribolo.socket");
        QTRY_COMPARE(received, QList<QStringList>({{"/tmp/a.rtf"}}));
        QFileInfo folder(own);
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                         | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }
    // The folder it names is removed when this function returns, so later tests must not be sent
    // there.
    qunsetenv("TMPDIR");
}

void TestSingleInstance::refusesMessagesNoStartSends_data()
{
    QTest::addColumn<QByteArray>("message");
    // PATH_MAX counts the terminating null, so a name of PATH_MAX characters is one too long.
    QStringList tooLong{QString(PATH_MAX, u'a')};
    QByteArray names;
    QDataStream namesOut(&names, QIODevice::WriteOnly);
    namesOut << tooLong;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // The header carries the payload's size in bytes, which is why the names are streamed first.
    // With a PATH_MAX of 4096 that is 4 for the count, 4 for the string's length and 8192 for its
    // UTF-16 text: 8200, so only the name is at fault.
    out << quint32(0x534b5232) << quint32(names.size());
    QTest::newRow("a name beyond the path limit") << message + names;
    // Fifty million characters announced: refused before they come.
    QByteArray huge;
    QDataStream hugeOut(&huge, QIODevice::WriteOnly);
    // QDataStream gives a string's length in bytes, two for each UTF-16 unit. Just these 16 bytes
    // are sent, so a receiver waiting for the rest would never hang up.
    hugeOut << quint32(0x534b5232) << quint32(100'000'004) << quint32(1) << quint32(100'000'000);
    QTest::newRow("a message longer than any command line") << huge;
    QTest::newRow("another program's") << QByteArray("GET / HTTP/1.0\r\n\r\n");
}

void TestSingleInstance::refusesMessagesNoStartSends()
{
    QFETCH(QByteArray, message);
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    QVERIFY(!first.handOver({}, 2000));
    QList<QStringList> received;
    first.setReceiver([&](const QStringList &files) { received << files; });

    QLocalSocket socket;
    socket.connectToServer(first.socketPath());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(message);
    socket.flush();
    // The test never closes the socket itself, so reaching this state means that `first` ended the
    // connection.
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    // Not taken: at most told so, for a start of ours to end without waiting.
    QVERIFY(socket.readAll().replace('0', "").isEmpty());
    QVERIFY(received.isEmpty());
    // The next start is heard as ever.
    QVERIFY(handOverFromAnotherThread(runtime.path(), {"/tmp/b.rtf"}));
    QTRY_COMPARE(received, QList<QStringList>({{"/tmp/b.rtf"}}));
}

// Provides a QCoreApplication, enough for sockets and events, so no display is needed.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
