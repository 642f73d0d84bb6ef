// Loading a dictionary takes seconds, so it runs on a worker thread, once per
// run: every checker of the run shares what was loaded.
#pragma once

#include "spelling/DictionaryFinder.h"

#include <QFuture>
#include <QString>

#include <memory>

class SpellDictionary;

struct LoadedDictionary
{
    std::shared_ptr<SpellDictionary> dictionary; // null when it failed
    QString error;
};

namespace DictionaryLoader {

// The dictionary's load, started at the first request. The application waits
// for unfinished loads when it ends.
QFuture<LoadedDictionary> load(const DictionaryInfo &info);

} // namespace DictionaryLoader
