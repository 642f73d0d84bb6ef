#include "rtf/RtfTokenizer.h"

#include "rtf/ReadProgress.h"

#include <climits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters that end a run of text. CR, LF and NUL are not text in RTF.
bool endsText(char c)
{
    return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c == '\0';
}

RtfTokenizer::Token tokenOf(RtfTokenizer::Kind kind)
{
    RtfTokenizer::Token token;
    token.kind = kind;
    return token;
}

} // namespace

RtfTokenizer::Token RtfTokenizer::next()
{
    const qsizetype size = m_data.size();
    // The reader's work follows its position through the bytes closely
    // enough for a window to show how far a large file's opening has got.
    if (m_pos >= m_reportAt) {
        ReadProgress::report(m_pos, size);
        m_reportAt = m_pos + 64 * 1024;
    }
    while (m_pos < size) {
        const char c = m_data[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            return tokenOf(Kind::GroupOpen);
        case '}':
            ++m_pos;
            return tokenOf(Kind::GroupClose);
        case '\\':
            return readControl();
        case '\r':
        case '\n':
        case '\0':
            ++m_pos;
            continue;
        default: {
            const qsizetype start = m_pos;
            while (m_pos < size && !endsText(m_data[m_pos]))
                ++m_pos;
            Token token = tokenOf(Kind::Text);
            token.text = m_data.sliced(start, m_pos - start);
            return token;
        }
        }
    }
    return tokenOf(Kind::End);
}

RtfTokenizer::Token RtfTokenizer::readControl()
{
    const qsizetype size = m_data.size();
    ++m_pos; // the backslash
    if (m_pos >= size)
        return tokenOf(Kind::End);

    const char first = m_data[m_pos];
    if (!isLetter(first)) {
        ++m_pos;
        if (first == '\'') {
            // A digit past the end of the data counts as invalid, like a non-hex character. For
            // \'e9 the digits are 14 and 9, giving byte 233.
            const int high = m_pos < size ? hexValue(m_data[m_pos]) : -1;
            const int low = m_pos + 1 < size ? hexValue(m_data[m_pos + 1]) : -1;
            if (high < 0 || low < 0) {
                // Not an escape after all: the \' becomes a symbol nobody knows,
                // and what follows it is read as text.
                Token token = tokenOf(Kind::Symbol);
                token.symbol = first;
                return token;
            }
            m_pos += 2;
            Token token = tokenOf(Kind::HexByte);
            token.byte = static_cast<unsigned char>(high * 16 + low);
            return token;
        }
        Token token = tokenOf(Kind::Symbol);
        token.symbol = first;
        return token;
    }

    Token token = tokenOf(Kind::Word);
    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(m_data[m_pos]))
        ++m_pos;
    if (m_pos - start <= MaxWordLength)
        token.text = m_data.sliced(start, m_pos - start);

    // A minus is a sign only when a digit follows; otherwise it stays in the data and starts the
    // next text run.
    const bool negative = m_pos + 1 < size && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1]);
    if (negative)
        ++m_pos;
    if (m_pos < size && isDigit(m_data[m_pos])) {
        // Saturate instead of overflowing; the digits are consumed whatever their count.
        long long value = 0;
        // One more than INT_MAX, so that INT_MIN can still be reached. Growth stops once value
        // gets there: for 99999999999 it halts at 9999999999, the last digit is only consumed, and
        // the result is INT_MAX.
        constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
        while (m_pos < size && isDigit(m_data[m_pos])) {
            if (value < limit)
                value = value * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            value = value > limit ? -limit : -value;
        else if (value > INT_MAX)
            value = INT_MAX;
        token.param = static_cast<int>(value < INT_MIN ? INT_MIN : value);
        token.hasParam = true;
    }
    // One space belongs to the word as its delimiter; a second one is text.
    if (m_pos < size && m_data[m_pos] == ' ')
        ++m_pos;
    return token;
}

void RtfTokenizer::skipBytes(qint64 count)
{
    if (count <= 0)
        return;
    const qsizetype remaining = m_data.size() - m_pos;
    m_pos += count < remaining ? qsizetype(count) : remaining;
}

// Call it with the opening brace already consumed, since depth starts at 1.
bool RtfTokenizer::skipGroup()
{
    // Only braces, escapes and \bin matter here; everything else is passed over.
    qsizetype depth = 1;
    const qsizetype size = m_data.size();
    while (m_pos < size) {
        const char c = m_data[m_pos];
        if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            ++m_pos;
            if (--depth == 0)
                return true;
        } else if (c == '\\') {
            // Binary data may hold brace bytes that must not count. This tests only a prefix;
            // readControl() then reads the whole word, so a longer name skips no data.
            if (m_pos + 3 < size && m_data[m_pos + 1] == 'b' && m_data[m_pos + 2] == 'i'
                && m_data[m_pos + 3] == 'n') {
                const Token token = readControl();
                if (token.text == "bin" && token.hasParam)
                    skipBytes(token.param);
            } else {
                m_pos += 2; // an escaped brace or backslash must not count
            }
        } else {
            ++m_pos;
        }
    }
    // A backslash as the last byte moves the cursor one past the end; skipBytes() needs it within
    // the data.
    if (m_pos > size)
        m_pos = size;
    return false;
}
