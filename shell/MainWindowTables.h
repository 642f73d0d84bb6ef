// The main window's menu bar, toolbars and document command group, built
// from tables: each row names a control and says what it shows and runs.
#pragma once

#include <utility>
#include <vector>

class ImageList;
class QObject;
class TfrmHlavni;

// What enabling or disabling the document commands does to one control.
enum class KrokSkupinyPrikazu { Zapni, Vypni, Stiskni, VypniAUvolni };

class MainWindowTables
{
public:
    // The controls of a switch of the command group, in the order it
    // touches them, each with what it does to it.
    using Group = std::vector<std::pair<QObject *, KrokSkupinyPrikazu>>;

    // The menus of the bar and their items, each item running its handler
    // of the window, with its key, status text, help context and icon.
    static void buildMenus(TfrmHlavni &window, const ImageList &obrazky);
    // The toolbars: the buttons, the font name and size boxes, the clock and
    // date panels, with their accessible names, tooltips and keys.
    static void buildToolbars(TfrmHlavni &window, const ImageList &obrazky);

    // The command group's two switches, their controls found in the window
    // once its menus and toolbars stand; a name that names nothing stops the
    // program.
    static Group enabling(const QObject &window);
    static Group disabling(const QObject &window);
    static void apply(const Group &group);
};
