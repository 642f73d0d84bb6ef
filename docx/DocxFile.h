// Word documents (.docx, WordprocessingML in a ZIP package), read into the
// QTextDocument model the RTF reader fills (see RtfFormat.h) and written from
// it. Loading refuses a damaged or hostile package with an AppError in Czech
// and leaves the document empty then.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

class QTextDocument;

class DocxFile
{
public:
    // A ZIP package with a content-types part and a main document part.
    static bool isDocx(QByteArrayView bytes);

    static void load(QByteArrayView bytes, QTextDocument &document);
    static QByteArray save(const QTextDocument &document);

    // What saving the document as .docx would drop, in words for the user:
    // what its file held and no reader here keeps, and what of the document
    // this format cannot hold. Empty when nothing.
    static QStringList lossesOnSave(const QTextDocument &document);
};
