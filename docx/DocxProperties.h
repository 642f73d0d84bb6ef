// The run, paragraph and border properties of WordprocessingML (rPr, pPr,
// tcBorders...) as Qt formats, read alike wherever they stand: in a style,
// a numbering level, a paragraph or a run. What Qt has no slot for is
// recorded in `losses` (RtfLoss kinds).
#pragma once

#include <QStringView>
#include <QTextFormat>

#include <optional>

class PackageXml;
class QColor;
class QString;

class DocxProperties
{
public:
    // A number attribute; `fallback` for none or nonsense.
    static int number(QStringView text, int fallback = 0);
    // A toggle (<w:b/>, <w:b w:val="false"/>).
    static bool isOn(const PackageXml &xml);
    // "FF0000"; none for "auto" and nonsense.
    static std::optional<QColor> colour(QStringView hex);
    static std::optional<Qt::Alignment> alignment(QStringView name);

    // The properties inside the current rPr or pPr element; moves past its end.
    static void readChars(PackageXml &xml, QTextCharFormat &format, unsigned &losses, QString *style = nullptr);
    static void readBlock(PackageXml &xml, QTextBlockFormat &format, unsigned &losses, QTextCharFormat *mark = nullptr,
                          QString *style = nullptr, int *numId = nullptr, int *level = nullptr);

    // A tblBorders or tcBorders element: the outer sides into `edges`, the
    // inner lines (insideH, insideV) into `inside`'s top and left.
    static void readBorders(PackageXml &xml, QTextTableCellFormat &edges, QTextTableCellFormat *inside);
    // Copies one side's border from a format that states it.
    static void copySide(const QTextTableCellFormat &from, int fromSide, QTextTableCellFormat &to, int toSide);
};
