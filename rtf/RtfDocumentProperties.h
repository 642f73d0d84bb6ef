// What an RTF file states of the document as a whole and the editor does
// not show: its page setup (paper, margins, as the document or its first
// section states them) and its information group (title, author, dates),
// both kept as the file wrote them to be written back.
#pragma once

#include <QByteArray>
#include <QList>

class QTextDocument;

class RtfDocumentProperties
{
public:
    // A page setting in the text: each word once, as first stated.
    void addPageSetting(QByteArrayView name, bool hasParam, int value);
    // An \info group read whole, under the document's code page then;
    // whether it is kept: it opens with its word, it is closed, it is 7-bit,
    // and it is the first.
    bool keepInformation(QByteArrayView group, bool closed, int codePage);
    // Puts what is kept into the document's properties. The information's
    // escapes mean the same only under the code page it was read in, so it
    // is dropped, as a loss, where our file will declare another.
    void store(QTextDocument &document, int declaredCodePage, unsigned &losses);
    // Whether the information's escapes were read under `codePage`, so that
    // our file must declare that one to keep them.
    bool informationNeeds(int codePage) const
    {
        return m_information.contains("\\'") && m_informationCodePage == codePage;
    }

private:
    QByteArray m_pageSetup;
    QList<QByteArray> m_pageSetupWords;
    QByteArray m_information;
    int m_informationCodePage = 0; // the document's code page where it was read
};
