// Reading and writing document files, without any window: a file is read as
// RTF or, failing that, as plain text, and always written as RTF, atomically.
#pragma once

#include <QString>

class QTextDocument;

class DocumentFile
{
public:
    // Replaces the document's content with the file's. Throws AppError naming
    // the file's full path and the system's reason when it cannot be read, or
    // "Failed to Load Stream" when its content cannot be loaded.
    static void load(const QString &path, QTextDocument &document);

    // Writes the document as RTF. The previous file stays untouched unless the
    // new content is completely written. Throws AppError on failure.
    static void save(const QTextDocument &document, const QString &path);
};
