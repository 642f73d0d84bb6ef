// Reading and writing document files, without any window: a file is read in
// the format its bytes are of (DocumentFormat), and written atomically in the
// format asked for, by default the one it was read from.
#pragma once

#include "documents/DocumentFormat.h"
#include "documents/DocumentPassword.h"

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
    // than is left (refused before reading, see memoryNeeded), or that it is
    // no document: bytes of no format the program reads (a picture, a
    // program). The document records the format read (DocumentFormat::of).
    static void load(const QString &path, QTextDocument &document);
    // The same for a file that may be kept under a password: its decrypted
    // bytes are read in their own format, opened as DocumentPassword::open
    // says, and `key` is the file's key, or none for a plain file. Throws
    // SilentCancel when the user gives up on the password.
    static void load(const QString &path, QTextDocument &document, DocumentPassword::Key &key,
                     const DocumentPassword::Prompt &prompt);

    // Writes the document in the format. The previous file stays untouched
    // unless the new content is completely written. Throws AppError on
    // failure. Once written, what the file the document came from held and
    // the format cannot keep is gone, so it is not reported lost any more,
    // and the document is of that format.
    // With a key, the file is the format's bytes sealed under it: nothing
    // of the document is written in the clear, not even to the temporary
    // file the new content is first written to.
    static void save(QTextDocument &document, const QString &path, DocumentFormat::Id format,
                     const DocumentPassword::Key &key = {});
    static void save(QTextDocument &document, const QString &path)
    {
        save(document, path, DocumentFormat::of(document));
    }
    // The two halves of save(): writing the file, which only reads the
    // document (a worker may do it on a copy), and then recording on the
    // document itself that it was written in the format.
    static void write(const QTextDocument &document, const QString &path, DocumentFormat::Id format,
                      const DocumentPassword::Key &key = {});
    static void markSaved(QTextDocument &document, DocumentFormat::Id format);
    // And write() in two: the format's bytes of the document, then the
    // file, which needs the document no more.
    static QByteArray encode(const QTextDocument &document, DocumentFormat::Id format);
    static void writeFile(const QByteArray &content, const QString &path, const DocumentPassword::Key &key);

    // What the user should know about a file just loaded into the document:
    // bytes of UTF-8 text that were not UTF-8, by line. Empty when nothing.
    static QString openNotice(const QTextDocument &document, const QString &path);

    // What saving in the format would drop, in words for the user: for RTF
    // what the file the document was loaded from held and RTF writing cannot
    // keep, and what was pasted in that it cannot write (pictures that are
    // only a link to an image elsewhere); for plain text all formatting.
    // Empty when nothing.
    static QStringList lossesOnSave(const QTextDocument &document, DocumentFormat::Id format);
    static QStringList lossesOnSave(const QTextDocument &document)
    {
        return lossesOnSave(document, DocumentFormat::of(document));
    }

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
