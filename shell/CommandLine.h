// The program's command line: `skribolo [FILE...]`, with --help and --version
// answered in Czech. Decides what to do; printing and opening are the caller's.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine
{
    // Documents to open, as absolute paths, in the order given.
    QStringList files;
    // Set when the program is to print `output` and end with this code
    // instead of starting: --help and --version (0) or a wrong option (2).
    std::optional<int> exitCode;
    QString output;
    bool toStandardError = false;

    // `arguments` as QCoreApplication::arguments() gives them, the program
    // first. Relative file names are taken from `currentFolder`.
    static CommandLine parse(const QStringList &arguments, const QString &currentFolder);

    static QString helpText();
    static QString versionText();
};
