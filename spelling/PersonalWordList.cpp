/*
 * Keeps a set of words in memory, backed by a UTF-8 text file with one word per line. Lookups use
 * memory alone, while adding a word reads the file again, merges and rewrites it whole.
 */
#include "spelling/PersonalWordList.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

QString PersonalWordList::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/skribolo/osobni-slovnik.txt");
}

PersonalWordList::PersonalWordList(QString path)
    : m_path(std::move(path))
    , m_words(read())
{
}

QSet<QString> PersonalWordList::read() const
{
    QSet<QString> words;
    QFile file(m_path);
    // No list yet is an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Trimming also removes the carriage return of files with Windows line ends.
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.insert(word);
    }
    return words;
}

bool PersonalWordList::contains(QStringView word) const
{
    if (word.isEmpty())
        return false;
    if (m_words.contains(word.toString()))
        return true;
    // Only the first letter is lowered: a stored "pes" accepts "Pes" but not "PES", and a stored
    // "Praha" does not accept "praha".
    const QString lowered = word.first(1).toString().toLower() + word.sliced(1).toString();
    return m_words.contains(lowered);
}

void PersonalWordList::add(const QString &word)
{
    // Read again so that words another running instance has added since are kept.
    QSet<QString> words = read();
    words.unite(m_words);
    words.insert(word);
    QStringList sorted(words.cbegin(), words.cend());
    std::sort(sorted.begin(), sorted.end());

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw AppError::cannotCreate(m_path, QStringLiteral("složku nelze vytvořit"));
    // The old file stays until commit replaces it; commit also reports a failed write.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreate(m_path, file.errorString());
    file.write((sorted.join(u'\n') + u'\n').toUtf8());
    if (!file.commit())
        throw AppError::cannotWrite(m_path, file.errorString());
    // Last, so a failed save leaves the words in memory as they were.
    m_words = std::move(words);
}
