// What the fuzz targets over our readers share: Qt started without a display
// (pictures and fonts need a GUI application), and a document's text as its
// paragraphs show it, a long paragraph's display pieces joined (where one is
// cut for the layout depends on its runs, which our own file may state
// differently from the original).
#pragma once

#include "rtf/RtfFormat.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

namespace FuzzSupport {

inline void startQt(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = *argc;
    static QGuiApplication app(appArgc, *argv);
}

inline QString paragraphText(const QTextDocument &document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin() && !RtfFormat::continuesParagraph(block))
            text += QChar::ParagraphSeparator;
        text += block.text();
    }
    return text;
}

} // namespace FuzzSupport
