// What the reader keeps of an RTF file without showing it, to be written
// back as the file had it: groups the editor has no use for (kept where they
// stood in the text, with the first section or with the header tables),
// fields other than hyperlinks (their instruction group around the result
// shown), the words marking tracked changes, and deleted text. Kept groups
// refer to the file's font and colour tables by number, so those are kept
// with them.
#pragma once

#include "rtf/RtfReaderState.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

class QTextDocument;
class QTextFormat;
class RtfTextDecoder;

class RtfKeptGroups
{
public:
    // Whether bytes are one group as any reader sees it: braces balanced,
    // the first one closed only by the last, escaped braces aside.
    static bool isOneGroup(QByteArrayView bytes);
    // Whether bytes are printable ASCII and line ends: anything else in a
    // group written back as it came would mean something else to a reader.
    static bool isSevenBit(QByteArrayView bytes);
    // The bytes with each 8-bit character written as \'hh, which reads the
    // same; as they are where that cannot be said of a byte (binary data,
    // a control symbol).
    static QByteArray escapeEightBit(QByteArrayView bytes);
    // The kept colour table (RtfFormat::KeptTables::Colours) as a \colortbl
    // group, so that kept words naming colours by number find them again.
    static QByteArray colourTable(const QVariantList &colours);
    // One colour's words in a \colortbl, without the ';' that ends it.
    static QByteArray colourWords(QRgb rgb);
    // Whether `group`, which the word `name` began, can go back as it
    // stands: it opens with that word, it is closed, and it is 7-bit.
    static bool isKeepable(QByteArrayView group, QByteArrayView name, bool closed, bool opensGroup);

    // Fields: the instruction opens at `start` in the file.
    void beginFieldInstruction(qsizetype start);
    QString &instruction() { return m_fieldInstruction; }
    // The instruction's group ends at `end` in `data`: a hyperlink's target
    // is kept for the result that follows; any other field goes back as the
    // file wrote its instruction, around the result shown.
    void endFieldInstruction(QByteArrayView data, qsizetype end, unsigned &losses);
    // \fldrslt: its text is the result of the field read last.
    void takeFieldResult(RtfReading::CharState &chars);
    // Whatever carries a field's result (text, a picture, a kept group)
    // keeps the field.
    void markShown(const QTextFormat &format);
    bool hasUnshownField() const;

    const QString &link(int index) const { return m_links.at(index); }
    bool hasLink(int index) const { return index >= 0 && index < m_links.size(); }
    const QByteArray &field(int index) const { return m_fields.at(index); }
    const QByteArray &words(int index) const { return m_words.at(index); }

    // A word the editor keeps as written, added to the words at `index`
    // (-1: none yet), which then names the words with it. A tracked
    // change's words add up; any other word replaces the same word before.
    void addWord(int &index, QByteArrayView name, bool hasParam, int param, bool replaces);

    // Deleted text waiting to be kept, in the characters it was read with.
    QString &deleted() { return m_deleted; }
    const RtfReading::CharState &deletedChars() const { return m_deletedChars; }
    void setDeletedChars(const RtfReading::CharState &chars) { m_deletedChars = chars; }
    // The deleted text as the group that goes back, emptying it; its font
    // and colours by their numbers in the file's tables, kept with it.
    QByteArray takeDeletedGroup(const RtfTextDecoder &decoder, const QList<std::optional<QColor>> &colours);

    void addHeaderGroup(const QByteArray &bytes) { m_headerGroups += bytes; m_kept = true; }
    void addSectionGroup(const QByteArray &bytes) { m_sectionGroups += bytes; m_kept = true; }
    void setKept() { m_kept = true; }
    // Whether kept groups refer to the file's tables, which then go with them.
    bool keepsTables() const { return m_kept; }

    // Puts what is kept with the document into its properties.
    void store(QTextDocument &document, const RtfTextDecoder &decoder,
               const QList<std::optional<QColor>> &colours) const;

private:
    static constexpr int KeptFontLimit = 0xffff;

    QString m_fieldInstruction;
    qsizetype m_fieldStart = -1; // where the instruction's group began
    QStringList m_links;  // targets of the hyperlink fields read so far
    int m_pendingLink = -1; // the link the next \fldrslt shows
    QList<QByteArray> m_fields; // instruction groups of the other fields read so far
    std::vector<bool> m_fieldShown; // whether each has result text to carry it
    int m_pendingField = -1;
    QList<QByteArray> m_words; // the distinct words kept on runs and paragraphs
    QHash<QByteArray, int> m_wordIndex;

    QByteArray m_headerGroups;
    QByteArray m_sectionGroups;
    bool m_kept = false; // anything that refers to the file's tables
    QString m_deleted;
    RtfReading::CharState m_deletedChars;
};
