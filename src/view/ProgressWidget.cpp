/*
 * Paints the MProgress model as a rounded track with a bar for its fraction, and reports its
 * position, minimum and maximum to accessibility. DrawBar is static and also draws
 * Progress2Widget's bar and animated segment.
 */
#include "view/ProgressWidget.h"

#include <QPainter>

#include "common/ui/MProgress.h"
#include "view/Theme.h"

namespace corvatt::view {

ProgressWidget::ProgressWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void ProgressWidget::DrawBar(QPainter& painter, const QRect& area, double start, double end, const QColor& color) {
    // The track is at most 8 pixels tall and centred vertically in the area.
    const double h = std::min(8.0, static_cast<double>(area.height()));
    const QRectF track(area.left(), area.center().y() - h / 2 + 0.5, area.width(), h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::SurfaceHover());
    painter.drawRoundedRect(track, h / 2, h / 2);
    // An empty or reversed range draws only the track.
    if (end <= start) return;
    // The bar is at least as wide as it is tall so its rounded ends still form a pill, and
    // intersecting with the track keeps it inside. Example: width 200, fraction 0.01 is 2 pixels,
    // widened to 8.
    const QRectF bar(track.left() + track.width() * start, track.top(), std::max(h, track.width() * (end - start)), h);
    painter.setBrush(color);
    painter.drawRoundedRect(bar.intersected(track), h / 2, h / 2);
}

void ProgressWidget::Paint(QPainter& painter) {
    const auto& progress = static_cast<const dui::MProgress&>(Control());
    const QColor color = progress.GetBarColor() != 0 ? theme::FromArgb(progress.GetBarColor()) : theme::Accent();
    DrawBar(painter, rect(), 0.0, progress.GetFraction(), color);
}

bool ProgressWidget::AccessibleRange(int& value, int& minimum, int& maximum) const {
    const auto& progress = static_cast<const dui::MProgress&>(Control());
    value = progress.GetPos();
    minimum = progress.GetMin();
    maximum = progress.GetMax();
    // A range is always reported, taken as stored in the model.
    return true;
}

QString ProgressWidget::AccessibleValue() const {
    return QString::number(static_cast<const dui::MProgress&>(Control()).GetPos());
}

}  // namespace corvatt::view
