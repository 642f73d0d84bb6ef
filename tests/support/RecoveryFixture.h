// A suite's main window whose documents are kept for recovery, as the
// program's are: a recovery store in the scratch folder and the autosave
// over it, whose rounds the tests run themselves (no timer).
#pragma once

#include "documents/RecoveryStore.h"
#include "shell/Autosave.h"
#include "support/MainWindowTest.h"

#include <memory>

namespace MainWindowTest {

class RecoveryFixture : protected Fixture
{
protected:
    // In the suite's init(); false when the window never shows or the store
    // cannot be begun.
    [[nodiscard]] bool openWithRecovery()
    {
        if (!openMainWindow())
            return false;
        m_store = std::make_unique<RecoveryStore>(m_dir->filePath("recovery"));
        if (!m_store->begin())
            return false;
        m_autosave = std::make_unique<Autosave>(*m_main, *m_store, 0);
        return true;
    }

    // In the suite's cleanup(): the autosave goes before the window it
    // watches, the store after it.
    void closeWithRecovery()
    {
        discardChanges(m_main.get());
        m_autosave.reset();
        m_main.reset();
        m_store.reset();
        closeMainWindow();
    }

    std::unique_ptr<RecoveryStore> m_store;
    std::unique_ptr<Autosave> m_autosave;
};

} // namespace MainWindowTest
