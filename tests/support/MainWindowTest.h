// Reaching a main window's own controls from a test; a main window for each
// test function of a suite, and taking it down at the end of one.
#pragma once

#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/RequiredChild.h"
#include "shell/fHlavni.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>

#include <memory>
#include <utility>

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

// A suite's main window: built and shown for each test function by
// openMainWindow() (in its init()), the error reports it would show
// collected in m_reports instead, and taken down by closeMainWindow() (in
// its cleanup()) as the program's exit does.
class Fixture
{
public:
    enum class Wait { Exposed, Active };

protected:
    // False when the window never shows (or, with Active, never takes the keys).
    [[nodiscard]] bool openMainWindow(Wait wait = Wait::Exposed, TfrmHlavni::ZdrojCasu hodiny = {})
    {
        m_main = std::make_unique<TfrmHlavni>(0, std::move(hodiny));
        m_main->show();
        if (wait == Wait::Active) {
            m_main->activateWindow();
            if (!QTest::qWaitForWindowActive(m_main.get()))
                return false;
        } else if (!QTest::qWaitForWindowExposed(m_main.get())) {
            return false;
        }
        m_reports.clear();
        ErrorReport::setPresenter([this](const QString &text) { m_reports << text; });
        return true;
    }

    void closeMainWindow()
    {
        discardChanges(m_main.get());
        m_main.reset();
        ErrorReport::setPresenter({});
    }

    std::unique_ptr<TfrmHlavni> m_main;
    QStringList m_reports;
};

} // namespace MainWindowTest
