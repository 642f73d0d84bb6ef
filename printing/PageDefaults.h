// The user's default page for new documents: the last one chosen in the page
// setup, kept in the user's own settings file beside the recent files list.
// Without a file it lives only as long as this object.
#pragma once

#include <QPageLayout>
#include <QString>

class PageDefaults
{
public:
    explicit PageDefaults(QString settingsFile = {});
    void setSettingsFile(const QString &settingsFile) { m_settingsFile = settingsFile; }

    // The page last stored, or A4 upright with 2.5 cm margins.
    QPageLayout page() const;
    void store(const QPageLayout &page);

private:
    QString m_settingsFile;
    QPageLayout m_page;
};
