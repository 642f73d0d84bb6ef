// The namespaces and relationship types of WordprocessingML packages.
#pragma once

#include <QString>
#include <QStringView>

namespace DocxNames {

constexpr QStringView W = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QStringView R = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr QStringView WP = u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr QStringView A = u"http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr QStringView PIC = u"http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr QStringView MC = u"http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr QStringView PR = u"http://schemas.openxmlformats.org/package/2006/relationships";
constexpr QStringView CT = u"http://schemas.openxmlformats.org/package/2006/content-types";
constexpr QStringView CP = u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr QStringView DC = u"http://purl.org/dc/elements/1.1/";
constexpr QStringView DCTERMS = u"http://purl.org/dc/terms/";
constexpr QStringView XSI = u"http://www.w3.org/2001/XMLSchema-instance";

// The main namespace as Qt's XML writer takes it, made once for every writer.
inline const QString kW = W.toString();

// Relationship types by the last segment of their URI, which is all that
// tells them apart (the strict variant has other prefixes).
constexpr QStringView OfficeDocument = u"officeDocument";
constexpr QStringView CoreProperties = u"core-properties";
constexpr QStringView Styles = u"styles";
constexpr QStringView Numbering = u"numbering";
constexpr QStringView Footnotes = u"footnotes";
constexpr QStringView Endnotes = u"endnotes";
constexpr QStringView Header = u"header";
constexpr QStringView Footer = u"footer";
constexpr QStringView Image = u"image";
constexpr QStringView Hyperlink = u"hyperlink";
constexpr QStringView Comments = u"comments";

constexpr QStringView RelationshipPrefix = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

} // namespace DocxNames
