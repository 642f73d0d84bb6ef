// Reaching a main window's own controls from a test, and taking the window
// down at the end of one.
#pragma once

#include "documents/fDite.h"
#include "platform/RequiredChild.h"
#include "shell/fHlavni.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace MainWindowTest {

// The frame's controls, by the names the window gives them: the program
// itself reaches them only through the window's named calls.
inline QMdiArea *documentArea(const TfrmHlavni &main)
{
    return requiredChild<QMdiArea>(main, "mdiArea");
}

inline QComboBox *fontNameBox(const TfrmHlavni &main)
{
    return requiredChild<QComboBox>(main, "cbDruhPisma");
}

inline QComboBox *fontSizeBox(const TfrmHlavni &main)
{
    return requiredChild<QComboBox>(main, "cbVelikostPisma");
}

// Marks every document unchanged, so that taking the window down closes
// them without their question, as the program's exit does.
inline void discardChanges(TfrmHlavni *main)
{
    if (!main)
        return;
    for (TfrmDite *d : main->dokumenty())
        d->FZmenen = false;
}

} // namespace MainWindowTest
