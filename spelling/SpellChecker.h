// Spell checking for the whole run: the dictionaries found, the user's switch
// and language (kept in the user's settings), the loaded dictionary, the
// words the user added or ignored, and a memory of the words already judged.
#pragma once

#include "spelling/DictionaryFinder.h"
#include "spelling/DictionaryLoader.h"
#include "spelling/PersonalWordList.h"
#include "spelling/SpellWords.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

class SpellChecker : public QObject
{
    Q_OBJECT

public:
    // Finds the installed dictionaries and reads the user's settings; the
    // dictionary itself is loaded at the first need (load()).
    explicit SpellChecker(QObject *parent = nullptr);
    ~SpellChecker() override;

    const QList<DictionaryInfo> &dictionaries() const { return m_dictionaries; }
    // The chosen dictionary's name; empty when there is none.
    const QString &language() const { return m_language; }
    void setLanguage(const QString &name);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    // Something to tell the user: no dictionary installed, or it failed to load.
    const QString &note() const { return m_note; }

    // On, and the dictionary loaded: the words can be judged.
    bool isReady() const { return m_on && m_dictionary; }
    // Starts loading the chosen dictionary unless it is loaded or loading.
    void load();

    // The words of `text` the dictionary does not know; none until ready.
    QList<WordSpan> misspelt(QStringView text);
    bool isCorrect(QStringView word);
    // The word at `word` in `text`, with the full stop after it when the
    // dictionary knows it with one.
    bool isCorrectIn(QStringView text, const WordSpan &word);
    QStringList suggestions(QStringView word, int most);

    // Accepted from now on, in every document: for good (the personal word
    // list; throws AppError when it cannot be written), or for this run.
    void addWord(const QString &word);
    void ignoreWord(const QString &word);

Q_SIGNALS:
    // Everything may be judged anew: the dictionary loaded or changed, the
    // checking switched on or off.
    void dictionaryChanged();
    // Some words are now accepted.
    void wordsChanged();

private:
    void loaded();

    QList<DictionaryInfo> m_dictionaries;
    QString m_language;
    bool m_on = true;
    QString m_note;
    std::shared_ptr<SpellDictionary> m_dictionary;
    QFutureWatcher<LoadedDictionary> m_load;
    QString m_watched; // the language m_load is for
    PersonalWordList m_personal;
    QSet<QString> m_ignored;
    QHash<QString, bool> m_known;
};
