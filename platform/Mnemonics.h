// Keyboard access for every menu item: an item whose caption carries no
// "&" letter gets one that none of its siblings uses. Captions that have a
// letter keep it, even where two siblings share one: Qt's menus then move
// between them at each press of the letter, and the menu bar does so too
// (TfrmHlavni's filter).
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QMenu;

namespace Mnemonics {

// The letter a caption gives its item (upper case), or none.
QChar letter(const QString &caption);

// The captions of one menu, in order, each with a letter. Free letters are
// taken by preference from the first letter of the caption, then of its
// later words, then any of its letters or digits, in reading order; only
// plain ASCII letters and digits, which every keyboard can type. Empty
// captions (separators) stay empty, as does one with no free letter left.
QStringList assign(const QStringList &captions);

// The same for a menu's visible items, now and whenever it opens (its
// items may come and go: recent files, windows, suggestions).
void apply(QMenu &menu);

} // namespace Mnemonics
