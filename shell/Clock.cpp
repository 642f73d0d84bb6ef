#include "shell/Clock.h"

namespace Clock {

QString text(const QTime &cas)
{
    return cas.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QString> novyTitulek(const QString &zobrazeny, const QTime &cas)
{
    QString novy = text(cas);
    if (novy == zobrazeny)
        return std::nullopt;
    return novy;
}

int doPristiSekundy(const QTime &cas)
{
    // A few milliseconds past the boundary, so a tick never lands just short of it.
    return 1000 - cas.msec() + 5;
}

} // namespace Clock
