// The program's one exception type for failures a user should read about:
// the message is shown by the error report exactly as it stands.
#pragma once

#include <QString>
#include <exception>

class AppError : public std::exception
{
public:
    explicit AppError(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // Texts of the failures that several parts of the program raise. Paths
    // are shown cut to a readable length, reasons in Czech (SystemError).
    static AppError notAnInteger(const QString &text);
    static AppError cannotOpen(const QString &path, const QString &reason);
    static AppError cannotCreate(const QString &path, const QString &reason);
    static AppError cannotWrite(const QString &path, const QString &reason);
    // Saving goes through a temporary file beside the target: its folder
    // refused it, though the target itself may well be writable.
    static AppError cannotCreateTemporary(const QString &path, const QString &reason);

private:
    QString m_message;
    QByteArray m_utf8;
};
