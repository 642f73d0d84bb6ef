// The toolbar clock's text and timing, apart from any widget.
#pragma once

#include <QString>
#include <QTime>

#include <optional>

namespace Clock {

// "hh:mm:ss", 24-hour, two digits each.
QString text(const QTime &cas);

// The clock's new caption, or nothing when the shown one is still right:
// the caption is replaced only when it changes.
std::optional<QString> novyTitulek(const QString &zobrazeny, const QTime &cas);

// Milliseconds to just past the next whole second, so the ticks follow the
// second boundary instead of drifting across it.
int doPristiSekundy(const QTime &cas);

} // namespace Clock
