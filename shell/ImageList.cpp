/*
 * Loads each icon found in the resources into a fixed array at construction, then hands them out
 * by index; a missing number, say 07, leaves its slot empty.
 */
#include "shell/ImageList.h"

#include <QFile>

ImageList::ImageList()
{
    for (int i = 0; i < Pocet; ++i) {
        const QString zaklad = QStringLiteral(":/icons/listSeznamObrazku/%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!QFile::exists(zaklad + QStringLiteral(".png")))
            continue;
        m_ikony[i].addFile(zaklad + QStringLiteral(".png"), QSize(16, 16));
        m_ikony[i].addFile(zaklad + QStringLiteral("@2x.png"), QSize(32, 32));
    }
}

QIcon ImageList::ikona(int index) const
{
    if (index < 0 || index >= Pocet)
        return {};
    return m_ikony[index];
}
