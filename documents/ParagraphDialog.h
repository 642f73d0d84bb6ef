// "Odstavec": indents, spacing, line spacing and alignment of the paragraphs
// a selection touches. It opens on what they have in common (a field is empty
// where they differ) and gives back only the fields the user changed.
#pragma once

#include "documents/ParagraphFormat.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class ParagraphDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ParagraphDialog(QWidget *parent = nullptr);

    void setSettings(const ParagraphSettings &settings);
    // The fields changed since setSettings. Valid once the dialog is accepted.
    ParagraphSettings changes() const { return m_changes; }

    void accept() override;

private:
    void spacingChanged();

    QLineEdit *m_edVlevo, *m_edVpravo, *m_edPrvniRadek, *m_edPred, *m_edZa, *m_edHodnota;
    QComboBox *m_cbRadkovani, *m_cbZarovnani;
    ParagraphSettings m_shown, m_changes;
};
