/*
 * Rebuilds comments from the raw RTF groups kept as a property on text fragments. One walk in
 * document order remembers range starts and ends by id and the latest author and initials; an
 * annotation group then uses them up to make a Comment, so only what precedes it counts. Each
 * group's text is obtained by loading it as a small RTF document, which the caller's Texts cache
 * avoids repeating.
 */
#include "rtf/RtfComments.h"

#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariantMap>

namespace {

// The text of a kept group, read as RTF under the code page the document's
// file declared, without the group's own word and the groups named in
// `dropped` (a comment's reference and date).
QString textOf(QByteArray group, const QRegularExpression &dropped, int codePage)
{
    static const QRegularExpression own(QStringLiteral(R"(^(\{\\uc\d+)?\{\\\*\\[a-z]+)"));
    // Latin-1 maps each byte to one character and back, so the patterns can run on the group
    // without changing its raw 8-bit text.
    const QString latin = QString::fromLatin1(group).remove(dropped);
    const QRegularExpressionMatch match = own.match(latin);
    QByteArray body = latin.mid(match.capturedLength()).toLatin1();
    if (match.hasMatch())
        body.prepend('{' + match.captured(1).toLatin1()); // keep \ucN and the group's brace
    QTextDocument scratch;
    RtfFile::load("{\\rtf1\\ansi\\ansicpg" + QByteArray::number(codePage) + body + '}', scratch);
    QString text = scratch.toPlainText();
    text.remove(QChar(RtfFormat::KeptGroupChar));
    return text.simplified();
}

} // namespace

QList<RtfComments::Comment> RtfComments::find(const QTextDocument &document, Texts *texts)
{
    static const QRegularExpression marker(QStringLiteral(R"(\{\\\*\\(atrfstart|atrfend|atnauthor|atnid|annotation)\b ?)"));
    static const QRegularExpression reference(QStringLiteral(R"(\{\\\*\\atnref ?([^}]*)\})"));
    static const QRegularExpression dropped(QStringLiteral(R"(\{\\\*\\(atnref|atndate|atnparent)[^}]*\})"));
    const QVariantMap tables = document.property(RtfFormat::KeptTablesProperty).toMap();
    const int codePage = tables.value(RtfFormat::KeptTables::CodePage, 1250).toInt();
    // The code page is part of the key: the same bytes read otherwise under another.
    const QByteArray page = QByteArray::number(codePage) + ':';
    // Holds just the entries looked up in this run and replaces the caller's cache at the end, so
    // texts of removed comments do not pile up.
    Texts used;
    const auto text = [&](const QByteArray &group) {
        if (!texts)
            return textOf(group, dropped, codePage);
        const QByteArray key = page + group;
        const auto known = texts->constFind(key);
        return *used.insert(key, known != texts->constEnd() ? *known : textOf(group, dropped, codePage));
    };

    QList<Comment> comments;
    QHash<QString, int> starts, ends; // by the range's id
    QString author, initials;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QByteArray group = fragment.charFormat().property(RtfFormat::KeptGroupProperty).toByteArray();
            if (group.isEmpty())
                continue;
            const QString latin = QString::fromLatin1(group);
            const QRegularExpressionMatch match = marker.match(latin);
            if (!match.hasMatch())
                continue;
            const QString word = match.captured(1);
            const auto idOf = [&] { return latin.mid(match.capturedEnd()).section(QLatin1Char('}'), 0, 0).trimmed(); };
            if (word == QLatin1String("atrfstart")) {
                // The range starts after the start marker's own fragment and ends before the end
                // marker's: a marker at 5 of length 1 and an end marker at 10 give 6 to 10.
                starts.insert(idOf(), fragment.position() + fragment.length());
            } else if (word == QLatin1String("atrfend")) {
                ends.insert(idOf(), fragment.position());
            } else if (word == QLatin1String("atnauthor")) {
                author = text(group);
            } else if (word == QLatin1String("atnid")) {
                initials = text(group);
            } else {
                Comment comment;
                comment.author = author.isEmpty() ? initials : author;
                comment.text = text(group);
                const QString id = reference.match(latin).captured(1).trimmed();
                // A missing end yields -1, which is below any start, so an incomplete or reversed
                // range takes the fallback; an empty range is accepted.
                if (!id.isEmpty() && starts.contains(id) && ends.value(id, -1) >= starts.value(id)) {
                    comment.start = starts.value(id);
                    comment.end = ends.value(id);
                } else {
                    // Without a usable range the comment covers the word before the annotation; at
                    // the very start of the document the cursor cannot move and the range is
                    // empty.
                    QTextCursor word(block);
                    word.setPosition(fragment.position());
                    word.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
                    comment.start = word.selectionStart();
                    comment.end = word.selectionEnd();
                }
                comments.append(comment);
                // Reset so that a following comment without an author of its own does not inherit
                // this one.
                author.clear();
                initials.clear();
            }
        }
    }
    if (texts)
        *texts = std::move(used);
    return comments;
}
