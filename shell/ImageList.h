// The image list shared by the main menu, the toolbar and the document
// windows' menus: icons by index, each at 16 x 16 and at twice that for dense
// screens. The first 19 are the original list's; the commands added since
// have theirs at indexes of their own further on, with gaps between.
#pragma once

#include <QIcon>

#include <array>

class ImageList
{
public:
    // Indexes below this; an index without an icon gives an empty one.
    static constexpr int Pocet = 70;

    ImageList();

    // An empty icon for an index outside the list.
    QIcon ikona(int index) const;

private:
    std::array<QIcon, Pocet> m_ikony;
};
