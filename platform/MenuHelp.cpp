/*
 * An event filter for menus and menu bars that turns F1 on a highlighted item into a help topic.
 * The key passes through twice: first as ShortcutOverride, which is claimed, then as KeyPress,
 * which finds the context and opens the help.
 */
#include "platform/MenuHelp.h"

#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

MenuHelp::MenuHelp(std::function<HelpViewer *()> viewer, QObject *parent)
    : QObject(parent), m_viewer(std::move(viewer))
{
}

void MenuHelp::watch(QObject *menu)
{
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
}

bool MenuHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    auto *menu = qobject_cast<QMenu *>(watched);
    QAction *vybrana = menu ? menu->activeAction() : nullptr;
    if (auto *bar = qobject_cast<QMenuBar *>(watched); bar && bar->hasFocus())
        vybrana = bar->activeAction();
    if (!vybrana)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps "Obsah" (F1) from taking the key while an item is highlighted.
        event->accept();
        return true;
    }
    int kontext = HelpViewer::helpContext(vybrana);
    // An item without a context takes that of the nearest enclosing menu: 0 on the item and 101 on
    // its submenu's action gives 101. If none has one, topic 0 is requested.
    for (QWidget *w = menu; kontext == 0 && w; w = w->parentWidget()) {
        auto *nadrazene = qobject_cast<QMenu *>(w);
        if (!nadrazene)
            break;
        kontext = HelpViewer::helpContext(nadrazene->menuAction());
    }
    // An open popup grabs mouse and keyboard, so nested menus are closed one by one before the
    // help window appears.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    ErrorReport::guard([&] { m_viewer()->showTopic(kontext); });
    return true;
}
