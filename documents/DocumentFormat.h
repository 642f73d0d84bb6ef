// The formats documents are read from and written in, one row each: what the
// file dialogs call them, their suffix, how their bytes are recognised, read
// and written, and what writing in them would drop. Everything that picks a
// format (Open, Save, Save As and their dialogs) goes by this table.
//
// A row whose functions are null is a format the dialogs already offer but
// the program cannot read or write yet: detect() passes over it, and
// DocumentFile refuses to load or save it with a message naming it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <span>

class QTextDocument;

struct DocumentFormat
{
    enum Id { Rtf, OpenDocument, Word, PlainText };

    Id id;
    const char *label;  // the dialogs' name of the type, UTF-8: "Formát RTF"
    const char *suffix; // the type's own suffix, without the dot
    // Whether bytes are of this format; the first row in the table's order
    // that says so reads them.
    bool (*detect)(QByteArrayView bytes);
    // Replaces the document's content; throws AppError with Czech text.
    void (*load)(QByteArrayView bytes, QTextDocument &document);
    QByteArray (*save)(const QTextDocument &document);
    // What writing the document in this format drops, in words for the user.
    QStringList (*lossesOnSave)(const QTextDocument &document);

    bool canLoad() const { return detect && load; }
    bool canSave() const { return save && lossesOnSave; }

    // "Formát RTF (*.rtf)"
    QString filter() const;
    QString labelText() const { return QString::fromUtf8(label); }
    // Whether the file name ends in this type's own suffix (in any case).
    bool isSuffixOf(const QString &fileName) const;
    // The name with the type's suffix added, unless it ends in it already: a
    // dot elsewhere in it ("č. 118") is no suffix.
    QString withSuffix(const QString &fileName) const;

    static std::span<const DocumentFormat> all();
    static const DocumentFormat &get(Id id);
    // The row of a dialog's filter, or null for one of no format.
    static const DocumentFormat *forFilter(const QString &filter);
    // The row whose suffix the file name ends in, or null.
    static const DocumentFormat *forFileName(const QString &fileName);
    // The row that reads the bytes, or null when none does: not a document.
    static const DocumentFormat *ofBytes(QByteArrayView bytes);

    // The open dialog's filters: all documents first, each type, all files.
    static QStringList openFilters();
    static QString allDocumentsFilter();
    static QString allFilesFilter();
    // The save dialog's: each type.
    static QStringList saveFilters();

    // The format the document was read from or last written in; RTF for a
    // document that has none yet.
    static Id of(const QTextDocument &document);
    static void store(QTextDocument &document, Id id);
};
