// What the "Vložit" commands put into a document, without windows: pictures
// from files, tables and their rows, columns and cells, page breaks, the
// date and time in the locale's formats and the characters Czech writing
// needs. Failures that a user's file causes raise AppError with Czech text.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextImageFormat>

class QDateTime;
class QLocale;
class QTextCursor;
class QTextDocument;
class QTextTable;

class InsertContent
{
public:
    // The text's width on an A4 page with margins of 2.5 cm: no picture
    // inserted is wider.
    static constexpr double TextWidthCm = 16;

    // A picture from a file's bytes (PNG, JPEG, GIF, BMP, or SVG drawn as
    // PNG), no wider than `textWidth` pixels; its bytes go into the document
    // so that saving writes it. `fileName` names it in the error.
    static QTextImageFormat picture(QTextDocument &document, const QByteArray &bytes, const QString &fileName,
                                    qreal textWidth);
    // The file dialog's filter for the formats picture() reads.
    static QString pictureFilter();
    // A picture's size, as shown, in pixels; and the picture at a new size.
    static QSizeF pictureSize(const QTextDocument &document, const QTextImageFormat &format);
    // The picture under the caret, with its position, or an invalid format.
    static QTextImageFormat pictureAt(const QTextCursor &caret, int *position = nullptr);
    static void resizePicture(QTextDocument &document, int position, const QSizeF &size);

    // A table of rows × columns across the text's width, at the caret.
    static QTextTable *table(QTextCursor &caret, int rows, int columns);
    enum class TableEdit { RowAbove, RowBelow, ColumnLeft, ColumnRight, DeleteRow, DeleteColumn, Merge, Split };
    // Whether the edit can be made at the caret (or on the selected cells).
    static bool canEdit(const QTextCursor &caret, TableEdit edit);
    static void edit(const QTextCursor &caret, TableEdit edit);

    // A page break: the text after the caret starts a new page.
    static void pageBreak(QTextCursor &caret);

    // The moment in the formats offered: the locale's own, then Czech ones.
    static QStringList dateTimeTexts(const QDateTime &moment, const QLocale &locale);

    // The characters of the special character grid.
    static const QList<QChar> &specialCharacters();
};
