// "Tabulka": how many rows and columns a new table has.
#pragma once

#include <QDialog>

class QSpinBox;

class TableDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TableDialog(QWidget *parent = nullptr);
    int rows() const;
    int columns() const;

private:
    QSpinBox *m_edRadky, *m_edSloupce;
};
