/*
 * Gathers relationships and content types in two lists while a package is written, and turns them
 * into XML at the end. addRelationship() hands out the ids by which the main part refers to its
 * targets, addPart() notes the type of a single part. contentTypesXml() and relationshipsXml()
 * read the lists without changing them, so they must run after the last addition. startPart() uses
 * none of this state.
 */
#include "docx/DocxPackageParts.h"

#include "docx/DocxNames.h"

#include <QXmlStreamWriter>

using namespace DocxNames;

// Leaves the root element open for the caller to fill and end. The namespaces come before the
// element is started, so that the writer declares them on it.
void DocxPackageParts::startPart(QXmlStreamWriter &xml, const char *root)
{
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeNamespace(W.toString(), QStringLiteral("w"));
    xml.writeNamespace(R.toString(), QStringLiteral("r"));
    xml.writeStartElement(W.toString(), QString::fromLatin1(root));
}

QString DocxPackageParts::addRelationship(const QString &type, const QString &target, bool external)
{
    const QString id = QStringLiteral("rId%1").arg(m_nextRelationship++);
    // The values go in with a single arg() call, so a "%5B" in a target is not taken for the fifth
    // place marker. A type with a colon is a whole URI and gets no prefix.
    QString element = QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"%5/>")
                          .arg(id, type.contains(u':') ? QString() : RelationshipPrefix.toString(), type,
                               target.toHtmlEscaped(),
                               external ? QStringLiteral(" TargetMode=\"External\"") : QString());
    m_relationships << element;
    return id;
}

void DocxPackageParts::addPart(const QString &name, const QString &type)
{
    m_overrides << u'/' + name + u'|' + type;
}

QByteArray DocxPackageParts::contentTypesXml() const
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(CT.toString());
    xml.writeStartElement(CT.toString(), QStringLiteral("Types"));
    // Types by file extension; a part with another one, jpg included, needs addPart().
    static constexpr std::pair<const char *, const char *> kDefaults[] = {
        {"rels", "application/vnd.openxmlformats-package.relationships+xml"}, {"xml", "application/xml"},
        {"png", "image/png"}, {"jpeg", "image/jpeg"}, {"emf", "image/x-emf"}, {"wmf", "image/x-wmf"},
    };
    for (const auto &[extension, type] : kDefaults) {
        xml.writeEmptyElement(CT.toString(), QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(extension));
        xml.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
    }
    // A copy, so that the two fixed parts do not pile up in the member with each call.
    QStringList overrides = m_overrides;
    overrides << QStringLiteral("/word/document.xml|application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")
              << QStringLiteral("/docProps/core.xml|application/vnd.openxmlformats-package.core-properties+xml");
    for (const QString &entry : std::as_const(overrides)) {
        xml.writeEmptyElement(CT.toString(), QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), entry.section(u'|', 0, 0));
        xml.writeAttribute(QStringLiteral("ContentType"), entry.section(u'|', 1));
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray DocxPackageParts::relationshipsXml() const
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Targets were escaped when added, so the elements go in as they are.
    for (const QString &element : std::as_const(m_relationships))
        bytes += element.toUtf8();
    return bytes + "</Relationships>";
}
