// "Odrážky a číslování": the style of the list at the caret (three bullets,
// numbers, letters and Roman numerals) and the number its first item has.
#pragma once

#include <QDialog>
#include <QTextListFormat>

class QListWidget;
class QSpinBox;

class ListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ListDialog(QWidget *parent = nullptr);

    // A list style together with the text after its numbers.
    struct Style
    {
        QTextListFormat::Style style;
        const char *suffix; // nullptr: Qt's full stop
        const char *sample;
    };
    static const QList<Style> &styles();

    void setChoice(QTextListFormat::Style style, const QString &suffix, int start);
    const Style &style() const;
    int start() const;

private:
    void styleChanged();

    QListWidget *m_lbStyly;
    QSpinBox *m_edZacatek;
};
