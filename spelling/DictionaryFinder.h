// The Hunspell dictionaries installed on the system: a pair of files NAME.aff
// and NAME.dic in one of the folders searched.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct DictionaryInfo
{
    QString name; // "cs_CZ"
    QString affPath;
    QString dicPath;

    // "čeština (cs_CZ)": the language in its own words, and the name.
    QString title() const;
};

namespace DictionaryFinder {

// The user's data folder first ($XDG_DATA_HOME/hunspell), then the system's
// ($XDG_DATA_DIRS, and /usr/share/hunspell where Debian puts them), unless
// set otherwise.
QStringList searchPaths();
// Replaces the folders searched; an empty list restores the usual ones.
void setSearchPaths(const QStringList &paths);

// One entry per name, the first folder's winning, sorted by name.
QList<DictionaryInfo> find(const QStringList &paths = searchPaths());

} // namespace DictionaryFinder
