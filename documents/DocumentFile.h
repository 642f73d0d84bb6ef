// Reading and writing document files, without any window: a file is read as
// RTF or, failing that, as plain text, and always written as RTF, atomically.
#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

class DocumentFile
{
public:
    // Replaces the document's content with the file's. Throws AppError naming
    // the file's full path and the reason when it cannot be read: the
    // system's, or that it is not a regular file (a device or a pipe would
    // never end), is larger than a document can hold, or needs more memory
    // than is left (refused before reading, see memoryNeeded).
    static void load(const QString &path, QTextDocument &document);

    // Writes the document as RTF. The previous file stays untouched unless the
    // new content is completely written. Throws AppError on failure. Once
    // written, what the file the document came from held and RTF writing
    // cannot keep is gone, so it is not reported lost any more.
    static void save(QTextDocument &document, const QString &path);

    // What the user should know about a file just loaded into the document:
    // bytes of UTF-8 text that were not UTF-8, by line. Empty when nothing.
    static QString openNotice(const QTextDocument &document, const QString &path);

    // What saving would drop, in words for the user: what the file the
    // document was loaded from held and RTF writing cannot keep, and what was
    // pasted in that it cannot write (pictures that are only a link to an
    // image elsewhere). Empty when nothing.
    static QStringList lossesOnSave(const QTextDocument &document);

    // The largest file opened: a QTextDocument holds fewer than 2^31
    // characters, and no text file has fewer bytes than characters.
    static constexpr qint64 MaxFileSize = (qint64(1) << 31) - 1;

    // What opening a file of this size may take at most, shown in a window:
    // its bytes, its text in the document (two bytes a character), the
    // document's runs and the layout of the text. The worst case measured is
    // RTF of one-character runs, each formatted differently (60 MB: 1.5 GiB).
    static qint64 memoryNeeded(qint64 fileSize) { return fileSize * MemoryPerByte + MemoryBase; }
    static constexpr qint64 MemoryPerByte = 28;
    static constexpr qint64 MemoryBase = 64 * 1024 * 1024;
};
