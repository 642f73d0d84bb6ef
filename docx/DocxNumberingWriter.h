// The numbering part of a WordprocessingML package: one abstract definition
// and one number per group of lists, each level with its kind of number,
// text, start and placement.
#pragma once

#include <QByteArray>

class ListGroups;

class DocxNumberingWriter
{
public:
    static QByteArray xml(const ListGroups &lists);
    // The number paragraphs of a group refer to it by.
    static int numId(int group) { return group + 1; }
};
