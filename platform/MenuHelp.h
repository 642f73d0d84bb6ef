// F1 on a highlighted menu item opens the item's help topic, or its menu's
// when the item has none, or topic 0; while an item is highlighted F1 is not
// the shortcut of "Obsah". An event filter for the menu bar and every menu.
#pragma once

#include <QObject>

#include <functional>

class HelpViewer;

class MenuHelp : public QObject
{
public:
    // `viewer` gives the help window, made at its first use.
    MenuHelp(std::function<HelpViewer *()> viewer, QObject *parent);

    // F1 on `menu` (a menu or the menu bar) opens topics from now on.
    void watch(QObject *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<HelpViewer *()> m_viewer;
};
