// An XML part of a package, read token by token with QXmlStreamReader, that
// refuses what a document part never needs and an attacker would use: a DTD
// (entity declarations expand a few bytes into gigabytes) and nesting deeper
// than any document. Malformed XML is refused too; every refusal is an
// AppError in Czech naming the part.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

class PackageXml
{
public:
    PackageXml(const QByteArray &xml, const QString &part);

    // The next token; false at the end of the part.
    bool next();

    bool isStart() const { return m_reader.tokenType() == QXmlStreamReader::StartElement; }
    bool isEnd() const { return m_reader.tokenType() == QXmlStreamReader::EndElement; }
    bool isText() const { return m_reader.tokenType() == QXmlStreamReader::Characters; }

    // Whether the current element is `name` in namespace `ns`.
    bool is(QStringView ns, QStringView name) const
    {
        return m_reader.name() == name && m_reader.namespaceUri() == ns;
    }
    QStringView name() const { return m_reader.name(); }
    QStringView namespaceUri() const { return m_reader.namespaceUri(); }
    QStringView text() const { return m_reader.text(); }

    // An attribute of the current element by namespace and name; empty when absent.
    QStringView attribute(QStringView ns, QStringView name) const;
    bool hasAttribute(QStringView ns, QStringView name) const;
    const QXmlStreamAttributes &attributes() const { return m_attributes; }

    // Elements open around the current token, the current start element counted.
    int depth() const { return m_depth; }

    // Moves past the end of the current start element.
    void skipElement();

    // The text inside the current start element, its children's included;
    // moves past its end.
    QString elementText();

    // The current start element with all inside it as XML of its own, each
    // namespace it uses declared with the prefix the part gave it; moves
    // past its end.
    QString elementXml();

    QString part() const { return m_part; }

    static constexpr int MaxDepth = 512;

private:
    QXmlStreamReader m_reader;
    QXmlStreamAttributes m_attributes;
    QString m_part;
    int m_depth = 0;
    qint64 m_size = 0;       // the part's bytes
    qint64 m_nextReport = 0; // the offset at which the reading's progress is told next
};
