// Splits RTF bytes into groups, control words, control symbols, \'hh bytes
// and runs of text. It never fails: whatever it cannot make sense of it
// drops, and it only ever moves forward, so every input ends.
#pragma once

#include <QByteArrayView>

class RtfTokenizer
{
public:
    enum class Kind {
        End,        // no more data
        GroupOpen,  // {
        GroupClose, // }
        Word,       // \letters with an optional parameter
        Symbol,     // \ and one other character (\~, \*, \{ ...)
        HexByte,    // \'hh
        Text,       // bytes up to the next \, {, }, CR, LF or NUL
    };

    // Longest control word kept; longer ones are read whole but have no name,
    // so no table entry matches them.
    static constexpr int MaxWordLength = 32;

    struct Token
    {
        Kind kind = Kind::End;
        QByteArrayView text; // the word's letters, or the run of text
        int param = 0;       // saturated to the int range
        bool hasParam = false;
        char symbol = 0;
        unsigned char byte = 0;
    };

    explicit RtfTokenizer(QByteArrayView data) : m_data(data) {}

    Token next();

    // Skips raw bytes (the data of \binN), at most to the end.
    void skipBytes(qint64 count);

    // Skips the rest of the current group, nested groups and \bin data
    // included, up to and including its closing brace (or to the end).
    // Whether the closing brace was found.
    bool skipGroup();

    qsizetype position() const { return m_pos; }
    QByteArrayView data() const { return m_data; }

private:
    Token readControl();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    qsizetype m_reportAt = 0; // where the position is next told to ReadProgress
};
