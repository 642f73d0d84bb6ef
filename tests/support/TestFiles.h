// Reading and writing whole files in tests, and the bytes to fill them with.
#pragma once

#include <QFile>
#include <QRandomGenerator>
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

// `n` bytes of noise, the same for the same seed.
inline QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (auto &x : b)
        x = char(rng.generate());
    return b;
}

} // namespace TestFiles
