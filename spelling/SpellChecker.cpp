/*
 * Judges words against one dictionary at a time and remembers each verdict. The constructor only
 * picks a language; load() asks DictionaryLoader for the dictionary, and loaded() takes the result
 * when the watched future finishes. Until then every word passes, so callers wait for
 * dictionaryChanged and ask again. Words the user added or ignored are looked up before the
 * remembered verdicts, and all lookups share the form SpellWords::normalized gives.
 */
#include "spelling/SpellChecker.h"

#include "spelling/SpellDictionary.h"

#include <QSettings>

#include <algorithm>

namespace {

// The user's own settings ($XDG_CONFIG_HOME/skribolo/skribolo.conf), not the
// installation's skribolo.ini beside the executable.
struct UserSettings : QSettings
{
    // The open group puts the keys under "Pravopis/", e.g. "Pravopis/Zapnuto". A temporary
    // instance is enough for a write, as QSettings stores pending changes when destroyed.
    UserSettings()
        : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("skribolo"),
                    QStringLiteral("skribolo"))
    {
        beginGroup(QStringLiteral("Pravopis"));
    }
};

const QString onKey = QStringLiteral("Zapnuto");
const QString languageKey = QStringLiteral("Jazyk");

// Enough for any one text; past it the memory starts over.
constexpr qsizetype mostKnownWords = 200'000;

} // namespace

SpellChecker::SpellChecker(QObject *parent)
    : QObject(parent)
    , m_dictionaries(DictionaryFinder::find())
{
    UserSettings settings;
    m_on = settings.value(onKey, true).toBool();
    const QString saved = settings.value(languageKey).toString();
    const auto named = [this](const QString &name) {
        return std::find_if(m_dictionaries.cbegin(), m_dictionaries.cend(),
                            [&](const DictionaryInfo &d) { return d.name == name; });
    };
    const auto czech = std::find_if(m_dictionaries.cbegin(), m_dictionaries.cend(),
                                    [](const DictionaryInfo &d) { return d.name.startsWith(u"cs"); });
    // With "de_DE" saved but only cs_CZ and en_US installed, cs_CZ is taken. The substitute is not
    // written back, so de_DE returns in a later run once it is installed again.
    if (named(saved) != m_dictionaries.cend())
        m_language = saved;
    else if (czech != m_dictionaries.cend())
        m_language = czech->name;
    else if (!m_dictionaries.isEmpty())
        m_language = m_dictionaries.constFirst().name;
    else
        m_note = QStringLiteral("Kontrola pravopisu: nenalezen žádný slovník");
    // Connected before any future is set, so the end of a load cannot be missed.
    connect(&m_load, &QFutureWatcher<LoadedDictionary>::finished, this, &SpellChecker::loaded);
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::setLanguage(const QString &name)
{
    if (name == m_language)
        return;
    const auto found = std::find_if(m_dictionaries.cbegin(), m_dictionaries.cend(),
                                    [&](const DictionaryInfo &d) { return d.name == name; });
    if (found == m_dictionaries.cend())
        return;
    m_language = name;
    UserSettings().setValue(languageKey, name);
    // The old dictionary must go before load(), which returns early while one is held, and the
    // remembered verdicts were its own. Ignored and personal words stay, since they hold for every
    // language.
    m_dictionary.reset();
    m_known.clear();
    m_note.clear();
    load();
    Q_EMIT dictionaryChanged();
}

void SpellChecker::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    UserSettings().setValue(onKey, on);
    if (on)
        load();
    Q_EMIT dictionaryChanged();
}

void SpellChecker::load()
{
    // Already loading or loaded, or failed: a load is not tried again in this run.
    if (!m_on || m_dictionary || m_language.isEmpty() || m_watched == m_language)
        return;
    // The search always succeeds: a language that is not empty was taken from m_dictionaries,
    // which does not change after construction.
    const auto found = std::find_if(m_dictionaries.cbegin(), m_dictionaries.cend(),
                                    [&](const DictionaryInfo &d) { return d.name == m_language; });
    m_watched = m_language;
    m_load.setFuture(DictionaryLoader::load(*found));
}

void SpellChecker::loaded()
{
    const QFuture<LoadedDictionary> future = m_load.future();
    // The language may have changed while checking was off, when load() leaves the old future
    // watched; its dictionary must not be used for the new language. A future without a result has
    // nothing to read.
    if (m_watched != m_language || future.resultCount() == 0)
        return;
    const LoadedDictionary result = future.result();
    if (!result.dictionary) {
        m_note = QStringLiteral("Kontrola pravopisu: %1").arg(result.error);
        Q_EMIT dictionaryChanged();
        return;
    }
    m_dictionary = result.dictionary;
    m_known.clear();
    Q_EMIT dictionaryChanged();
}

bool SpellChecker::isCorrect(QStringView word)
{
    if (!m_dictionary)
        return true;
    const QString plain = SpellWords::normalized(word);
    // Asked before m_known, so a word once judged wrong is accepted after addWord() or
    // ignoreWord() without clearing the memory.
    if (m_ignored.contains(plain) || m_personal.contains(plain))
        return true;
    if (const auto known = m_known.constFind(plain); known != m_known.cend())
        return *known;
    if (m_known.size() >= mostKnownWords)
        m_known.clear();
    const bool correct = m_dictionary->isCorrect(plain);
    m_known.insert(plain, correct);
    return correct;
}

QList<WordSpan> SpellChecker::misspelt(QStringView text)
{
    QList<WordSpan> found;
    if (!isReady())
        return found;
    for (const WordSpan &word : SpellWords::split(text))
        if (!isCorrectIn(text, word))
            found.append(word);
    return found;
}

// The span must come from this same text. In "tj. dnes" the span 0, length 2 gives "tj"; if that
// fails, the full stop at 2 makes it "tj.", length 3. A word ending the text has no character
// after it to look at.
bool SpellChecker::isCorrectIn(QStringView text, const WordSpan &word)
{
    if (isCorrect(text.sliced(word.start, word.length)))
        return true;
    // An abbreviation ("č.", "Ing.", "tj.") is a word with its full stop:
    // the dictionary knows it so, where it knows it at all.
    return word.end() < text.size() && text.at(word.end()) == u'.'
           && isCorrect(text.sliced(word.start, word.length + 1));
}

QStringList SpellChecker::suggestions(QStringView word, int most)
{
    return m_dictionary ? m_dictionary->suggestions(SpellWords::normalized(word), most) : QStringList();
}

void SpellChecker::addWord(const QString &word)
{
    // If the list cannot be written, the exception leaves here and wordsChanged is not sent.
    m_personal.add(SpellWords::normalized(word));
    Q_EMIT wordsChanged();
}

void SpellChecker::ignoreWord(const QString &word)
{
    m_ignored.insert(SpellWords::normalized(word));
    Q_EMIT wordsChanged();
}
