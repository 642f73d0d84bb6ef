// A document to print: a header with its page number, a footer with the page
// and the page count, a footnote and an endnote as a file keeps them, then
// paragraphs enough for several pages with a table, a list and a picture
// among them.
#pragma once

#include "rtf/RtfFile.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace PrintSample {

inline QByteArray picture()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(0x3b, 0x7d, 0xd8));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

inline QByteArray rtf(int paragraphs = 100)
{
    QByteArray text = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                      "{\\colortbl;\\red0\\green0\\blue0;}"
                      "\\paperw11906\\paperh16838\\margl1701\\margr1134\\margt1417\\margb1417\\headery708\\footery708"
                      "{\\header\\pard\\plain\\f1\\fs20 Hlavicka dokumentu, strana {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
                      "{\\footer\\pard\\plain\\qc\\f1\\fs20 Zapati {\\field{\\*\\fldinst {PAGE}}{\\fldrslt 9}} z "
                      "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}\\par}"
                      "\\pard\\plain\\f0\\fs24 Prvni odstavec s poznamkou{\\super\\chftn}"
                      "{\\footnote\\pard\\plain\\fs20{\\super\\chftn} Text poznamky pod carou.}"
                      " a vysvetlivkou{\\super\\chftn}{\\footnote\\ftnalt\\pard\\plain\\fs20{\\super\\chftn} Text vysvetlivky.}\\par"
                      "{\\pict\\pngblip\\picw60\\pich40\\picwgoal900\\pichgoal600 " + picture() + "}\\par";
    for (int i = 1; i <= paragraphs; ++i)
        text += "\\pard\\plain\\f0\\fs24 Odstavec " + QByteArray::number(i)
                + " s textem, ktery se tiskne na stranku dokumentu tak, jak ji ukazuje nahled.\\par";
    return text + '}';
}

// Loads the sample and puts a table and a list into its middle, as the
// editor's commands make them.
inline void build(QTextDocument &document, int paragraphs = 100)
{
    RtfFile::load(rtf(paragraphs), document);
    QTextCursor list(document.findBlockByNumber(paragraphs / 2));
    list.movePosition(QTextCursor::EndOfBlock);
    list.insertBlock(QTextBlockFormat());
    list.insertText(QStringLiteral("Polozka1"));
    list.createList(QTextListFormat::ListDecimal);
    list.insertBlock();
    list.insertText(QStringLiteral("Polozka2"));
    QTextCursor cursor(document.findBlockByNumber(paragraphs / 2 + 10));
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextTableFormat frame;
    frame.setBorder(1);
    frame.setCellPadding(3);
    QTextTable *table = cursor.insertTable(2, 2, frame);
    const char *cells[] = {"Bunka1", "Bunka2", "Bunka3", "Bunka4"};
    for (int i = 0; i < 4; ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(QString::fromLatin1(cells[i]));
}

} // namespace PrintSample
