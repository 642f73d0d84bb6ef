// A paint device that is only a resolution: a QTextDocument laid out for it
// measures its fonts, margins, tabs and pictures at that many dots an inch.
// Printing lays out at a fixed 96 so that every printer and the preview get
// the same lines; the editor's zoom lays out at the screen's resolution times
// the zoom, so that the text is larger and the editor still hits its lines.
#pragma once

#include <QPaintDevice>

class LayoutDevice : public QPaintDevice
{
public:
    explicit LayoutDevice(int dpi) : m_dpi(dpi) {}
    int dpi() const { return m_dpi; }
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_dpi;
};
