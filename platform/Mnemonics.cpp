/*
 * Picks an access letter for captions that have none and writes it into them as an "&". apply()
 * runs the pass over a menu at once and again at each opening; a pass collects the visible
 * captions, hands them to assign() and sets the texts that changed. Letters from an earlier pass
 * are by then part of the captions, so assign() counts them as taken and they stay put.
 */
#include "platform/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <functional>

namespace Mnemonics {

namespace {

bool typeable(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// Where "&" introduces a letter (not "&&"), or -1.
qsizetype marker(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return i;
        // Skips the second half of an "&&" pair, so that in "A&&&B" the third "&" is the one
        // found, at 3.
        ++i;
    }
    return -1;
}

void applyOnce(QMenu &menu)
{
    QList<QAction *> items;
    QStringList captions;
    for (QAction *a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        items << a;
        captions << a->text();
    }
    const QStringList assigned = assign(captions);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (assigned.at(i) != captions.at(i))
            items.at(i)->setText(assigned.at(i));
}

} // namespace

QChar letter(const QString &caption)
{
    const qsizetype at = marker(caption);
    return at < 0 ? QChar() : caption.at(at + 1).toUpper();
}

QStringList assign(const QStringList &captions)
{
    QStringList result = captions;
    QString used;
    QList<qsizetype> without;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions.at(i).isEmpty())
            continue;
        if (const QChar c = letter(captions.at(i)); !c.isNull())
            used += c;
        else
            without << i;
    }
    // Three rounds, so that an item's own first letter is not taken by a
    // sibling's third choice.
    const std::function<bool(const QString &, qsizetype)> rounds[] = {
        [](const QString &, qsizetype at) { return at == 0; },
        [](const QString &caption, qsizetype at) { return at > 0 && caption.at(at - 1).isSpace(); },
        [](const QString &, qsizetype) { return true; },
    };
    // With "Otevřít" and "Obsah", round one gives O to the first; "Obsah" finds O used, has no
    // later word, and gets b in round three: "O&bsah".
    for (const auto &wanted : rounds) {
        for (auto it = without.begin(); it != without.end();) {
            const QString &caption = captions.at(*it);
            qsizetype chosen = -1;
            for (qsizetype at = 0; at < caption.size() && chosen < 0; ++at)
                if (typeable(caption.at(at)) && wanted(caption, at) && !used.contains(caption.at(at).toUpper()))
                    chosen = at;
            if (chosen < 0) {
                ++it;
                continue;
            }
            used += caption.at(chosen).toUpper();
            result[*it] = QString(caption).insert(chosen, u'&');
            it = without.erase(it);
        }
    }
    return result;
}

void apply(QMenu &menu)
{
    applyOnce(menu);
    if (menu.property("mnemonicsFollow").toBool())
        return;
    // Marks the menu as connected, so that a later call only reruns the pass and does not connect
    // a second time.
    menu.setProperty("mnemonicsFollow", true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { applyOnce(menu); });
}

} // namespace Mnemonics
