// A toolbar button whose pressed state belongs to the commands: a click runs
// the command and leaves the state to it, instead of toggling on its own.
//
// Its key clicks it at once. Qt's buttons show a key as a press and click a
// tenth of a second later, so letters typed right after Ctrl+B came out
// before the bold they were meant to have.
#pragma once

#include <QShortcutEvent>
#include <QToolButton>

class ToolbarButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void nextCheckState() override {}

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent *>(event)->key() == shortcut()) {
            if (isEnabled())
                click();
            return true;
        }
        return QToolButton::event(event);
    }
};
