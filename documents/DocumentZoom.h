// The zoom of one document window's editor, 25 to 500 %, shown in its status
// bar: a view of the text, never part of the document. The text is laid out
// for a resolution of the zoom's size (see LayoutDevice), so fonts, margins,
// tabs, tables and pictures all grow together and the editor's clicks and
// caret still meet its lines. Ctrl+wheel over the text steps it too.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class LayoutDevice;
class QLabel;
class QStatusBar;
class QTextDocument;
class QTextEdit;

class DocumentZoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int Min = 25;
    static constexpr int Max = 500;

    DocumentZoom(QTextEdit &editor, QStatusBar &status);
    ~DocumentZoom() override;

    // The zoom of this editor's window, or none.
    static DocumentZoom *of(const QTextEdit *editor);

    int percent() const { return m_percent; }
    void setPercent(int percent);
    void zoomIn() { setPercent(step(m_percent, +1)); }
    void zoomOut() { setPercent(step(m_percent, -1)); }
    void reset() { setPercent(100); }
    // The next zoom up or down from `percent` (the usual steps: 25, 33, 50,
    // 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500).
    static int step(int percent, int direction);
    // "150 %", as the status bar shows it.
    static QString text(int percent);

Q_SIGNALS:
    void changed(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QTextEdit &m_editor;
    QLabel *m_label;
    int m_percent = 100;
    int m_wheel = 0; // a wheel's turn not yet a whole step
    std::unique_ptr<LayoutDevice> m_device;
    QPointer<QTextDocument> m_document; // the one laid out for the zoom
};
