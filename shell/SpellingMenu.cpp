/*
 * Adds the spelling items to the end of the menu and ties them to the checker. The ticks take
 * their starting state from the checker, and a click is passed straight on to it under
 * ErrorReport::guard.
 */
#include "shell/SpellingMenu.h"

#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "spelling/SpellChecker.h"

#include <QActionGroup>
#include <QMenu>

SpellingMenu::SpellingMenu(QMenu &format, SpellChecker &checker)
    : QObject(&format)
    , m_languages(new QMenu(QStringLiteral("&Jazyk kontroly"), &format))
{
    format.addSeparator();
    QAction *on = format.addAction(QStringLiteral("&Kontrola pravopisu"));
    on->setObjectName(QStringLiteral("itemKontrolaPravopisu"));
    on->setStatusTip(QStringLiteral("Podtrhávat chybně napsaná slova"));
    HelpViewer::setHelpContext(on, 125);
    on->setCheckable(true);
    // Set before toggled is connected, so showing the starting state does not call setOn().
    on->setChecked(checker.isOn());
    // The checker is held by reference and must outlive these connections.
    connect(on, &QAction::toggled, this, [&checker](bool checked) {
        ErrorReport::guard([&] { checker.setOn(checked); });
    });

    m_languages->setObjectName(QStringLiteral("itemJazykKontroly"));
    QAction *languagesItem = m_languages->menuAction();
    languagesItem->setObjectName(QStringLiteral("itemJazykKontrolyMenu"));
    languagesItem->setStatusTip(QStringLiteral("Slovník, podle kterého se kontroluje pravopis"));
    HelpViewer::setHelpContext(languagesItem, 126);
    format.addMenu(m_languages);
    // The group is exclusive by default, so ticking one language unticks the previous one.
    auto *group = new QActionGroup(m_languages);
    for (const DictionaryInfo &dictionary : checker.dictionaries()) {
        QAction *item = m_languages->addAction(dictionary.title());
        item->setObjectName(QStringLiteral("itemJazyk_") + dictionary.name);
        item->setCheckable(true);
        item->setChecked(dictionary.name == checker.language());
        group->addAction(item);
        // triggered fires just for the picked item; toggled would also fire for the language
        // losing its tick.
        connect(item, &QAction::triggered, this, [&checker, name = dictionary.name] {
            ErrorReport::guard([&] { checker.setLanguage(name); });
        });
    }

    // Without a dictionary nothing can be checked: the items say why.
    if (checker.dictionaries().isEmpty()) {
        // Disabling languagesItem closes off the whole submenu.
        for (QAction *item : {on, languagesItem}) {
            item->setEnabled(false);
            item->setStatusTip(checker.note());
        }
    }
}
