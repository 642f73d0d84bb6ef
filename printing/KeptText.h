// The text of groups a file held that the editor does not show: headers,
// footers and notes, kept as the file's own RTF (see RtfFormat), read into
// documents of their own for printing. Their fonts and colours are numbered
// in the file's tables, which the document keeps too.
#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

class QTextDocument;

namespace KeptText {

// The groups one after another in `groups`, each whole with its braces.
QList<QByteArray> split(QByteArrayView groups);
// The word that names a group's destination ("header", "footnote"), past
// "\*" and a "\ucN" around it; empty when it opens with text.
QByteArray destination(QByteArrayView group);
// The group's text as a document, read with the tables of the document it
// was kept on.
std::unique_ptr<QTextDocument> read(const QTextDocument &keptOn, QByteArrayView group);

// A field's instruction as the file held it ("{\*\fldinst PAGE}") by its
// first word, upper case ("PAGE", "NUMPAGES").
QByteArray fieldName(QByteArrayView instruction);

} // namespace KeptText
