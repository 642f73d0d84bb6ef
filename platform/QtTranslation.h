// Qt's own Czech texts: the standard dialogs (file, font, colour, print) and
// the standard buttons of the message boxes speak the program's language.
#pragma once

#include <QString>

namespace QtTranslation {

// Qt's translations folder, where Debian's qt6-translations-l10n puts them.
QString defaultFolder();

// Installs Qt's Czech translation from `folder` in the running application.
// Returns false when it cannot be loaded: the program then runs with Qt's
// English texts, which is no reason to stop it.
bool install(const QString &folder = defaultFolder());

} // namespace QtTranslation
