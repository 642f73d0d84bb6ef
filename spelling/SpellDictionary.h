// One Hunspell dictionary, asked in the encoding its affix file declares.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

class Hunspell;

class SpellDictionary
{
public:
    // Reads the affix and word files: seconds for a large language. Throws
    // AppError when a file is unreadable or its encoding unknown here.
    SpellDictionary(const QString &affPath, const QString &dicPath);
    ~SpellDictionary();
    SpellDictionary(const SpellDictionary &) = delete;
    SpellDictionary &operator=(const SpellDictionary &) = delete;

    // The encoding named by the affix file's SET line; Hunspell's default,
    // ISO8859-1, when it has none. Throws AppError when unreadable.
    static QByteArray affEncoding(const QString &affPath);

    const QByteArray &encoding() const { return m_encoding; }

    // A word the dictionary's encoding cannot hold is not its to judge: it
    // passes.
    bool isCorrect(QStringView word);
    QStringList suggestions(QStringView word, int most);

private:
    bool encode(QStringView word, std::string &bytes);

    QByteArray m_encoding;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    std::unique_ptr<Hunspell> m_hunspell;
};
