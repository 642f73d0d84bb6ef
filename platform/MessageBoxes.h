// The program's message boxes: information, warning and confirmation boxes
// with the buttons a caller names, and the plain box of the error report.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace MessageBoxes {

// The application's title: the caption of plain boxes and of the task button.
inline const QString applicationTitle = QStringLiteral("Skribolo");

using Button = QMessageBox::StandardButton;
using Buttons = QMessageBox::StandardButtons;

// Each returns the button chosen. OK, or else Yes, is the default button; Esc
// and the close box choose Cancel when the box has it. A question whose safe
// answer is No names it as `defaultButton`.
Button information(QWidget *parent, const QString &text, Buttons buttons = QMessageBox::Ok);
Button warning(QWidget *parent, const QString &text, Buttons buttons = QMessageBox::Ok);
Button confirmation(QWidget *parent, const QString &text, Buttons buttons,
                    Button defaultButton = QMessageBox::NoButton);

// A box captioned with the application's title and one OK button.
void plain(QWidget *parent, const QString &text);

} // namespace MessageBoxes
