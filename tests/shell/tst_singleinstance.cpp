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

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void laterStartsHandOver_data();
    void laterStartsHandOver();

private:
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
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        TestFiles::write(first.socketPath(), "");
        // Qt's own lock, with the ended process's number in place of ours.
        const QString lockPath = runtime.filePath("skribolo.lock");
        QByteArray lock;
        {
            QLockFile own(lockPath);
            QVERIFY(own.tryLock(0));
            lock = TestFiles::contents(lockPath);
        }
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
    QTRY_VERIFY(later->isFinished());
    delete later;
    QVERIFY(handed);
    first.setReceiver([&](const QStringList &files) { received << files; });
    QCOMPARE(received, QList<QStringList>({{"/tmp/a.rtf", "/tmp/Žluťoučký kůň.rtf"}}));

    later = QThread::create([&] { handed = SingleInstance(runtime.path()).handOver({}, 5000); });
    later->start();
    QTRY_VERIFY(later->isFinished());
    delete later;
    QVERIFY(handed);
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.last(), QStringList());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
