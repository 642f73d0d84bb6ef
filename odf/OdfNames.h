// The namespaces of OpenDocument text documents.
#pragma once

#include <QStringView>

namespace OdfNames {

// Elements are told apart by these URIs, not by the prefix a document happens to use, so a string
// that differs in one character matches nothing.
constexpr QStringView OFFICE = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView STYLE = u"urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr QStringView TEXT = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView TABLE = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView DRAW = u"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
// FO and SVG are OpenDocument's own compatible namespaces, not the W3C ones; XLINK and DC are the
// original ones.
constexpr QStringView FO = u"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr QStringView SVG = u"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr QStringView XLINK = u"http://www.w3.org/1999/xlink";
constexpr QStringView DC = u"http://purl.org/dc/elements/1.1/";
constexpr QStringView META = u"urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
// LibreOffice's own additions (a comment's reply).
constexpr QStringView LOEXT = u"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0";
constexpr QStringView MANIFEST = u"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// An array, so sizeof counts the closing null as well: the text is one byte shorter.
constexpr char MimeType[] = "application/vnd.oasis.opendocument.text";

} // namespace OdfNames
