/*
 * Finds dictionaries by listing folders in order and keeping the first readable pair of files for
 * each name. The folders come from a list shared by the whole process when one is set, otherwise
 * from the standard data locations. Setting that list affects later searches only, not results
 * already returned.
 */
#include "spelling/DictionaryFinder.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Created at first use and held without a lock, so setSearchPaths must not run while another
// thread searches.
QStringList &overridden()
{
    static QStringList paths;
    return paths;
}

} // namespace

QString DictionaryInfo::title() const
{
    const QLocale locale(name);
    // An unknown name makes the C locale, whose language says nothing.
    if (locale.language() == QLocale::C)
        return name;
    return QStringLiteral("%1 (%2)").arg(locale.nativeLanguageName(), name);
}

QStringList DictionaryFinder::searchPaths()
{
    if (!overridden().isEmpty())
        return overridden();
    QStringList paths;
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << data + QStringLiteral("/hunspell");
    paths << QStringLiteral("/usr/share/hunspell");
    // The standard locations often include /usr/share already. The first occurrence stays, so the
    // order of precedence holds.
    paths.removeDuplicates();
    return paths;
}

void DictionaryFinder::setSearchPaths(const QStringList &paths)
{
    overridden() = paths;
}

QList<DictionaryInfo> DictionaryFinder::find(const QStringList &paths)
{
    QList<DictionaryInfo> found;
    for (const QString &path : paths) {
        const QDir dir(path);
        for (const QString &aff : dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable)) {
            // Drops the four characters of the suffix: "cs_CZ.aff" gives "cs_CZ".
            const QString name = aff.chopped(4);
            const QString dic = dir.filePath(name + QStringLiteral(".dic"));
            // A name counts as known only once its pair was complete, so an .aff without a
            // readable .dic does not hide a full pair in a later folder.
            const bool known = std::any_of(found.cbegin(), found.cend(),
                                           [&](const DictionaryInfo &d) { return d.name == name; });
            // Hyphenation patterns and thesauri share the folder with other suffixes.
            if (!known && QFileInfo(dic).isReadable())
                found.append({name, dir.filePath(aff), dic});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const DictionaryInfo &a, const DictionaryInfo &b) { return a.name < b.name; });
    return found;
}
