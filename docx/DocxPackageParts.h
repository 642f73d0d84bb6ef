// What a WordprocessingML package says of its parts: the main part's
// relationships (styles, numbering, notes, headers, pictures, links) and the
// content type of each part, gathered while the parts are written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QXmlStreamWriter;

class DocxPackageParts
{
public:
    // Begins a part whose root element is w:`root`, w: and r: declared.
    static void startPart(QXmlStreamWriter &xml, const char *root);

    // The id of a new relationship of the main part; `type` is the last
    // segment of its URI, or a whole URI of another vocabulary.
    QString addRelationship(const QString &type, const QString &target, bool external = false);
    // A part ("word/styles.xml") with a content type of its own.
    void addPart(const QString &name, const QString &type);

    QByteArray contentTypesXml() const;
    QByteArray relationshipsXml() const;

private:
    QStringList m_relationships; // as XML elements
    QStringList m_overrides;     // "/name|type"
    int m_nextRelationship = 1;
};
