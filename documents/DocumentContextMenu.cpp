/*
 * Puts a link item, a picture item and a table submenu at the head of an existing context menu and
 * carries them out. prepare() has to run before the menu is shown: it stores the clicked place,
 * the target cursor and the link, and shows or enables the items accordingly. The handlers work
 * later from those stored members, not from where the mouse or caret is by then.
 */
#include "documents/DocumentContextMenu.h"

#include "documents/InsertContent.h"
#include "documents/PictureSizeDialog.h"
#include "documents/RichEdit.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"

#include <QMenu>

namespace {

using Edit = InsertContent::TableEdit;

// A row with a null name stands for a separator, and its edit is not used.
const struct
{
    const char *name;
    const char *caption;
    Edit edit;
} tableItems[] = {
    {"popiVlozitRadekNad", "Vložit řádek &nad", Edit::RowAbove},
    {"popiVlozitRadekPod", "Vložit řádek &pod", Edit::RowBelow},
    {"popiVlozitSloupecVlevo", "Vložit sloupec v&levo", Edit::ColumnLeft},
    {"popiVlozitSloupecVpravo", "Vložit sloupec vp&ravo", Edit::ColumnRight},
    {nullptr, nullptr, Edit::RowAbove},
    {"popiOdstranitRadek", "Odstranit řá&dek", Edit::DeleteRow},
    {"popiOdstranitSloupec", "Odstranit sl&oupec", Edit::DeleteColumn},
    {nullptr, nullptr, Edit::RowAbove},
    {"popiSloucitBunky", "&Sloučit buňky", Edit::Merge},
    {"popiRozdelitBunku", "Rozdělit b&uňku", Edit::Split},
};

// The parent owns the action, but the caller still has to put it into a menu.
QAction *item(QObject *parent, const char *name, const QString &caption, int help)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    HelpViewer::setHelpContext(action, help);
    return action;
}

} // namespace

DocumentContextMenu::DocumentContextMenu(RichEdit &editor, QMenu &menu)
    : QObject(&menu)
    , m_editor(editor)
    , m_popiOtevritOdkaz(item(&menu, "popiOtevritOdkaz", QStringLiteral("Otevřít odka&z"), 147))
    , m_popiVelikostObrazku(item(&menu, "popiVelikostObrazku", QStringLiteral("Velikost o&brázku…"), 141))
    , m_popiTabulka(new QMenu(QStringLiteral("&Tabulka"), &menu))
{
    // An empty menu gives a null action here, and inserting before null appends. Inserting each
    // item before the same action keeps them in the order link, picture, table.
    QAction *first = menu.actions().value(0);
    menu.insertAction(first, m_popiOtevritOdkaz);
    menu.insertAction(first, m_popiVelikostObrazku);
    m_popiTabulka->setObjectName(QStringLiteral("popiTabulka"));
    m_popiTabulka->menuAction()->setObjectName(QStringLiteral("popiTabulkaMenu"));
    HelpViewer::setHelpContext(m_popiTabulka->menuAction(), 143);
    menu.insertMenu(first, m_popiTabulka);
    m_popiOtevritOdkaz->setStatusTip(QStringLiteral("Otevřít odkaz v prohlížeči nebo jiném programu"));
    m_popiVelikostObrazku->setStatusTip(QStringLiteral("Změnit šířku a výšku obrázku"));
    for (const auto &t : tableItems) {
        if (!t.name) {
            m_popiTabulka->addSeparator();
            continue;
        }
        QAction *action = item(m_popiTabulka, t.name, QString::fromUtf8(t.caption), 143);
        m_popiTabulka->addAction(action);
        m_tableItems.append({action, int(t.edit)});
        // The edit is copied into the handler, while m_target is read only when the item is
        // triggered, so it is the one from the latest prepare().
        connect(action, &QAction::triggered, this, [this, edit = t.edit] {
            ErrorReport::guard([&] { InsertContent::edit(m_target, edit); });
        });
    }
    connect(m_popiOtevritOdkaz, &QAction::triggered, this, [this] { ErrorReport::guard([this] { openLink(); }); });
    connect(m_popiVelikostObrazku, &QAction::triggered, this,
            [this] { ErrorReport::guard([this] { pictureSize(); }); });
}

void DocumentContextMenu::prepare(const QPoint &at)
{
    m_at = at;
    const QTextCursor caret = m_editor.textCursor();
    const QTextCursor clicked = m_editor.cursorForPosition(at);
    // Both ends count as inside: with 5 to 9 selected, a click on the right half of the last
    // character gives position 9 and still keeps the selection.
    const bool inSelection = caret.hasSelection() && clicked.position() >= caret.selectionStart()
                             && clicked.position() <= caret.selectionEnd();
    // A selection of table cells is kept wherever the click fell, so that merging gets all the
    // selected cells and not just the clicked place.
    m_target = inSelection || caret.hasComplexSelection() ? caret : clicked;

    // The link under the mouse comes first; the caret's link is taken only when there is none
    // there and nothing is selected.
    m_link = m_editor.anchorAt(at);
    if (m_link.isEmpty() && !caret.hasSelection())
        m_link = m_editor.linkAtCursor();
    m_popiOtevritOdkaz->setVisible(!m_link.isEmpty());
    m_popiVelikostObrazku->setVisible(InsertContent::pictureAt(m_target).isValid());
    const bool inTable = m_target.currentTable();
    // A submenu's entry is shown or hidden through its menu action, not through the QMenu itself.
    m_popiTabulka->menuAction()->setVisible(inTable);
    for (const auto &[action, edit] : std::as_const(m_tableItems))
        action->setEnabled(inTable && InsertContent::canEdit(m_target, Edit(edit)));
}

void DocumentContextMenu::openLink()
{
    // m_at is in viewport coordinates, so it is turned into a screen position here.
    m_editor.openLink(m_link, m_editor.viewport()->mapToGlobal(m_at));
}

void DocumentContextMenu::pictureSize()
{
    int position = -1;
    // Looked up again from the target, this time for the position too, which the resizing below
    // needs.
    const QTextImageFormat picture = InsertContent::pictureAt(m_target, &position);
    if (!picture.isValid())
        return;
    pictureSizeDialog()->setPictureSize(InsertContent::pictureSize(*m_editor.document(), picture));
    // The dialog is modal; any answer but OK leaves the picture as it was.
    if (pictureSizeDialog()->exec() == QDialog::Accepted)
        InsertContent::resizePicture(*m_editor.document(), position, pictureSizeDialog()->pictureSize());
    m_editor.setFocus();
}

PictureSizeDialog *DocumentContextMenu::pictureSizeDialog()
{
    // Made at first use and then kept, with the editor's window as its parent.
    if (!m_pictureSizeDialog)
        m_pictureSizeDialog = new PictureSizeDialog(m_editor.window());
    return m_pictureSizeDialog;
}
