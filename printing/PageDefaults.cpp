#include "printing/PageDefaults.h"

#include "printing/PageSetup.h"

#include <QSettings>

namespace {

// The page as RTF words: one text that says it all, and that the next
// version of the program reads the same way.
const QString key = QStringLiteral("Stranka/Vychozi");

} // namespace

PageDefaults::PageDefaults(QString settingsFile)
    : m_settingsFile(std::move(settingsFile)), m_page(PageSetup::standard())
{
}

QPageLayout PageDefaults::page() const
{
    if (m_settingsFile.isEmpty())
        return m_page;
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    const QString stored = settings.value(key).toString();
    if (stored.isEmpty())
        return PageSetup::standard();
    return PageSetup::parse(stored.toLatin1(), PageSetup::standard()).page;
}

void PageDefaults::store(const QPageLayout &page)
{
    if (m_settingsFile.isEmpty()) {
        m_page = page;
        return;
    }
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(key, QString::fromLatin1(PageSetup::words(page)));
}
