// The user's own words that every dictionary accepts: one per line, UTF-8,
// in $XDG_DATA_HOME/skribolo/osobni-slovnik.txt.
#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

class PersonalWordList
{
public:
    static QString defaultPath();

    explicit PersonalWordList(QString path = defaultPath());

    // The word as added, or with a capital first letter when it was added
    // in lower case (it may begin a sentence).
    bool contains(QStringView word) const;

    // Adds the word and writes the list at once, atomically, together with
    // words another running copy of the program added meanwhile. Throws
    // AppError when the list cannot be written.
    void add(const QString &word);

    const QString &path() const { return m_path; }

private:
    QSet<QString> read() const;

    QString m_path;
    QSet<QString> m_words;
};
