// The comments a document kept from its RTF file (\atrfstart, \atrfend,
// \atnauthor, \annotation: groups riding on invisible characters, see
// RtfFormat::KeptGroupChar), found again for showing: the text each one
// comments on, who wrote it and what it says. Nothing here changes the
// document; the comments stay the groups the file had.
#pragma once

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

    // In the document's order. A comment on no range (a point) covers the
    // word before its mark.
    static QList<Comment> find(const QTextDocument &document);
};
