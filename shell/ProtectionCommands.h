// "Nastavit heslo…" and "Odebrat heslo" of "&Soubor": they put the active
// document under a password (or another one), or take it off after a
// question. What is written under the key is the document window's and
// DocumentFile's; these only ask and hand the key over.
#pragma once

class DocumentFrame;

class ProtectionCommands
{
public:
    explicit ProtectionCommands(DocumentFrame &frame);

    void setPassword();
    void removePassword();

private:
    DocumentFrame &m_frame;
};
