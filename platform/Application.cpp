#include "platform/Application.h"

#include "platform/ErrorReport.h"
#include "platform/MessageBoxes.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("skribolo"));
    setApplicationDisplayName(MessageBoxes::applicationTitle);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReport::report(std::current_exception());
        return false;
    }
}
