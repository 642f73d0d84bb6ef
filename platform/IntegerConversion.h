// Text to a signed 32-bit integer, with the rules users of the program rely on
// when they type keys and font sizes.
#pragma once

#include <QString>

namespace IntegerConversion {

// Accepts optional leading spaces, an optional sign, then either decimal
// digits or hexadecimal digits after "$", "x", "X", "0x" or "0X". A
// hexadecimal value may use all 32 bits ("$FFFFFFFF" is -1). Anything else,
// trailing blanks included, throws AppError::notAnInteger(text).
qint32 strToInt(const QString &text);

} // namespace IntegerConversion
