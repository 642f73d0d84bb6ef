/*
 * Turns the program's arguments into a result the caller acts on: an exit code with text to print,
 * or a list of absolute file paths. Parsing prints nothing and ends nothing itself. Errors are
 * settled first, then help, then version, and files are looked at only when none of these applied.
 */
#include "shell/CommandLine.h"

#include "platform/ShownName.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <climits>

namespace {

// Qt's own help text names its sections in English; ours is written out.
const char help[] = "Použití: skribolo [volby] [SOUBOR...]\n"
                    "Skribolo, textový editor dokumentů RTF se šifrováním souborů.\n"
                    "\n"
                    "Volby:\n"
                    "  -h, --help     Zobrazí tuto nápovědu a skončí.\n"
                    "  -v, --version  Zobrazí verzi programu a skončí.\n"
                    "\n"
                    "Argumenty:\n"
                    "  SOUBOR         Dokument (RTF nebo prostý text), který se po spuštění\n"
                    "                 otevře. Běží-li už Skribolo, otevře soubory ono.\n";

} // namespace

QString CommandLine::helpText()
{
    return QString::fromUtf8(help);
}

QString CommandLine::versionText()
{
    // SKRIBOLO_VERSION must be a string literal, since QStringLiteral works on nothing else.
    return QStringLiteral("Skribolo %1\n").arg(QStringLiteral(SKRIBOLO_VERSION));
}

// The first argument is taken as the program's name and skipped. When files are returned, exitCode
// keeps its initial value.
CommandLine CommandLine::parse(const QStringList &arguments, const QString &currentFolder)
{
    QCommandLineParser parser;
    // Without this mode "-help" would be read as the letters h, e, l and p, and fail on "e".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(helpOption);
    parser.addOption(versionOption);

    CommandLine result;
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        result.exitCode = 2;
        result.toStandardError = true;
        // The list of unknown names is empty when a known option is misused, as in "--help=x".
        result.output = (unknown.isEmpty()
                             ? QStringLiteral("Chybná volba.\n")
                             : QStringLiteral("Neznámá volba „%1“.\n").arg(unknown.constFirst()))
            + QStringLiteral("Seznam voleb vypíše „skribolo --help“.\n");
        return result;
    }
    if (parser.isSet(helpOption)) {
        result.exitCode = 0;
        result.output = helpText();
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.exitCode = 0;
        result.output = versionText();
        return result;
    }
    const QDir folder(currentFolder);
    for (const QString &file : parser.positionalArguments()) {
        // Launchers that pass URLs instead of paths give local files as file:.
        const QUrl url(file);
        const QString path = url.isLocalFile() ? url.toLocalFile() : file;
        const QString full = QDir::cleanPath(folder.absoluteFilePath(path));
        // No file can have such a name: a running program would refuse it.
        if (QFile::encodeName(full).size() >= PATH_MAX) {
            result.exitCode = 2;
            result.toStandardError = true;
            result.output = QStringLiteral("Cesta „%1“ je delší, než systém u souborů dovoluje.\n")
                                .arg(ShownName::elided(full));
            // One overlong path rejects the whole call, including files already accepted.
            result.files.clear();
            return result;
        }
        result.files << full;
    }
    return result;
}
