/*
 * Builds the exceptions whose text reaches the user; each factory returns the object and leaves
 * the throw to its caller.
 */
#include "platform/AppError.h"

#include <QDir>

// what() returns a pointer into the UTF-8 copy, so that copy has to live as long as the exception.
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
    // One arg() call fills both places, so a "%2" inside the path stays as it is.
    return AppError(QStringLiteral("Soubor \"%1\" nelze otevřít. %2")
                        .arg(QDir::toNativeSeparators(path), reason));
}

AppError AppError::cannotCreate(const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("Soubor \"%1\" nelze vytvořit. %2")
                        .arg(QDir::toNativeSeparators(path), reason));
}

AppError AppError::cannotWrite(const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("Do souboru \"%1\" nelze zapsat. %2")
                        .arg(QDir::toNativeSeparators(path), reason));
}
