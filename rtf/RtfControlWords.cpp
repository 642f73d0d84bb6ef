#include "rtf/RtfControlWords.h"

#include <Qt>

#include <string_view>
#include <unordered_map>

namespace RtfControl {
namespace {

struct Named
{
    std::string_view name;
    Entry entry;
};

constexpr int Any = INT_MAX;

constexpr Entry dest(Action action)
{
    return {action, 0, 0, INT_MIN, Any};
}

constexpr Entry toggle(Flag flag)
{
    return {Action::FlagToggle, flag, 1, INT_MIN, Any};
}

constexpr Entry character(char16_t ch)
{
    return {Action::Character, ch, 0, INT_MIN, Any};
}

constexpr Entry align(int alignment)
{
    return {Action::Align, alignment, 0, INT_MIN, Any};
}

constexpr Entry simple(Action action, int argument = 0)
{
    return {action, argument, 0, INT_MIN, Any};
}

constexpr Named kTable[] = {
    // destinations we read
    {"fonttbl", dest(Action::FontTable)},
    {"colortbl", dest(Action::ColorTable)},
    {"fldrslt", dest(Action::TextDestination)},
    {"ud", dest(Action::TextDestination)},
    {"upr", dest(Action::SuppressText)},
    {"*", dest(Action::Ignorable)},
    // destinations whose content is not document text
    {"info", dest(Action::SkipGroup)},
    {"stylesheet", dest(Action::SkipGroup)},
    {"pict", dest(Action::SkipGroup)},
    {"object", dest(Action::SkipGroup)},
    {"themedata", dest(Action::SkipGroup)},
    {"datastore", dest(Action::SkipGroup)},
    {"colorschememapping", dest(Action::SkipGroup)},
    {"latentstyles", dest(Action::SkipGroup)},
    {"header", dest(Action::SkipGroup)},
    {"headerl", dest(Action::SkipGroup)},
    {"headerr", dest(Action::SkipGroup)},
    {"headerf", dest(Action::SkipGroup)},
    {"footer", dest(Action::SkipGroup)},
    {"footerl", dest(Action::SkipGroup)},
    {"footerr", dest(Action::SkipGroup)},
    {"footerf", dest(Action::SkipGroup)},
    {"footnote", dest(Action::SkipGroup)},
    {"fldinst", dest(Action::SkipGroup)},
    {"filetbl", dest(Action::SkipGroup)},
    {"listtable", dest(Action::SkipGroup)},
    {"listoverridetable", dest(Action::SkipGroup)},
    {"revtbl", dest(Action::SkipGroup)},
    {"rsidtbl", dest(Action::SkipGroup)},
    {"nonshppict", dest(Action::SkipGroup)},
    {"shp", dest(Action::SkipGroup)},
    {"xe", dest(Action::SkipGroup)},
    {"tc", dest(Action::SkipGroup)},
    {"template", dest(Action::SkipGroup)},
    {"private", dest(Action::SkipGroup)},
    // document
    {"ansicpg", {Action::AnsiCodePage, 0, 1252, 1, 65535}},
    {"ansi", simple(Action::CharSetCodePage, 1252)},
    {"mac", simple(Action::CharSetCodePage, 10000)},
    {"pc", simple(Action::CharSetCodePage, 437)},
    {"pca", simple(Action::CharSetCodePage, 850)},
    {"deff", {Action::DefaultFont, 0, 0, 0, Any}},
    // font and colour tables
    {"fcharset", {Action::FontCharSet, 0, 0, 0, 255}},
    {"cpg", {Action::FontCodePage, 0, 1252, 1, 65535}},
    {"red", {Action::Red, 0, 0, 0, 255}},
    {"green", {Action::Green, 0, 0, 0, 255}},
    {"blue", {Action::Blue, 0, 0, 0, 255}},
    // character formatting
    {"f", {Action::Font, 0, 0, 0, Any}},
    {"fs", {Action::FontSize, 0, 24, 1, 3276}},
    {"cf", {Action::Colour, 0, 0, 0, Any}},
    {"b", toggle(Bold)},
    {"i", toggle(Italic)},
    {"strike", toggle(StrikeOut)},
    {"striked", toggle(StrikeOut)},
    {"v", toggle(Hidden)},
    {"ul", toggle(Underline)},
    {"uld", toggle(Underline)},
    {"uldash", toggle(Underline)},
    {"uldashd", toggle(Underline)},
    {"uldashdd", toggle(Underline)},
    {"uldb", toggle(Underline)},
    {"ulhwave", toggle(Underline)},
    {"ulldash", toggle(Underline)},
    {"ulth", toggle(Underline)},
    {"ulthd", toggle(Underline)},
    {"ulthdash", toggle(Underline)},
    {"ulthdashd", toggle(Underline)},
    {"ulthdashdd", toggle(Underline)},
    {"ulthldash", toggle(Underline)},
    {"ululdbwave", toggle(Underline)},
    {"ulw", toggle(Underline)},
    {"ulwave", toggle(Underline)},
    {"ulnone", simple(Action::FlagOff, Underline)},
    {"plain", simple(Action::Plain)},
    {"uc", {Action::UnicodeSkip, 0, 1, 0, 65535}},
    // paragraph formatting
    {"pard", simple(Action::ParagraphDefault)},
    {"ql", align(0)}, // left is the absence of an alignment
    {"qc", align(Qt::AlignHCenter)},
    {"qr", align(Qt::AlignRight)},
    {"qj", align(Qt::AlignJustify)},
    {"qd", align(Qt::AlignJustify)},
    // text
    {"par", simple(Action::Paragraph)},
    {"row", simple(Action::Paragraph)},
    {"page", simple(Action::Paragraph)},
    {"\n", simple(Action::Paragraph)},
    {"\r", simple(Action::Paragraph)},
    {"u", {Action::Unicode, 0, 0, -32768, 65535}},
    {"bin", {Action::Binary, 0, 0, 0, Any}},
    {"tab", character(u'\t')},
    {"cell", character(u'\t')},
    {"line", character(u'\u2028')},
    {"\\", character(u'\\')},
    {"{", character(u'{')},
    {"}", character(u'}')},
    {"~", character(u'\u00A0')},
    {"-", character(u'\u00AD')},
    {"_", character(u'\u2011')},
    {"bullet", character(u'\u2022')},
    {"emdash", character(u'\u2014')},
    {"endash", character(u'\u2013')},
    {"emspace", character(u'\u2003')},
    {"enspace", character(u'\u2002')},
    {"qmspace", character(u'\u2005')},
    {"lquote", character(u'\u2018')},
    {"rquote", character(u'\u2019')},
    {"ldblquote", character(u'\u201C')},
    {"rdblquote", character(u'\u201D')},
    {"zwj", character(u'\u200D')},
    {"zwnj", character(u'\u200C')},
    {"zwbo", character(u'\u200B')},
    {"ltrmark", character(u'\u200E')},
    {"rtlmark", character(u'\u200F')},
};

using Index = std::unordered_map<std::string_view, Entry>;

const Index &index()
{
    static const Index table = [] {
        Index built;
        for (const Named &named : kTable)
            built.emplace(named.name, named.entry);
        return built;
    }();
    return table;
}

} // namespace

const Entry *find(QByteArrayView name)
{
    const Index &table = index();
    const auto it = table.find(std::string_view(name.data(), size_t(name.size())));
    return it == table.end() ? nullptr : &it->second;
}

} // namespace RtfControl
