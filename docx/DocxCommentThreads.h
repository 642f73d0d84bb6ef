// Replies to comments in a WordprocessingML package: Word tells which
// comment answers which in the commentsExtended part, by the ids of the
// comments' last paragraphs (w14:paraId, w15:paraIdParent). Read into the
// comments' `parent`, and written back from it.
#pragma once

#include "archive/DocumentExtras.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class DocxCommentThreads
{
public:
    // Sets the parent of each comment of `comments` (by id) that the
    // commentsExtended part `extended` says answers another, by the
    // paragraph ids in the comments part `commentsPart`.
    static void read(const QByteArray &commentsPart, const QString &commentsName, const QByteArray &extended,
                     const QString &extendedName, QHash<QString, DocumentExtras::KeptComment> &comments);

    // Writing: whether any of the comments written answers another.
    static bool hasReplies(const QList<DocumentExtras::KeptComment> &comments);
    // The id of the last paragraph of the comment numbered `number`.
    static QString paragraphId(int number);
    // The commentsExtended part for the comments, numbered by `number`.
    static QByteArray extendedXml(const QList<DocumentExtras::KeptComment> &comments,
                                  const std::function<int(const QString &)> &number);

    static constexpr QStringView W14 = u"http://schemas.microsoft.com/office/word/2010/wordml";
    static constexpr QStringView W15 = u"http://schemas.microsoft.com/office/word/2012/wordml";
    static constexpr QStringView RelationshipType =
        u"http://schemas.microsoft.com/office/2011/relationships/commentsExtended";
    static constexpr QStringView ContentType =
        u"application/vnd.openxmlformats-officedocument.wordprocessingml.commentsExtended+xml";
};
