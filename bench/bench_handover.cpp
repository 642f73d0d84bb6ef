// A second start handing a file to the running program: from starting the
// second process to the file shown in the first (goal: at most 150 ms; the
// start-up wait plays no part, as the second start never shows a window),
// beside the running program's own opening of the same file in the same run.
#include "Median.h"

#include "documents/fDite.h"
#include "shell/SingleInstance.h"
#include "shell/fHlavni.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
    QApplication app(argc, argv);
    QDir(home.path()).mkdir(QStringLiteral("runtime"));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    // As the session's own: Qt takes a runtime folder open to others for none.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = home.filePath(QStringLiteral("dopis.rtf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("{\\rtf1\\ansi\\ansicpg1250 V\\'e1\\'9een\\'fd pane,\\par {\\b d\\'eckuji} za dopis.\\par}");
    }

    TfrmHlavni main(0);
    main.show();
    SingleInstance instance(runtime);
    if (instance.handOver({}))
        return 1;
    QElapsedTimer clock;
    double shownAt = -1;
    QEventLoop loop;
    instance.setReceiver([&](const QStringList &files) {
        main.OtevritSoubory(files);
        QApplication::processEvents();
        shownAt = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    const auto closeAll = [&] {
        for (QMdiSubWindow *w : main.findChild<QMdiArea *>(QStringLiteral("mdiArea"))->subWindowList())
            delete w;
        QApplication::processEvents();
    };

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("skribolo"));

    std::vector<double> handed, opened;
    for (int round = 0; round < 11; ++round) {
        QProcess second;
        second.setProcessEnvironment(env);
        shownAt = -1;
        clock.start();
        second.start(program, {path});
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
        second.waitForFinished(10'000);
        if (shownAt < 0 || second.exitCode() != 0) {
            std::fprintf(stderr, "the second start did not hand the file over\n");
            return 1;
        }
        closeAll();
        clock.start();
        main.OtevritSoubory({path});
        QApplication::processEvents();
        opened.push_back(clock.nsecsElapsed() / 1e6);
        closeAll();
        if (round > 0) // the first warms the file cache and the linker's
            handed.push_back(shownAt);
    }
    opened.erase(opened.begin());
    std::printf("second start until its file is shown in the running program: median %.1f ms (goal <= 150 ms)\n",
                median(handed));
    std::printf("the running program opening the same file itself: median %.1f ms, ratio %.1f\n", median(opened),
                median(handed) / median(opened));
    return 0;
}
