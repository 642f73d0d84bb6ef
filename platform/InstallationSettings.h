// The values that belong to an installation rather than to the code: the
// cipher constants and the preset first keys, kept in "skribolo.ini" beside
// the executable. Every read goes to the file, so an administrator's edit takes
// effect at once, and a missing or damaged value is an error, never a zero.
#pragma once

#include <QString>
#include <QStringList>

class InstallationSettings
{
public:
    static constexpr int presetKeyCount = 5;

    explicit InstallationSettings(QString path = defaultPath());

    static QString defaultPath();
    const QString &path() const { return m_path; }

    // Constants 1 to 3 of the ciphers; throws AppError when unusable.
    quint32 cipherConstant(int number) const;
    // The five preset first keys, eight decimal digits each; throws AppError.
    QStringList presetKeys() const;

private:
    QString value(const QString &key) const;
    [[noreturn]] void fail(const QString &key) const;

    QString m_path;
};
