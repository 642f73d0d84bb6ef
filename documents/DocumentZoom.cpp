/*
 * Zooms by giving the document's layout a paint device of another resolution. The wheel and the
 * zoom calls all go through setPercent(), which clamps the value, has apply() lay the text out and
 * then updates the label and emits changed(). This object owns the device while the layout holds a
 * bare pointer to it, so a layout has to be taken off a device before that device is destroyed.
 */
#include "documents/DocumentZoom.h"

#include "documents/LayoutDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

namespace {

// Must stay in ascending order, since step() searches it by halves; its ends equal Min and Max.
constexpr int steps[] = {25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500};

// What the layout takes for 100 %: the resolution Qt lays text out at
// without a device of its own.
int screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

DocumentZoom::DocumentZoom(QTextEdit &editor, QStatusBar &status)
    : QObject(&editor), m_editor(editor), m_label(new QLabel(&status))
{
    // of() finds the zoom by this name among the editor's direct children.
    setObjectName(QStringLiteral("zoom"));
    m_label->setObjectName(QStringLiteral("sbListaZvetseni"));
    m_label->setFrameShape(QFrame::StyledPanel);
    m_label->setFrameShadow(QFrame::Sunken);
    m_label->setAlignment(Qt::AlignCenter);
    // Wide enough for "500 %", so the label keeps its width as the zoom changes.
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(text(Max)) + 12);
    m_label->setAccessibleDescription(QStringLiteral("Zvětšení"));
    m_label->setToolTip(QStringLiteral("Zvětšení zobrazení: Ctrl+plus, Ctrl+minus, Ctrl+0 nebo Ctrl a kolečko myši"));
    m_label->setText(text(m_percent));
    status.addPermanentWidget(m_label);
    editor.viewport()->installEventFilter(this);
    // Loading a file gives the editor a document of its own: it takes the zoom.
    connect(&editor, &QTextEdit::textChanged, this, [this] {
        // This runs at every edit, so the layout is redone only when the document is another one
        // than apply() last saw.
        if (m_percent != 100 && m_document != m_editor.document())
            apply();
    });
}

DocumentZoom::~DocumentZoom()
{
    // The document may outlive the device it was laid out for.
    if (m_document && m_document->documentLayout()->paintDevice() == m_device.get())
        m_document->documentLayout()->setPaintDevice(nullptr);
}

DocumentZoom *DocumentZoom::of(const QTextEdit *editor)
{
    return editor ? editor->findChild<DocumentZoom *>(QStringLiteral("zoom"), Qt::FindDirectChildrenOnly) : nullptr;
}

int DocumentZoom::step(int percent, int direction)
{
    if (direction > 0) {
        // Works from a value between steps too: from 105 up gives 110 and down gives 100, while
        // from 100 they give 110 and 90.
        const auto up = std::upper_bound(std::begin(steps), std::end(steps), percent);
        return up == std::end(steps) ? Max : *up;
    }
    const auto down = std::lower_bound(std::begin(steps), std::end(steps), percent);
    return down == std::begin(steps) ? Min : *std::prev(down);
}

QString DocumentZoom::text(int percent)
{
    return QStringLiteral("%1 %").arg(percent);
}

void DocumentZoom::setPercent(int percent)
{
    percent = std::clamp(percent, Min, Max);
    if (percent == m_percent)
        return;
    // Set before apply(), which reads it to size the device.
    m_percent = percent;
    apply();
    m_label->setText(text(m_percent));
    Q_EMIT changed(m_percent);
}

void DocumentZoom::apply()
{
    QTextDocument *document = m_editor.document();
    std::unique_ptr<LayoutDevice> device;
    // At 96 dpi, 150 % gives a device of 144 dpi. At 100 % there is none, and the layout goes back
    // to its own resolution.
    if (m_percent != 100)
        device = std::make_unique<LayoutDevice>(std::max(1, qRound(screenDpi() * m_percent / 100.0)));
    if (m_document && m_document != document
        && m_document->documentLayout()->paintDevice() == m_device.get())
        m_document->documentLayout()->setPaintDevice(nullptr);
    document->documentLayout()->setPaintDevice(device.get());
    // Only now may the old device go: the assignment destroys it, and until the line above the
    // layout could still point to it.
    m_device = std::move(device);
    m_document = document;
    // Setting the page again has the layout lay the text out anew, lazily:
    // what is shown first, the rest in steps while the window stays
    // responsive.
    document->setPageSize(document->pageSize());
    m_editor.ensureCursorVisible();
    m_editor.viewport()->update();
}

bool DocumentZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Fine wheels send parts of a step, which add up: three turns of 50 make 150, one step
            // of 120 with 30 left over.
            m_wheel += wheel->angleDelta().y();
            while (std::abs(m_wheel) >= QWheelEvent::DefaultDeltasPerStep) {
                const int direction = m_wheel > 0 ? 1 : -1;
                m_wheel -= direction * QWheelEvent::DefaultDeltasPerStep;
                setPercent(step(m_percent, direction));
            }
            // Taken even when no whole step was reached, so the editor does not scroll or zoom by
            // itself meanwhile.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
