// The about box: product, version, author and a clickable web address.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TfrmAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget *parent = nullptr);

    // Opens whatever address the label shows at the moment of the click.
    void lbAboutClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *pnlAbout;
    QLabel *imgAbout;
    QLabel *lbProductName;
    QLabel *lbSifrovani;
    QLabel *lbVerze;
    QLabel *lbAutor;
    QLabel *lbAbout;
    QLabel *lbComments;
    QPushButton *btnOKButton;
};
