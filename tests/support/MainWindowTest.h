// Reaching a main window's own controls from a test; a main window for each
// test function of a suite, and taking it down at the end of one.
#pragma once

#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/RequiredChild.h"
#include "shell/fHlavni.h"
#include "support/ModalAnswer.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTemporaryDir>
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

// A suite's main window and a scratch folder: made for each test function
// by openMainWindow() (in its init()), the error reports the window would
// show collected in m_reports instead, and taken down by closeMainWindow()
// (in its cleanup()) as the program's exit does.
class Fixture
{
public:
    enum class Wait { Exposed, Active };

protected:
    // False when the window never shows (or, with Active, never takes the keys).
    [[nodiscard]] bool openMainWindow(Wait wait = Wait::Exposed, TfrmHlavni::ZdrojCasu hodiny = {})
    {
        m_dir = std::make_unique<QTemporaryDir>();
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
        m_dir.reset();
    }

    // "Otevřít", its file dialog answered with `path`.
    void openFile(const QString &path)
    {
        ModalAnswer::answerFileDialog(path);
        m_main->itemOtevt1Click();
    }
    TfrmDite *active() const { return m_main->aktivniDokument(); }
    // The text of a status bar panel of the active document.
    QString panel(int i) const { return active()->panelText(i); }
    // Types into the active document's editor.
    void type(const QString &text)
    {
        // Key events carry the text, so Czech letters type like ASCII ones.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, active()->reRichEdit1(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TfrmHlavni> m_main;
    QStringList m_reports;
};

} // namespace MainWindowTest
