// Answers every message box shown while it lives and records what each said,
// so a test sees both the boxes it expects and the ones it must not get.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

class BoxAnswerer : public QObject
{
public:
    enum class Answer { Ok, Cancel, Yes, Enter, Escape, CloseBox };

    explicit BoxAnswerer(Answer answer) : BoxAnswerer(QList<Answer>{answer}) {}
    // One answer for each box in turn; the last answers every box after it.
    explicit BoxAnswerer(QList<Answer> answers) : m_answers(std::move(answers)) { qApp->installEventFilter(this); }
    ~BoxAnswerer() override { qApp->removeEventFilter(this); }

    QStringList texts;
    QStringList captions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            texts << box->text();
            captions << box->windowTitle();
            const Answer answer = m_answers.value(texts.size() - 1, m_answers.last());
            QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box), answer] {
                if (!box)
                    return;
                switch (answer) {
                case Answer::Ok: box->button(QMessageBox::Ok)->click(); break;
                case Answer::Cancel: box->button(QMessageBox::Cancel)->click(); break;
                case Answer::Yes: box->button(QMessageBox::Yes)->click(); break;
                case Answer::Enter: QTest::keyClick(box, Qt::Key_Return); break; // the default button
                case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
                case Answer::CloseBox: box->close(); break;
                }
            });
        }
        return false;
    }

private:
    QList<Answer> m_answers;
};
