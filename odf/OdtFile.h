// OpenDocument text (.odt, XML parts in a ZIP package), read into the
// QTextDocument model the RTF reader fills (see RtfFormat.h) and written from
// it. Loading refuses a damaged or hostile package with an AppError in Czech
// and leaves the document empty then.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

class QTextDocument;

class OdtFile
{
public:
    // A ZIP package whose mimetype part names an OpenDocument text.
    static bool isOdt(QByteArrayView bytes);

    static void load(QByteArrayView bytes, QTextDocument &document);
    static QByteArray save(const QTextDocument &document);

    // What saving the document as .odt would drop, in words for the user;
    // empty when nothing.
    static QStringList lossesOnSave(const QTextDocument &document);
};
