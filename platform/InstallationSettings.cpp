/*
 * Reads the cipher constants and preset keys from the INI file, checking the form of each before
 * handing it out. Both public readers go through value(), which opens the file anew and rejects a
 * missing file, a parse error or an absent key. fail() throws the error for an absent or malformed
 * entry, so callers get a usable value or an AppError.
 */
#include "platform/InstallationSettings.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

InstallationSettings::InstallationSettings(QString path)
    : m_path(std::move(path))
{
}

QString InstallationSettings::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("skribolo.ini"));
}

QString InstallationSettings::value(const QString &key) const
{
    // Checked first because QSettings takes a file that does not exist for an empty one and
    // reports no error.
    const QFileInfo info(m_path);
    if (!info.isFile() || !info.isReadable())
        throw AppError(QStringLiteral("Soubor nastavení \"%1\" chybí nebo jej nelze číst.")
                           .arg(QDir::toNativeSeparators(m_path)));
    const QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Soubor nastavení \"%1\" je poškozený.")
                           .arg(QDir::toNativeSeparators(m_path)));
    const QVariant v = settings.value(key);
    if (!v.isValid())
        fail(key);
    return v.toString().trimmed();
}

void InstallationSettings::fail(const QString &key) const
{
    throw AppError(QStringLiteral("V souboru nastavení \"%1\" chybí platná hodnota %2.")
                       .arg(QDir::toNativeSeparators(m_path), key));
}

quint32 InstallationSettings::cipherConstant(int number) const
{
    const QString key = QStringLiteral("Cipher/Constant%1").arg(number);
    const QString text = value(key);
    // The pattern admits digits alone, so a sign is refused. Ten digits can still exceed 32 bits:
    // 4294967296 passes the pattern and fails the range test below.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 10);
    if (!digits.match(text).hasMatch() || !ok || v > 0xFFFFFFFFull)
        fail(key);
    return quint32(v);
}

QStringList InstallationSettings::presetKeys() const
{
    // The keys stay text, so leading zeros survive: "00001234" is valid, "1234" is not.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    QStringList keys;
    // Entries are numbered from 1, "Key1" to "Key5". One bad entry throws, so a shorter list is
    // never returned.
    for (int i = 1; i <= presetKeyCount; ++i) {
        const QString key = QStringLiteral("PresetKeys/Key%1").arg(i);
        const QString text = value(key);
        if (!eightDigits.match(text).hasMatch())
            fail(key);
        keys << text;
    }
    return keys;
}
