// Keeps a suite that prints away from the machine's print server.
#pragma once

#include <QByteArray>
#include <QDir>

namespace NoPrintServer {

// The suites print to PDF files only, yet Qt's print dialog and printers ask
// the print server for its printers and wait up to a minute for each answer:
// a server that hangs, or any program listening on its port, held a suite for
// many minutes. Pointing the printing library at a socket that does not exist
// makes that question fail at once. Call before the first printer or print
// dialog is made.
inline void isolate()
{
    qputenv("CUPS_SERVER", QDir::temp().filePath(QStringLiteral("skribolo-tests-no-print-server")).toLocal8Bit());
}

} // namespace NoPrintServer
