// "Statistika": the counts of the document, and of the selection beside them
// when there is one. The dialog only shows what it is given.
#pragma once

#include "printing/TextStatistics.h"

#include <QDialog>

#include <optional>

class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Counts
    {
        TextStatistics text;
        int pages = 0;
    };

    StatisticsDialog(const Counts &document, const std::optional<Counts> &selection, QWidget *parent);
};
