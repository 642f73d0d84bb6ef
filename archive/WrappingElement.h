// An element the writers open around the runs that share something (a
// link's address, a field): closed where the next run has another, opened
// anew for it, so that a run is never inside an element not its own.
#pragma once

#include <QXmlStreamWriter>

template <typename Key>
class WrappingElement
{
public:
    explicit WrappingElement(Key none = Key())
        : m_none(none)
        , m_key(none)
    {
    }

    const Key &key() const { return m_key; }

    // Closes the open element where `key` is another; true when an element
    // for `key` is to be opened now (it is not the "none" key).
    bool switchTo(QXmlStreamWriter &xml, const Key &key)
    {
        if (key == m_key)
            return false;
        if (m_key != m_none)
            xml.writeEndElement();
        m_key = key;
        return key != m_none;
    }

private:
    Key m_none;
    Key m_key;
};
