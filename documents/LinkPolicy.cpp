/*
 * Judges a link's address and opens nothing itself: the caller gets a verdict and, unless the link
 * may open at once, a Czech text to show. judge() sorts by scheme first: unknown ones are no link,
 * web and mail addresses pass, and file links go on to judgeFile(). There the checks run in order
 * and the first that fails refuses; a file that passes them all is still only opened after a
 * question.
 */
#include "documents/LinkPolicy.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace {

constexpr QLatin1StringView kDesktopSchemes[] = {QLatin1StringView("http"), QLatin1StringView("https"),
                                                 QLatin1StringView("mailto")};
constexpr QLatin1StringView kFileScheme("file");

// Suffixes of files that a desktop runs rather than shows: launchers, scripts
// and programs of this system and of others (run through emulators).
constexpr QLatin1StringView kRunnableSuffixes[] = {
    QLatin1StringView("desktop"), QLatin1StringView("sh"),   QLatin1StringView("bash"),  QLatin1StringView("zsh"),
    QLatin1StringView("csh"),     QLatin1StringView("ksh"),  QLatin1StringView("fish"),  QLatin1StringView("py"),
    QLatin1StringView("pyc"),     QLatin1StringView("pl"),   QLatin1StringView("rb"),    QLatin1StringView("php"),
    QLatin1StringView("lua"),     QLatin1StringView("tcl"),  QLatin1StringView("js"),    QLatin1StringView("jar"),
    QLatin1StringView("run"),     QLatin1StringView("bin"),  QLatin1StringView("appimage"), QLatin1StringView("deb"),
    QLatin1StringView("rpm"),     QLatin1StringView("exe"),  QLatin1StringView("com"),   QLatin1StringView("bat"),
    QLatin1StringView("cmd"),     QLatin1StringView("msi"),  QLatin1StringView("vbs"),   QLatin1StringView("ps1"),
    QLatin1StringView("scr"),     QLatin1StringView("lnk"),  QLatin1StringView("url"),
};

bool hasScheme(const QUrl &url, QLatin1StringView scheme)
{
    return url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

// A name can be thousands of characters long; the box shows its two ends.
QString shown(const QString &name)
{
    constexpr qsizetype limit = 160;
    if (name.size() <= limit)
        return name;
    // The ends and the ellipsis add up to the limit exactly: 79 + 1 + 80 = 160 characters.
    return name.left(limit / 2 - 1) + QChar(0x2026) + name.right(limit / 2);
}

bool startsWithInterpreterLine(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

LinkPolicy::Decision refuse(const QString &why, const QString &path)
{
    return {LinkPolicy::Verdict::Refuse, why.arg(shown(path))};
}

LinkPolicy::Decision judgeFile(const QUrl &url)
{
    const QString host = url.host();
    // An empty host and localhost both mean this computer. The test has to come before
    // toLocalFile(), which would fold another host into a path such as //server/a.txt.
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("Odkaz „%1“ vede na soubor na jiném počítači; program jej neotevře."),
                      url.toString());
    const QString path = url.toLocalFile();
    // Links are followed to what they name: that is what the desktop opens.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return refuse(QStringLiteral("Soubor „%1“, na který odkaz vede, neexistuje."), path);
    if (info.isDir())
        return refuse(QStringLiteral("Odkaz vede na složku „%1“; program otevírá odkazy jen na dokumenty."), path);
    // Sockets, pipes and devices stop here, before startsWithInterpreterLine() opens the path:
    // reading from a pipe could block the program.
    if (!info.isFile())
        return refuse(QStringLiteral("„%1“ není obyčejný soubor; program jej neotevře."), path);
    const QFile::Permissions anyExecute = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser;
    // Only the part after the last dot counts, so report.pdf.sh gives "sh" and is refused,
    // whatever the name suggests before it.
    const QString suffix = info.suffix();
    const bool runnableName = std::any_of(std::begin(kRunnableSuffixes), std::end(kRunnableSuffixes),
                                          [&](QLatin1StringView s) { return suffix.compare(s, Qt::CaseInsensitive) == 0; });
    // Any one sign is enough, so a plain text with an execute bit is refused too. The content is
    // looked at last, and the file is opened only when its permissions and name have not already
    // decided.
    if ((info.permissions() & anyExecute) || runnableName || startsWithInterpreterLine(path))
        return refuse(QStringLiteral("Soubor „%1“ je program, skript nebo spouštěč. Z odkazu v dokumentu jej "
                                     "program neotevře, protože by jej systém mohl spustit."),
                      path);
    return {LinkPolicy::Verdict::AskFirst,
            QStringLiteral("Odkaz vede na soubor „%1“. Otevřít jej v programu, který je pro něj v systému nastaven?")
                .arg(shown(path))};
}

} // namespace

bool LinkPolicy::isKnownScheme(const QUrl &url)
{
    // An empty address is an invalid QUrl and ends here. A relative one such as page.html is valid
    // but has no scheme, so it fails the comparisons below.
    if (!url.isValid())
        return false;
    return hasScheme(url, kFileScheme)
           || std::any_of(std::begin(kDesktopSchemes), std::end(kDesktopSchemes),
                          [&](QLatin1StringView s) { return hasScheme(url, s); });
}

LinkPolicy::Decision LinkPolicy::judge(const QString &href)
{
    const QUrl url(href);
    if (!isKnownScheme(url))
        return {Verdict::NotALink,
                QStringLiteral("Odkaz „%1“ program neotevře: otevírá jen webové stránky (http, https), "
                               "e-mailové adresy (mailto) a soubory (file).")
                    .arg(href.left(200))};
    // Files branch off before the general answer, since isKnownScheme() lets them through together
    // with the web and mail schemes, which open without a question.
    if (hasScheme(url, kFileScheme))
        return judgeFile(url);
    return {Verdict::Open, {}};
}
