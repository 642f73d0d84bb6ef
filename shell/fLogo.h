// The splash window shown while the program starts: a borderless picture,
// centred on the screen, released as soon as the long-lived windows exist.
#pragma once

#include <QWidget>

class QLabel;

class TfrmLogo : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLogo(QWidget *parent = nullptr);

    // The picture beside the executable.
    static QString obrazekPath();

private:
    QLabel *imgLogo;
};
