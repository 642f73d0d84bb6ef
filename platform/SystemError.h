// The system's reasons for a failure, in Czech whatever the locale: the C
// library's texts follow LC_MESSAGES (English under C.UTF-8) and Qt passes
// them on, with some English texts of its own besides.
#pragma once

#include <QString>

class QFileDevice;

namespace SystemError {

// The reason for an error number, as a sentence without its full stop.
QString text(int errnum);

// A reason Qt gave (a file's errorString()), in Czech: the system's text of
// an error number becomes ours, Qt's own English texts are translated, and
// anything else is passed on as it is.
QString translated(const QString &reason);
QString reason(const QFileDevice &file);

} // namespace SystemError
