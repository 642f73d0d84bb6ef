/*
 * Runs each dictionary load on the global thread pool and keeps its future in a table, so a later
 * request for the same unchanged files gets the same future, finished or not. The worker turns
 * standard exceptions into the result's error text.
 */
#include "spelling/DictionaryLoader.h"

#include "platform/AppError.h"
#include "spelling/SpellDictionary.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QPromise>
#include <QThreadPool>

QFuture<LoadedDictionary> DictionaryLoader::load(const DictionaryInfo &info)
{
    // Only the user-interface thread asks; the workers only fulfil.
    static QHash<QString, QFuture<LoadedDictionary>> loads;
    // A dictionary replaced on disk (an upgrade) is loaded anew.
    QString key;
    for (const QString &path : {info.affPath, info.dicPath}) {
        const QFileInfo file(path);
        key += QStringLiteral("%1 %2 %3\n").arg(path).arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
    }
    // Failed loads stay in the table too: asking again for unchanged files returns the same error.
    if (const auto known = loads.constFind(key); known != loads.cend())
        return *known;

    // A QPromise cannot be copied; sharing it lets the task be copied and keeps it alive after
    // this function returns.
    auto promise = std::make_shared<QPromise<LoadedDictionary>>();
    QFuture<LoadedDictionary> future = promise->future();
    loads.insert(key, future);
    promise->start();
    QThreadPool::globalInstance()->start([promise, info] {
        LoadedDictionary loaded;
        try {
            loaded.dictionary = std::make_shared<SpellDictionary>(info.affPath, info.dicPath);
        } catch (const AppError &e) {
            loaded.error = e.message();
        } catch (const std::exception &e) {
            loaded.error = QString::fromLocal8Bit(e.what());
        }
        // The result goes in before finish, since a finished promise takes no more results.
        promise->addResult(std::move(loaded));
        promise->finish();
    });
    return future;
}
