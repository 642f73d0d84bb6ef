// Names as messages show them: a name of any length is cut in its middle,
// so that a box lays out in an instant and still shows where the name
// starts (its folder) and how it ends (the file's own name).
#pragma once

#include <QString>

namespace ShownName {

// At most about `most` characters: the start and the end of `name` with
// "…" between them. Shorter names come back as they are.
QString elided(const QString &name, qsizetype most = 160);

// As elided(), of the path in the system's own notation.
QString path(const QString &path, qsizetype most = 160);

} // namespace ShownName
