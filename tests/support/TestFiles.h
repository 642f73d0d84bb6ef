// Reading and writing whole files in tests.
#pragma once

#include <QFile>
#include <QTest>

namespace TestFiles {

// The file's bytes, or "<unreadable>" so a comparison shows what went wrong.
inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace TestFiles
