/*
 * Paints the MPicture model: an optional background colour, then the image either stretched over
 * the rectangle or fitted and centred, or a plain panel when a named image cannot be loaded. The
 * widget is transparent to mouse events, so clicks reach whatever lies beneath it.
 */
#include "view/PictureWidget.h"

#include <QPainter>

#include "common/ui/MPicture.h"
#include "view/Theme.h"

namespace corvatt::view {

PictureWidget::PictureWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void PictureWidget::Paint(QPainter& painter) {
    auto& picture = static_cast<dui::MPicture&>(Control());
    const QRectF area = rect();
    // A background colour of 0 means none, so nothing is filled.
    if (const uint32_t bk = picture.GetBkColor(); bk != 0) {
        painter.fillRect(area, theme::FromArgb(bk));
    }
    const std::string name = picture.GetImage();
    const QPixmap image = theme::Image(name);
    if (!image.isNull()) {
        // Stretch as the skin expects, but fit an image that stretching would plainly distort.
        const double ratio =
            (image.width() / static_cast<double>(image.height())) / (area.width() / std::max(1.0, area.height()));
        // ratio compares the image's aspect with the area's; more than 1.5 times off either way is
        // fitted rather than stretched. Example: a 400 x 100 image (4.0) in a 200 x 200 area (1.0)
        // gives 4, so it is scaled to 200 x 50 and centred with its top at y 75.
        if (!picture.GetFill() && (picture.GetKeepAspect() || ratio > 1.5 || ratio < 1 / 1.5)) {
            QSizeF size = image.size();
            size.scale(area.size(), Qt::KeepAspectRatio);
            const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                                size.width(), size.height());
            painter.drawPixmap(target, image, image.rect());
        } else {
            painter.drawPixmap(area, image, image.rect());
        }
        return;
    }
    // The panel appears only when an image was named but not loaded and no background colour was
    // filled; an unnamed picture draws nothing.
    if (name.empty() || picture.GetBkColor() != 0) return;
    // Missing image: a quiet panel so the layout still reads.
    painter.setPen(QPen(theme::Border(), 1));
    painter.setBrush(theme::Surface());
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace corvatt::view
