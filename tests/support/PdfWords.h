// The words of a PDF file page by page, with their boxes in points from the
// page's top-left corner, as poppler's pdftotext -bbox reads them.
#pragma once

#include "ExternalTool.h"

#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace PdfWords {

// Text and boxes come from running pdftotext into a temporary HTML file and matching its page and
// word tags with regular expressions. read() builds one Page per page tag, in file order, and
// passes each word's text through unescape(). Page then answers text queries from the words it
// stores.
struct Word
{
    QString text;
    QRectF box;
};

struct Page
{
    QSizeF size;
    QList<Word> words;

    QString text() const
    {
        QStringList all;
        for (const Word &w : words)
            all << w.text;
        return all.join(u' ');
    }
    // The first word of that text, or none.
    const Word *find(const QString &text) const
    {
        // The match is exact and on one whole word, so a phrase with a space is not found across
        // two entries. The pointer refers into words and dies with the page or a change to that
        // list.
        for (const Word &w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
};

inline QString unescape(QString text)
{
    // The ampersand goes last: "&amp;lt;" must end as the literal "&lt;", and replacing it first
    // would turn it into "<".
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Empty when pdftotext (poppler-utils) cannot read the file.
inline QList<Page> read(const QString &pdf)
{
    // Deleted with its contents on return, so the output is read into memory here.
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("words.html"));
    if (!ExternalTool::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html}).ok)
        return {};
    QFile file(html);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Page> pages;
    qsizetype at = 0;
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Added before its words are sought, so a page without words still keeps its place in the
        // list.
        pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        const qsizetype end = text.indexOf(QLatin1String("</page>"), m.capturedEnd());
        for (auto w = word.globalMatch(text.mid(m.capturedEnd(), end - m.capturedEnd())); w.hasNext();) {
            const QRegularExpressionMatch wm = w.next();
            // Built from two corners, not a corner and a size: xMin 10 and xMax 40 give a width of
            // 30.
            pages.last().words.append({unescape(wm.captured(5)),
                                       QRectF(QPointF(wm.captured(1).toDouble(), wm.captured(2).toDouble()),
                                              QPointF(wm.captured(3).toDouble(), wm.captured(4).toDouble()))});
        }
        at = end;
    }
    Q_UNUSED(at);
    return pages;
}

} // namespace PdfWords
