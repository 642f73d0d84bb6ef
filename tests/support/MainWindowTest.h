// Taking a main window down at the end of a test.
#pragma once

#include "documents/fDite.h"
#include "shell/fHlavni.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace MainWindowTest {

// Marks every document unchanged, so that taking the window down closes
// them without their question, as the program's exit does.
inline void discardChanges(TfrmHlavni *main)
{
    if (!main)
        return;
    for (QMdiSubWindow *w : main->mdiArea()->subWindowList())
        if (auto *d = qobject_cast<TfrmDite *>(w->widget()))
            d->FZmenen = false;
}

} // namespace MainWindowTest
