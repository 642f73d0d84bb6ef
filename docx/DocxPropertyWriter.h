// A run's properties (rPr) and a cell's borders (tcBorders) as
// WordprocessingML states them, from Qt's formats.
#pragma once

#include <QString>
#include <QtGlobal>

class QColor;
class QTextBlockFormat;
class QTextCharFormat;
class QTextTableCellFormat;
class QTextTableFormat;
class DocxRevisions;
class QXmlStreamWriter;

class DocxPropertyWriter
{
public:
    // `mark`: a paragraph mark's, written only when it states anything.
    // `revisions`: where the run's format change is written, if it has one.
    static void writeRun(QXmlStreamWriter &xml, const QTextCharFormat &format, bool mark = false,
                         const DocxRevisions *revisions = nullptr);
    // A paragraph's properties (pPr) as the schema orders them around its
    // numbering: those before it, and those after it; `left`, `first`: its
    // indents in pixels, written when `indents`. A paragraph states single
    // line spacing where it has none (its style may have another), a style
    // (`ofStyle`) leaves it to its parent.
    static void writeParagraphFlags(QXmlStreamWriter &xml, const QTextBlockFormat &format);
    static void writeParagraphLayout(QXmlStreamWriter &xml, const QTextBlockFormat &format, qreal left, qreal first,
                                     bool indents, bool ofStyle = false);
    // The cell's sides, the table's where the cell states none.
    static void writeBorders(QXmlStreamWriter &xml, const QTextTableCellFormat &cell, const QTextTableFormat &table);
    // The id a style's name is referred to by: its letters and digits.
    static QString styleId(const QString &name);
    // "FF0000".
    static QString hex(const QColor &colour);
};
