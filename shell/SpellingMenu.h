// The spelling items of the "Formát" menu: checking on or off, and the
// language of its dictionary, both kept by the run's SpellChecker.
#pragma once

#include <QObject>

class QMenu;
class SpellChecker;

class SpellingMenu : public QObject
{
    Q_OBJECT

public:
    SpellingMenu(QMenu &format, SpellChecker &checker);

    QMenu *languages() const { return m_languages; }

private:
    QMenu *m_languages;
};
