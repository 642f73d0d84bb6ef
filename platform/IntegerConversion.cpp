/*
 * Parses in one pass from left to right: spaces, sign, base prefix, then digits to the end of the
 * text. The value gathers in 64 bits and is checked after each digit, so an overlong number is
 * refused before the accumulator itself can overflow.
 */
#include "platform/IntegerConversion.h"

#include "platform/AppError.h"

namespace IntegerConversion {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

qint32 strToInt(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }

    bool hex = false;
    // A lone "0" does not match the two-character prefix and stays a decimal digit.
    if (i < n && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }

    // Nothing is left to convert: an empty text, a bare sign, or a prefix without digits such as
    // "$" or "0x".
    if (i >= n)
        throw AppError::notAnInteger(text);

    quint64 value = 0;
    if (hex) {
        // Hexadecimal is a bit pattern: up to 32 bits, read as two's complement.
        for (; i < n; ++i) {
            const int d = hexDigit(text.at(i));
            if (d < 0)
                throw AppError::notAnInteger(text);
            value = value * 16 + quint64(d);
            if (value > 0xFFFFFFFFull)
                throw AppError::notAnInteger(text);
        }
        const auto bits = quint32(value);
        // Negation is done unsigned, where wrapping is defined: "-$1" becomes 0xFFFFFFFF, read as
        // -1, and "$80000000" gives -2147483648.
        return qint32(negative ? 0u - bits : bits);
    }

    // The negative range reaches one further, so "-2147483648" is accepted and "2147483648" is
    // not.
    const quint64 limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < u'0' || u > u'9')
            throw AppError::notAnInteger(text);
        value = value * 10 + quint64(u - u'0');
        if (value > limit)
            throw AppError::notAnInteger(text);
    }
    // Negated in 64 bits, because 2147483648 has no positive qint32 form.
    return negative ? qint32(-qint64(value)) : qint32(value);
}

} // namespace IntegerConversion
