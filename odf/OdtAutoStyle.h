// A style as an OpenDocument part writes it: its name, family and parent,
// and its properties by group as attributes. Automatic styles are found
// again by their key, so that each distinct look is written once.
#pragma once

#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

class QXmlStreamWriter;

struct OdtAutoStyle
{
    QString name;
    QString family;
    QString parent;
    QXmlStreamAttributes head; // a named style's own: its shown name, next style, outline level
    QXmlStreamAttributes text, paragraph, cell, column, table, graphic;
    QList<QXmlStreamAttributes> tabs;

    // What tells the style from another: all but its name.
    QString key() const;
    // The style:style element.
    void write(QXmlStreamWriter &xml) const;

    // A style's name as the format wants it (no spaces, no punctuation):
    // what is no letter or digit as its number between underscores,
    // "Heading_20_1".
    static QString encodedName(const QString &name);
};
