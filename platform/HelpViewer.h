// The program's help: a small non-modal window showing "NAPOVEDA.HLP", an
// HTML document beside the executable with a contents page and one topic per
// help context number. Menu items carry their help context as a property, so
// F1 on a highlighted item can find its topic.
#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QTextBrowser;

class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *parent = nullptr);

    // "NAPOVEDA.HLP" in the executable's folder.
    static QString defaultPath();

    void setHelpFile(const QString &path) { m_path = path; }
    const QString &helpFile() const { return m_path; }

    // The three requests the program makes of its help.
    void showContents();
    void showTopic(int context);
    void quit();

    // The anchor the window was last asked to show ("contents", "topic-101"),
    // or empty when the file could not be read.
    const QString &currentAnchor() const { return m_anchor; }
    QTextBrowser *browser() const { return m_browser; }

    // A menu item's help context; 0 means none.
    static void setHelpContext(QAction *action, int context);
    static int helpContext(const QAction *action);

private:
    bool load();
    void showAnchor(const QString &anchor);

    QTextBrowser *m_browser;
    QString m_path;
    QString m_anchor;
};
