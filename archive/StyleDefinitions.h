// The paragraph and character styles a package file defines, with their own
// formatting and their chains (the style each is based on, the style of the
// paragraph after one of its own), kept on the QTextDocument so that saving
// to either package format writes them back. The text already carries what
// its styles give; these are what another program shows in its list of
// styles and applies to new text.
#pragma once

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextDocument;

struct StyleDefinition
{
    bool character = false; // a character style; else a paragraph style
    // The paragraph style paragraphs have when they name none ("Normal",
    // "Standard"): each format writes it under its own name.
    bool isDefault = false;
    QString name; // as shown
    QString parent; // shown name of the style it is based on; empty for none
    QString next; // shown name of the next paragraph's style; empty for itself
    QTextBlockFormat block; // its own paragraph properties; a heading's level as headingLevel()
    QTextCharFormat chars; // its own character properties
};

namespace StyleDefinitions {

QList<StyleDefinition> of(const QTextDocument &document);
void store(QTextDocument &document, const QList<StyleDefinition> &styles);

// The shown name a writer gives the default paragraph style among
// `styles`, for the parents that name it; empty when none is the default.
QString defaultName(const QList<StyleDefinition> &styles);

} // namespace StyleDefinitions
