/*
 * Page words and one information group pile up here while a file is read, and store() then hands
 * them to the QTextDocument as dynamic properties, so it comes after the last of them.
 */
#include "rtf/RtfDocumentProperties.h"

#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"
#include "rtf/RtfLoss.h"

#include <QTextDocument>

void RtfDocumentProperties::addPageSetting(QByteArrayView name, bool hasParam, int value)
{
    if (m_pageSetupWords.contains(name.toByteArray()))
        return;
    m_pageSetupWords.append(name.toByteArray());
    m_pageSetup += '\\' + name.toByteArray();
    // The next word's backslash ends the number: "margl" with 1440, then "landscape" without one,
    // gives \margl1440\landscape.
    if (hasParam)
        m_pageSetup += QByteArray::number(value);
}

bool RtfDocumentProperties::keepInformation(QByteArrayView group, bool closed, int codePage)
{
    if (!RtfKeptGroups::isKeepable(group, "info", closed, true) || !m_information.isEmpty())
        return false;
    m_information = group.toByteArray();
    m_informationCodePage = codePage;
    return true;
}

void RtfDocumentProperties::store(QTextDocument &document, int declaredCodePage, unsigned &losses)
{
    // Read under 1252 and declared as 1251, a group holding \'e9 is dropped, while one without
    // such escapes stays.
    if (m_information.contains("\\'") && m_informationCodePage != declaredCodePage) {
        m_information.clear();
        losses |= RtfLoss::Info;
    }
    if (!m_pageSetup.isEmpty())
        document.setProperty(RtfFormat::PageSetupProperty, m_pageSetup);
    if (!m_information.isEmpty())
        document.setProperty(RtfFormat::InformationProperty, m_information);
}
