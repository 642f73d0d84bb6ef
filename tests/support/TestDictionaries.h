// Small Hunspell dictionaries written by the tests, in any encoding, so that
// spelling tests load in milliseconds and never depend on what is installed.
#pragma once

#include "support/TestFiles.h"

#include <QDir>
#include <QStringEncoder>
#include <QStringList>

namespace TestDictionaries {

// Writes NAME.aff declaring `encoding` (no SET line when empty, Hunspell's
// ISO8859-1 then) and NAME.dic with the words, both in that encoding.
inline void write(const QString &folder, const QString &name, const QByteArray &encoding, const QStringList &words)
{
    QStringEncoder encoder(encoding.isEmpty() ? "ISO-8859-1" : encoding.constData());
    QVERIFY(encoder.isValid());
    QByteArray aff;
    if (!encoding.isEmpty())
        aff += "SET " + encoding + '\n';
    // Suggestions try the letters the words have.
    QString letters;
    for (const QString &word : words)
        for (const QChar c : word)
            if (!letters.contains(c))
                letters += c;
    aff += "TRY " + encoder.encode(letters) + '\n';
    QByteArray dic = QByteArray::number(words.size()) + '\n';
    for (const QString &word : words)
        dic += encoder.encode(word) + '\n';
    QVERIFY(!encoder.hasError());
    QDir().mkpath(folder);
    TestFiles::write(folder + '/' + name + ".aff", aff);
    TestFiles::write(folder + '/' + name + ".dic", dic);
}

// The words of the tests' Czech dictionary.
inline QStringList czech()
{
    return {QStringLiteral("příliš"), QStringLiteral("žluťoučký"), QStringLiteral("kůň"), QStringLiteral("úpěl"),
            QStringLiteral("ďábelské"), QStringLiteral("ódy"), QStringLiteral("slovo")};
}

} // namespace TestDictionaries
