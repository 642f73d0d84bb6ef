// The image list shared by the main menu, the toolbar and the document
// windows' menus: the 19 icons of the toolbar and menus, and those of the
// commands added since, each at 16 x 16 and at twice that for dense screens.
#pragma once

#include <QIcon>

#include <array>

class ImageList
{
public:
    static constexpr int Pocet = 34;

    ImageList();

    // An empty icon for an index outside the list.
    QIcon ikona(int index) const;

private:
    std::array<QIcon, Pocet> m_ikony;
};
