/*
 * Asks Hunspell about words in the dictionary's own encoding. The constructor reads the encoding's
 * name from the affix file, builds both converters from it and only then opens Hunspell. Each
 * question goes through encode(), and suggestions come back through the decoder. The converters
 * keep state between calls, so they are reset before each use.
 */
#include "spelling/SpellDictionary.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

#include <hunspell/hunspell.hxx>

QByteArray SpellDictionary::affEncoding(const QString &affPath)
{
    QFile aff(affPath);
    if (!aff.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(affPath, aff.errorString());
    // The SET line may come after comments and other options; its value is
    // plain ASCII whatever the file's encoding.
    while (!aff.atEnd()) {
        const QByteArray line = aff.readLine().trimmed();
        // A blank must follow, or a longer option beginning with SET would match. "SET UTF-8"
        // gives "UTF-8", as does "SET UTF-8 x".
        if (line.startsWith("SET") && line.size() > 3 && (line[3] == ' ' || line[3] == '\t')) {
            const QByteArray name = line.mid(4).trimmed();
            const qsizetype end = name.indexOf(' ');
            return end < 0 ? name : name.left(end);
        }
    }
    return QByteArrayLiteral("ISO8859-1");
}

// The converters are built from m_encoding, so it must stay declared before them.
SpellDictionary::SpellDictionary(const QString &affPath, const QString &dicPath)
    : m_encoding(affEncoding(affPath))
    , m_encoder(m_encoding.constData(), QStringConverter::Flag::Stateless)
    , m_decoder(m_encoding.constData(), QStringConverter::Flag::Stateless)
{
    // A converter for a name Qt does not know is invalid and could not translate a single word.
    if (!m_encoder.isValid() || !m_decoder.isValid())
        throw AppError(QStringLiteral("Kódování %1 slovníku %2 není známo")
                           .arg(QString::fromLatin1(m_encoding), QFileInfo(affPath).fileName()));
    // Hunspell reports a missing file on its error output and goes on empty.
    if (!QFileInfo(dicPath).isReadable())
        throw AppError::cannotOpen(dicPath, QStringLiteral("soubor nelze číst"));
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                            QFile::encodeName(dicPath).constData());
}

SpellDictionary::~SpellDictionary() = default;

bool SpellDictionary::encode(QStringView word, std::string &bytes)
{
    // Clears the error left by an earlier word, which hasError() would report again.
    m_encoder.resetState();
    const QByteArray encoded = m_encoder.encode(word);
    // Qt's own Latin-1 encoder puts '?' for what it cannot hold without
    // reporting it.
    if (m_encoder.hasError() || (encoded.contains('?') && !word.contains(u'?')))
        return false;
    bytes.assign(encoded.constData(), size_t(encoded.size()));
    return true;
}

bool SpellDictionary::isCorrect(QStringView word)
{
    std::string bytes;
    // A word that cannot be encoded counts as correct, and Hunspell is not asked.
    return !encode(word, bytes) || m_hunspell->spell(bytes);
}

QStringList SpellDictionary::suggestions(QStringView word, int most)
{
    std::string bytes;
    if (!encode(word, bytes))
        return {};
    QStringList found;
    for (const std::string &s : m_hunspell->suggest(bytes)) {
        // Suggestions dropped below for failing to decode do not count towards the limit.
        if (found.size() == most)
            break;
        m_decoder.resetState();
        const QString text = m_decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
        if (!m_decoder.hasError())
            found.append(text);
    }
    return found;
}
