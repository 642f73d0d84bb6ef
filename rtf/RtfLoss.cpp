/*
 * Keeps a bit mask of loss kinds as a dynamic property of the document and turns such a mask into
 * Czech phrases for the user. store() replaces the mask rather than adding to it.
 */
#include "rtf/RtfLoss.h"

#include <QTextDocument>
#include <QVariant>

namespace RtfLoss {
namespace {

constexpr char kProperty[] = "skriboloRtfLosses";

struct Name
{
    Kind kind;
    const char *text; // UTF-8
};

// The order of the rows is the order of the phrases. A kind without a row would be left out of
// describe() silently.
constexpr Name kNames[] = {
    {HeadersFooters, "záhlaví a zápatí"},
    {Notes, "poznámky pod čarou a vysvětlivky"},
    {Comments, "komentáře"},
    {Pictures, "obrázky"},
    {Objects, "vložené objekty a kresby"},
    {Tables, "tabulky (zůstane jen jejich text)"},
    {Lists, "číslování a odrážky seznamů"},
    {Fields, "pole a hypertextové odkazy (zůstane jen jejich text)"},
    {Bookmarks, "záložky"},
    {Info, "informace o dokumentu (název, autor...)"},
    {PageSetup, "nastavení stránky a oddílů"},
    {PageBreaks, "konce stránek"},
    {Revisions, "sledované změny"},
    {HiddenText, "skrytý text"},
    {CharFormatting, "část formátování znaků (zvýraznění, indexy, druhy podtržení...)"},
    {ParagraphFormatting, "část formátování odstavců (odsazení, mezery, tabulátory...)"},
    {Styles, "styly"},
    {Other, "další části dokumentu, které program nezná"},
    {FloatingPictures, "umístění obrázků mimo řádky textu (obrázky zůstanou v textu)"},
};

} // namespace

unsigned stored(const QTextDocument &document)
{
    // Without the property the QVariant is invalid and toUInt() gives 0, which is None.
    return document.property(kProperty).toUInt();
}

void store(QTextDocument &document, unsigned kinds)
{
    document.setProperty(kProperty, kinds);
}

QStringList describe(unsigned kinds)
{
    QStringList names;
    for (const Name &name : kNames) {
        // Mask 5 (HeadersFooters | Comments) gives two phrases; mask 0 gives an empty list.
        if (kinds & name.kind)
            names << QString::fromUtf8(name.text);
    }
    return names;
}

} // namespace RtfLoss
