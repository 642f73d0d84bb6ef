#include "platform/ShownName.h"

#include <QDir>

namespace ShownName {

QString elided(const QString &name, qsizetype most)
{
    if (name.size() <= most)
        return name;
    // The end keeps a little more: it holds the file's own name.
    const qsizetype tail = most / 2;
    qsizetype head = most - tail - 1;
    qsizetype from = name.size() - tail;
    // Never through a surrogate pair.
    if (head > 0 && name.at(head - 1).isHighSurrogate())
        --head;
    if (from < name.size() && name.at(from).isLowSurrogate())
        ++from;
    return name.left(head) + QChar(0x2026) + name.mid(from);
}

QString path(const QString &path, qsizetype most)
{
    return elided(QDir::toNativeSeparators(path), most);
}

} // namespace ShownName
