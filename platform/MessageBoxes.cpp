/*
 * Runs each kind of box through show(), which picks the owner, the default button and the Esc
 * button, blocks in a modal loop and returns the answer. The public functions differ only in icon,
 * caption and the buttons they pass.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>

namespace MessageBoxes {

namespace {

// Without a given parent, an open modal dialog comes before the active window, so the box belongs
// to the dialog the user is working in. The result may be null, and the box then has no owner.
QWidget *ownerFor(QWidget *parent)
{
    if (parent)
        return parent;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

Button show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
            const QString &text, Buttons buttons, Button defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, caption, text, buttons, ownerFor(parent));
    box.setObjectName(QStringLiteral("messageBox"));
    // A requested default counts only if the box really has that button; otherwise OK, then Yes,
    // is tried. With none of these the choice is left to Qt.
    if (defaultButton != QMessageBox::NoButton && buttons.testFlag(defaultButton))
        box.setDefaultButton(defaultButton);
    else if (buttons.testFlag(QMessageBox::Ok))
        box.setDefaultButton(QMessageBox::Ok);
    else if (buttons.testFlag(QMessageBox::Yes))
        box.setDefaultButton(QMessageBox::Yes);
    if (buttons.testFlag(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Read after exec() from the button object, since a box that was dismissed may have no clicked
    // button; that yields NoButton.
    const auto clicked = box.standardButton(box.clickedButton());
    if (clicked != QMessageBox::NoButton)
        return clicked;
    // Dismissed without a button (a box with no escape button closed by force).
    return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::NoButton;
}

} // namespace

Button information(QWidget *parent, const QString &text, Buttons buttons)
{
    return show(parent, QMessageBox::Information, QStringLiteral("Information"), text, buttons);
}

Button warning(QWidget *parent, const QString &text, Buttons buttons)
{
    return show(parent, QMessageBox::Warning, QStringLiteral("Warning"), text, buttons);
}

Button confirmation(QWidget *parent, const QString &text, Buttons buttons, Button defaultButton)
{
    return show(parent, QMessageBox::Question, QStringLiteral("Confirm"), text, buttons, defaultButton);
}

void plain(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::NoIcon, applicationTitle, text, QMessageBox::Ok);
}

} // namespace MessageBoxes
