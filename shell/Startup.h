// The start-up sequence: splash, the long-lived windows, the main window
// shown. main() runs it with the full wait; the start-up benchmark with none.
#pragma once

#include <QString>

#include <memory>

class TfrmHlavni;

namespace Startup {

// Needs the application object. Returns the main window, already shown
// where `settingsFile` last kept it (when one is given); the about box and
// the encryption dialog are its children.
std::unique_ptr<TfrmHlavni> run(int cekejMs, const QString &settingsFile = {});

} // namespace Startup
