/*
 * Links comments to the ones they answer, and writes those links back out as a commentsExtended
 * part. Reading takes two passes: the comments part says which comment owns each paragraph id, and
 * the extended part then pairs paragraph ids, which are turned back into comment ids. Writing goes
 * the other way, deriving each paragraph id from the number the caller gives the comment. Both
 * directions drop a link unless both of its ends are known comments.
 */
#include "docx/DocxCommentThreads.h"

#include "archive/PackageXml.h"
#include "docx/DocxNames.h"

#include <QSet>
#include <QXmlStreamWriter>

using namespace DocxNames;

void DocxCommentThreads::read(const QByteArray &commentsPart, const QString &commentsName, const QByteArray &extended,
                              const QString &extendedName, QHash<QString, DocumentExtras::KeptComment> &comments)
{
    // Each comment's last paragraph's id.
    QHash<QString, QString> commentOfParagraph;
    {
        PackageXml xml(commentsPart, commentsName);
        QString comment;
        // A paragraph belongs to the comment whose start tag came last. Every paragraph with an id
        // is entered, so the last one is found without knowing in advance which it is.
        while (xml.next()) {
            if (!xml.isStart())
                continue;
            if (xml.is(W, u"comment"))
                comment = xml.attribute(W, u"id").toString();
            else if (xml.is(W, u"p") && xml.hasAttribute(W14, u"paraId") && !comment.isEmpty())
                commentOfParagraph.insert(xml.attribute(W14, u"paraId").toString(), comment);
        }
    }
    PackageXml xml(extended, extendedName);
    while (xml.next()) {
        if (!xml.isStart() || !xml.is(W15, u"commentEx") || !xml.hasAttribute(W15, u"paraIdParent"))
            continue;
        const QString reply = commentOfParagraph.value(xml.attribute(W15, u"paraId").toString());
        const QString parent = commentOfParagraph.value(xml.attribute(W15, u"paraIdParent").toString());
        // A comment answering itself would make a circle of one.
        if (comments.contains(reply) && comments.contains(parent) && reply != parent)
            comments[reply].parent = parent;
    }
}

bool DocxCommentThreads::hasReplies(const QList<DocumentExtras::KeptComment> &comments)
{
    return std::any_of(comments.begin(), comments.end(),
                       [](const DocumentExtras::KeptComment &comment) { return !comment.parent.isEmpty(); });
}

// The offset keeps small numbers at full width: 26 gives "1000001A".
QString DocxCommentThreads::paragraphId(int number)
{
    // Word wants eight hexadecimal digits below 80000000.
    return QStringLiteral("%1").arg(0x10000000 + number, 8, 16, QLatin1Char('0')).toUpper();
}

QByteArray DocxCommentThreads::extendedXml(const QList<DocumentExtras::KeptComment> &comments,
                                           const std::function<int(const QString &)> &number)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    const QString w15 = W15.toString();
    xml.writeNamespace(w15, QStringLiteral("w15"));
    xml.writeStartElement(w15, QStringLiteral("commentsEx"));
    QSet<QString> written;
    // Collected before anything is written, since a reply may stand ahead of its parent in the
    // list.
    for (const DocumentExtras::KeptComment &comment : comments)
        written.insert(comment.id);
    for (const DocumentExtras::KeptComment &comment : comments) {
        xml.writeEmptyElement(w15, QStringLiteral("commentEx"));
        xml.writeAttribute(w15, QStringLiteral("paraId"), paragraphId(number(comment.id)));
        // A reply whose parent is not in the list is written as a comment of its own, so no
        // paraIdParent points at a missing paragraph.
        if (written.contains(comment.parent) && comment.parent != comment.id)
            xml.writeAttribute(w15, QStringLiteral("paraIdParent"), paragraphId(number(comment.parent)));
        xml.writeAttribute(w15, QStringLiteral("done"), QStringLiteral("0"));
    }
    xml.writeEndDocument();
    return bytes;
}
