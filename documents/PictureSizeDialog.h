// "Velikost obrázku": a picture's width and height in centimetres, the one
// following the other while the aspect ratio is kept.
#pragma once

#include <QDialog>
#include <QSizeF>

class QCheckBox;
class QDoubleSpinBox;

class PictureSizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PictureSizeDialog(QWidget *parent = nullptr);

    // In pixels of the document.
    void setPictureSize(const QSizeF &size);
    QSizeF pictureSize() const;

private:
    void follow(QDoubleSpinBox *changed);

    QDoubleSpinBox *m_edSirka, *m_edVyska;
    QCheckBox *m_chkPomer;
    double m_ratio = 1;
    bool m_following = false;
};
