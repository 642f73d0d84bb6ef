// A toolbar button whose pressed state belongs to the commands: a click runs
// the command and leaves the state to it, instead of toggling on its own.
#pragma once

#include <QToolButton>

class TTlacitkoLista : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void nextCheckState() override {}
};
