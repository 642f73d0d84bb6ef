// "Speciální znak": a grid of the characters Czech writing needs that a
// keyboard does not offer; a click (or Enter on a focused one) picks one.
#pragma once

#include <QChar>
#include <QDialog>

class SpecialCharacterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SpecialCharacterDialog(QWidget *parent = nullptr);
    QChar character() const { return m_character; }

private:
    QChar m_character;
};
