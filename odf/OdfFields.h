// The fields of an OpenDocument text that have a like in the other formats'
// field instructions, by element (text:page-number...) and instruction
// ("PAGE"): kept as the RTF reader keeps a field (RtfFormat::FieldProperty)
// and written back as the element.
#pragma once

#include <QStringView>

namespace OdfFields {

struct Field
{
    const char16_t *element; // in the text namespace
    const char16_t *instruction;
};

constexpr Field kFields[] = {
    {u"page-number", u"PAGE"},        {u"page-count", u"NUMPAGES"},   {u"date", u"DATE"},
    {u"time", u"TIME"},               {u"initial-creator", u"AUTHOR"}, {u"author-name", u"USERNAME"},
    {u"title", u"TITLE"},             {u"subject", u"SUBJECT"},       {u"file-name", u"FILENAME"},
    {u"word-count", u"NUMWORDS"},     {u"character-count", u"NUMCHARS"}, {u"keywords", u"KEYWORDS"},
    {u"description", u"COMMENTS"},
};

inline const Field *byElement(QStringView element)
{
    for (const Field &field : kFields) {
        if (element == field.element)
            return &field;
    }
    return nullptr;
}

// By the instruction; none where it has switches ("DATE \@ ...": the
// date's picture), which the element cannot state. Keeping the result's
// formatting (\* MERGEFORMAT) goes without saying here.
inline const Field *byInstruction(QStringView instruction)
{
    QStringView word = instruction.trimmed();
    if (const qsizetype merge = word.indexOf(u"\\* MERGEFORMAT", 0, Qt::CaseInsensitive); merge > 0)
        word = word.first(merge).trimmed();
    for (const Field &field : kFields) {
        if (word.compare(field.instruction, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

} // namespace OdfFields
