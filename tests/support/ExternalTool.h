// Runs one of the programs the interoperability tests read and write our
// files with (LibreOffice, pandoc, unrtf), within a deadline.
#pragma once

#include <QByteArray>
#include <QDebug>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ExternalTool {

struct Result
{
    bool ok = false; // finished in time and succeeded
    QByteArray output; // its standard output, also when it failed
};

inline Result run(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        qWarning() << program << "did not finish";
        return {};
    }
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
    return {ok, process.readAllStandardOutput()};
}

} // namespace ExternalTool
