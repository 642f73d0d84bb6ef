// The comments a document kept from its RTF file (\atrfstart, \atrfend,
// \atnauthor, \annotation: groups riding on invisible characters, see
// RtfFormat::KeptGroupChar), found again for showing: the text each one
// comments on, who wrote it and what it says. Nothing here changes the
// document; the comments stay the groups the file had.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QTextDocument;

class RtfComments
{
public:
    struct Comment
    {
        int start = 0, end = 0; // the commented text, positions in the document
        QString author;
        QString text;
    };

    // The texts of the groups read so far (author, initials, the comment's
    // own), by their bytes: reading a group as RTF costs far more than
    // finding it, and the same groups are found again at each look.
    using Texts = QHash<QByteArray, QString>;

    // In the document's order. A comment on no range (a point) covers the
    // word before its mark. With `texts`, the texts are taken from it where
    // it has them, and it is left holding those of this document's comments.
    static QList<Comment> find(const QTextDocument &document, Texts *texts = nullptr);
};
