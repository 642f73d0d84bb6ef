/*
 * Rebuilds the document list at the end of the menu each time it opens, so nothing has to track
 * documents opening, closing or being renamed. fill() removes the items it marked last time and
 * adds new ones; choosing one activates its document through the frame. Past the numbered items,
 * chooseFromAll() offers the whole list in a dialog. The object is the menu's child and lives as
 * long as it.
 */
#include "shell/WindowMenu.h"

#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/ShownName.h"
#include "shell/DocumentFrame.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>

namespace {

// The property that marks this class's items, so that fill() deletes those and leaves the menu's
// fixed commands alone.
const char *const windowItem = "oknoDokumentu";

QString shown(const TfrmDite *document)
{
    // Doubled so that the menu shows an ampersand instead of taking the next letter as a mnemonic;
    // done after the shortening, which might otherwise cut a pair in two.
    return ShownName::elided(document->caption(), 60).replace(u'&', QStringLiteral("&&"));
}

} // namespace

WindowMenu::WindowMenu(QMenu &menu, DocumentFrame &frame)
    : QObject(&menu), m_menu(menu), m_frame(frame)
{
    connect(&menu, &QMenu::aboutToShow, this, [this] { ErrorReport::guard([this] { fill(); }); });
}

void WindowMenu::fill()
{
    // actions() returns a list of its own, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop.
    for (QAction *a : m_menu.actions())
        if (a->property(windowItem).toBool())
            delete a;
    const QList<TfrmDite *> documents = m_frame.documents();
    if (documents.isEmpty())
        return;
    const TfrmDite *active = m_frame.activeDocument();
    const auto add = [this](QAction *a) {
        a->setProperty(windowItem, true);
        m_menu.addAction(a);
        return a;
    };
    add(new QAction(&m_menu))->setSeparator(true);
    for (qsizetype i = 0; i < documents.size() && i < numbered; ++i) {
        TfrmDite *document = documents.at(i);
        // The caption is put in last, so a "%1" within it stays as text.
        QAction *item = add(new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown(document)), &m_menu));
        item->setObjectName(QStringLiteral("itemOkno%1").arg(i + 1));
        item->setStatusTip(document->filePath().isEmpty() ? document->caption() : document->filePath());
        item->setCheckable(true);
        item->setChecked(document == active);
        // The item can outlive its document; the QPointer is null by then and the click does
        // nothing.
        connect(item, &QAction::triggered, this, [this, document = QPointer<TfrmDite>(document)] {
            if (document)
                ErrorReport::guard([&] { m_frame.activateDocument(document); });
        });
    }
    if (documents.size() > numbered) {
        QAction *more = add(new QAction(QStringLiteral("Další okna…"), &m_menu));
        more->setObjectName(QStringLiteral("itemDalsiOkna"));
        more->setStatusTip(QStringLiteral("Vybrat ze všech otevřených dokumentů"));
        connect(more, &QAction::triggered, this, [this] { ErrorReport::guard([this] { chooseFromAll(); }); });
    }
}

void WindowMenu::chooseFromAll()
{
    const QList<TfrmDite *> documents = m_frame.documents();
    QStringList names;
    int current = 0;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        // The number keeps entries with equal captions apart, so the chosen text leads back to
        // exactly one document.
        names << QStringLiteral("%1 %2").arg(i + 1).arg(ShownName::elided(documents.at(i)->caption(), 60));
        if (documents.at(i) == m_frame.activeDocument())
            current = int(i);
    }
    QInputDialog dialog(m_frame.frameWindow());
    dialog.setObjectName(QStringLiteral("dlgDalsiOkna"));
    dialog.setWindowTitle(QStringLiteral("Další okna"));
    dialog.setLabelText(QStringLiteral("&Dokument:"));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(names.value(current));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog runs an event loop, so the pointers in `documents` may be stale by now: they are
    // only compared with the current list until one is found there.
    const qsizetype chosen = names.indexOf(dialog.textValue());
    // Closed meanwhile? Then there is nothing to bring to the front.
    if (chosen >= 0 && m_frame.documents().contains(documents.at(chosen)))
        m_frame.activateDocument(documents.at(chosen));
}
