/*
 * Lays out a fixed-size dialog in code and opens a web address when its label is left-clicked. The
 * constructor creates the text labels from a table that pairs each with the member it fills, then
 * restyles single labels. A QLabel has no clicked signal, so the dialog installs itself as the
 * address label's event filter and passes a left-button release on to lbAboutClick.
 */
#include "shell/fO_aplikaci.h"

#include "platform/ErrorReport.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace {

struct Popisek
{
    // Pointer to the member that receives the label, so one loop can create the labels and still
    // store each in its own field.
    QLabel *TfrmAboutBox::*clen;
    const char *jmeno;
    const char *text;
    QRect misto;
    bool tucne;
};

} // namespace

TfrmAboutBox::TfrmAboutBox(QWidget *parent)
    : QDialog(parent), pnlAbout(new QFrame(this)), imgAbout(new QLabel(pnlAbout))
{
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(QStringLiteral("O aplikaci Skribolo"));
    setFixedSize(296, 213);

    pnlAbout->setObjectName(QStringLiteral("pnlAbout"));
    pnlAbout->setGeometry(8, 8, 281, 161);
    pnlAbout->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAbout->setLineWidth(2);

    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setGeometry(8, 8, 33, 33);
    imgAbout->setScaledContents(true);
    imgAbout->setPixmap(QPixmap(QStringLiteral(":/icons/about.png")));

    // Positions are relative to pnlAbout, not to the dialog. These label members have no value
    // until the loop below has run, so code that uses lbAbout or lbComments must come after it,
    // and a label taken out of the table leaves its pointer unset.
    const Popisek popisky[] = {
        {&TfrmAboutBox::lbProductName, "lbProductName", "Skribolo", {88, 12, 180, 16}, true},
        {&TfrmAboutBox::lbSifrovani, "lbSifrovani", "+  Šifrování souborů", {88, 30, 180, 16}, true},
        {&TfrmAboutBox::lbVerze, "lbVerze", "Verze 1.03", {88, 52, 180, 16}, false},
        {&TfrmAboutBox::lbAutor, "lbAutor", "Autor: vývojový tým Skribolo", {8, 76, 265, 16}, false},
        {&TfrmAboutBox::lbAbout, "lbAbout", "https://skribolo.example.org/", {8, 94, 265, 16}, true},
        {&TfrmAboutBox::lbComments, "lbComments",
         "Program smíte volně používat a šířit.\nPoužíváte jej na vlastní odpovědnost.",
         {8, 116, 265, 38}, false},
    };
    QFont pismo(QStringLiteral("MS Sans Serif"));
    pismo.setPointSize(8);
    for (const Popisek &p : popisky) {
        auto *label = new QLabel(QString::fromUtf8(p.text), pnlAbout);
        label->setObjectName(QLatin1String(p.jmeno));
        label->setGeometry(p.misto);
        QFont f = pismo;
        f.setBold(p.tucne);
        label->setFont(f);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        this->*p.clen = label;
    }

    // Starts from the palette the loop gave this label, so only the text colour changes, from blue
    // to red.
    QPalette cervena = lbAbout->palette();
    cervena.setColor(QPalette::WindowText, Qt::red);
    lbAbout->setPalette(cervena);
    lbAbout->setCursor(Qt::PointingHandCursor);
    lbAbout->installEventFilter(this);

    lbComments->setAlignment(Qt::AlignCenter);
    lbComments->setWordWrap(true);

    btnOKButton = new QPushButton(QStringLiteral("OK"), this);
    btnOKButton->setObjectName(QStringLiteral("btnOKButton"));
    btnOKButton->setGeometry(111, 178, 75, 25);
    btnOKButton->setDefault(true);
    connect(btnOKButton, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release of the left button and stops that event here; the label still gets its
    // other events through the base class.
    if (watched == lbAbout && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Qt does not support exceptions leaving an event handler, so the call runs inside the
        // guard.
        ErrorReport::guard([this] { lbAboutClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAboutBox::lbAboutClick()
{
    // Nothing to tell the user when no handler takes the address.
    QDesktopServices::openUrl(QUrl(lbAbout->text()));
}
