// A WordprocessingML numbering part: the abstract definitions' levels (kind
// of number, its text, start, indents) and the numbers paragraphs refer to
// them by, with their overridden starts, as Qt list formats.
#pragma once

#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextListFormat>

#include <optional>
#include <vector>

class PackageXml;

class DocxNumberingReader
{
public:
    void read(PackageXml &xml, unsigned &losses);

    // The list format of a numbering level, and the level's indents under the
    // paragraph's own in `block`; none when the number names no numbering.
    std::optional<QTextListFormat> list(int numId, int level, QTextBlockFormat &block, unsigned &losses) const;

private:
    struct Level
    {
        QString format = QStringLiteral("decimal");
        QString text;
        int start = 1;
        QTextBlockFormat block; // the level's indents
    };

    QHash<QString, std::vector<Level>> m_abstract; // abstractNumId -> levels
    QHash<int, QString> m_nums;                    // numId -> abstractNumId
    QHash<int, QHash<int, int>> m_startOverrides;  // numId -> level -> start
};
