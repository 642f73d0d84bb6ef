/*
 * Each factory fills a message template and returns a finished AppError by value; throwing it is
 * left to the caller.
 */
#include "platform/AppError.h"

#include "platform/ShownName.h"
#include "platform/SystemError.h"

// m_utf8 is converted from m_message, not from the moved-out parameter, so m_message must stay
// declared first.
AppError::AppError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

AppError AppError::notAnInteger(const QString &text)
{
    return AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

AppError AppError::cannotOpen(const QString &path, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" inside the path is not taken for the reason's
    // place.
    return AppError(QStringLiteral("Soubor \"%1\" nelze otevřít. %2")
                        .arg(ShownName::path(path), SystemError::translated(reason)));
}

AppError AppError::cannotCreate(const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("Soubor \"%1\" nelze vytvořit. %2")
                        .arg(ShownName::path(path), SystemError::translated(reason)));
}

AppError AppError::cannotWrite(const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("Do souboru \"%1\" nelze zapsat. %2")
                        .arg(ShownName::path(path), SystemError::translated(reason)));
}

AppError AppError::cannotCreateTemporary(const QString &path, const QString &reason)
{
    // For "/tmp/a.odt" slash is 4, giving folder "/tmp" and name "a.odt"; for "/a.odt" it is 0 and
    // left(0) would be empty, hence the "/".
    const int slash = int(path.lastIndexOf(u'/'));
    return AppError(QStringLiteral("Ve složce \"%1\" nelze vytvořit dočasný soubor, přes který se ukládá \"%2\". %3")
                        .arg(ShownName::path(slash <= 0 ? QStringLiteral("/") : path.left(slash)),
                             ShownName::elided(path.mid(slash + 1)), SystemError::translated(reason)));
}
