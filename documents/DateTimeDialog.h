// "Datum a čas": the present moment in the formats offered, one picked.
#pragma once

#include <QDialog>

class QDateTime;
class QListWidget;

class DateTimeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DateTimeDialog(QWidget *parent = nullptr);
    void setMoment(const QDateTime &moment);
    QString text() const;

private:
    QListWidget *m_lbFormaty;
};
