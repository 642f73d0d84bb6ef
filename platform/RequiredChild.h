// A control a table names, found once when its window is built. A name that
// names nothing is a fault of the program itself: it stops at once, in every
// build, instead of a command silently doing nothing.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

template<typename T = QObject>
T *requiredChild(const QObject &parent, const char *name)
{
    T *child = parent.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("%s has no %s named %s", qPrintable(parent.objectName()), T::staticMetaObject.className(), name);
    return child;
}
