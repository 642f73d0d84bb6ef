// The application object. Its notify() is only the last safety net: handlers
// catch their own exceptions through ErrorReport, but anything that still
// escapes an event is reported here instead of ending the program.
#pragma once

#include <QApplication>

class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
