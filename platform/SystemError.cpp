/*
 * Turns an error number or an error text into a Czech sentence. text() looks a number up in a
 * table. translated() works backwards from a text: it finds the number whose strerror() text is
 * the same and hands that to text(), then tries the patterns for Qt's own messages, and gives back
 * what neither recognises. reason() feeds it the error text of a file.
 */
#include "platform/SystemError.h"

#include <QFileDevice>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace SystemError {

namespace {

const struct
{
    int errnum;
    const char *text;
} texts[] = {
    {EPERM, "Operace není povolena"},
    {ENOENT, "Soubor nebo složka neexistuje"},
    {EINTR, "Operace byla přerušena"},
    {EIO, "Chyba vstupu nebo výstupu zařízení"},
    {ENXIO, "Zařízení nebo adresa neexistuje"},
    {EBADF, "Chybný popisovač souboru"},
    {EAGAIN, "Prostředek je dočasně nedostupný"},
    {ENOMEM, "Nedostatek paměti"},
    {EACCES, "Přístup odepřen"},
    {EBUSY, "Zařízení nebo prostředek je používán"},
    {EEXIST, "Soubor již existuje"},
    {EXDEV, "Soubor nelze přesunout na jiné zařízení"},
    {ENODEV, "Zařízení neexistuje"},
    {ENOTDIR, "Část cesty není složka"},
    {EISDIR, "Je to složka, ne soubor"},
    {EINVAL, "Neplatný argument"},
    {ENFILE, "V systému je otevřeno příliš mnoho souborů"},
    {EMFILE, "Program má otevřeno příliš mnoho souborů"},
    {ETXTBSY, "Soubor je používán"},
    {EFBIG, "Soubor je příliš velký"},
    {ENOSPC, "Na zařízení není volné místo"},
    {ESPIPE, "V souboru nelze přesunout pozici"},
    {EROFS, "Systém souborů je jen pro čtení"},
    {EMLINK, "Příliš mnoho odkazů"},
    {EPIPE, "Roura je přerušena"},
    {ENAMETOOLONG, "Název souboru je příliš dlouhý"},
    {ENOLCK, "Zámky nejsou k dispozici"},
    {ENOSYS, "Funkce není podporována"},
    {ENOTEMPTY, "Složka není prázdná"},
    {ELOOP, "Příliš mnoho úrovní symbolických odkazů"},
    {EOVERFLOW, "Hodnota je příliš velká"},
    {EOPNOTSUPP, "Operace není podporována"},
    {ETIMEDOUT, "Vypršel časový limit"},
    {ECONNREFUSED, "Spojení bylo odmítnuto"},
    {ESTALE, "Síťový soubor už není dostupný"},
    {EDQUOT, "Byla překročena disková kvóta"},
    {ECANCELED, "Operace byla zrušena"},
};

// Qt's own texts of file failures (QFileDevice, QSaveFile, QFile), by pattern.
const struct
{
    // A regular expression anchored at both ends, so that a longer message which merely contains
    // the phrase is not taken for it; ".*" stands where the message varies.
    const char *pattern;
    const char *text;
} qtTexts[] = {
    {"^Existing file .* is not writable$", "Soubor je jen pro čtení"},
    {"^Filename refers to a directory$", "Je to složka, ne soubor"},
    {"^Writing canceled by application$", "Zápis byl zrušen"},
    {"^No file engine available.*$", "Operace není podporována"},
    {"^Unknown error$", "Neznámá chyba"},
    {"^Not a file$", "Není to soubor"},
    {"^Destination file exists$", "Cílový soubor již existuje"},
    {"^Error while renaming.*$", "Soubor nelze přejmenovat"},
};

// The last number whose system text translated() compares; the text of a higher one goes on to the
// patterns.
constexpr int largestErrno = 200;

} // namespace

QString text(int errnum)
{
    for (const auto &t : texts)
        if (t.errnum == errnum)
            return QString::fromUtf8(t.text);
    // A number outside the table still gives a usable message: 71 becomes "Systémová chyba číslo
    // 71".
    return QStringLiteral("Systémová chyba číslo %1").arg(errnum);
}

// Under an English locale "No such file or directory" equals strerror(2), so the result is
// text(2), "Soubor nebo složka neexistuje".
QString translated(const QString &reason)
{
    // A failure that came without a text is reported as an input or output error, so the caller
    // has something to show.
    if (reason.isEmpty())
        return text(EIO);
    // Qt took the system's text in the locale of the moment, which is the
    // locale of this moment too.
    for (int e = 1; e <= largestErrno; ++e)
        if (reason == QString::fromLocal8Bit(std::strerror(e)))
            return text(e);
    for (const auto &t : qtTexts)
        if (QRegularExpression(QString::fromLatin1(t.pattern)).match(reason).hasMatch())
            return QString::fromUtf8(t.text);
    return reason;
}

QString reason(const QFileDevice &file)
{
    return translated(file.errorString());
}

} // namespace SystemError
