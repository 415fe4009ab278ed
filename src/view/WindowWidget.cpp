/*
 * Hosts a model window as a frameless Qt top-level widget, keyed by the window's serial and looked
 * up on each use, so every handler copes with the model window being gone. SyncFromModel pushes
 * the model's flags, title, icon, geometry and show state into Qt. The event handlers send user
 * actions back: moves and resizes through HostSetRect, and close, Escape and deactivation as
 * posted messages. m_applying is set during SyncFromModel so the geometry and state events it
 * causes are not echoed back to the model.
 */
#include "view/WindowWidget.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "common/ui/MDialog.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "view/Theme.h"

namespace corvatt::view {

// Closing must not delete this object or quit the application, because the model, not Qt, decides
// the window's lifetime.
WindowWidget::WindowWidget(dui::MWindow& window) : QWidget(nullptr), m_serial(window.Serial()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
}

dui::MWindow* WindowWidget::Window() const { return dui::Manager::Instance().FindWindowBySerial(m_serial); }

void WindowWidget::SyncFromModel() {
    dui::MWindow* window = Window();
    if (window == nullptr) return;
    m_applying = true;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (window->IsToolWindow()) flags |= Qt::Tool;
    if (window->IsTopMost()) flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides and re-creates the native window, so it is called only when the flags
    // actually change, avoiding a flicker on every sync.
    if (flags != m_flags_applied) {
        setWindowFlags(flags);
        m_flags_applied = flags;
    }
    setWindowTitle(theme::ToQt(window->GetDisplayTitle()));
    const std::string icon = window->GetIcon();
    // The icon image is reloaded only when its name changes, and a missing image gives an empty
    // icon.
    if (icon != m_icon_applied) {
        m_icon_applied = icon;
        const QPixmap pixmap = theme::Image(icon);
        setWindowIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
    }
    const dui::Rect r = window->GetWindowRect();
    // A rect with zero or negative width or height leaves the current geometry untouched.
    if (r.Width() > 0 && r.Height() > 0) setGeometry(r.left, r.top, r.Width(), r.Height());
    if (!window->IsVisible()) {
        hide();
    } else if (window->IsMinimized()) {
        showMinimized();
    } else {
        // show() keeps the current window state, so a minimized widget is first restored
        // explicitly.
        if (isMinimized()) showNormal();
        show();
    }
    update();
    m_applying = false;
}

void WindowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The model is read under the Manager's UI lock for the whole paint.
    std::lock_guard lock(dui::Manager::Instance().UiLock());
    auto* dialog = dynamic_cast<dui::MDialog*>(Window());
    QColor back = theme::Background();
    // A colour of 0 means none, so the theme background stays; FromArgb treats an alpha of 0 as
    // opaque, so 0x202020 paints as an opaque colour.
    if (dialog != nullptr && dialog->GetBackColor1() != 0) {
        back = theme::FromArgb(dialog->GetBackColor1());
    }
    painter.fillRect(rect(), back);
    if (dialog != nullptr) {
        const QPixmap image = theme::Image(dialog->GetBKImage());
        // The image is stretched over the whole widget on top of the fill, with smooth scaling as
        // set above.
        if (!image.isNull()) painter.drawPixmap(QRectF(rect()), image, image.rect());
    }
    // A hairline frame keeps a frameless window readable on a dark desktop.
    painter.setPen(theme::Border());
    // Shrinking by one pixel keeps the 1-px pen's right and bottom lines inside the widget: on
    // 1300×788 the frame spans x 0 to 1299 and y 0 to 787.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dui::MWindow* window = Window();
        if (window != nullptr && !window->IsMaximized()) {
            m_dragging = true;
            // The cursor's offset from the frame's top-left keeps the grabbed point under the
            // cursor while moving; a maximized window is never dragged.
            m_drag_offset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        }
    }
    event->accept();
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    // The window moves only while the left button is still held.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_drag_offset);
    }
    event->accept();
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Any button release ends a drag.
    m_dragging = false;
    event->accept();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The model decides: hide, end its modal run, or whatever the program does on WM_CLOSE.
    event->ignore();
    // If the model window is gone, nothing is posted and the widget stays open.
    if (dui::MWindow* window = Window()) window->PostMessage(dui::WM_CLOSE, 0, 0);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    // Other keys get Qt's default handling, which passes them on.
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (dui::MWindow* window = Window()) window->PostMessage(dui::WM_KEYDOWN, dui::VK_ESCAPE, 0);
}

void WindowWidget::ReportGeometry() {
    // Skips the echo of SyncFromModel's own changes, and a hidden or minimized widget, whose
    // geometry must not become the model's rect.
    if (m_applying || !isVisible() || isMinimized()) return;
    dui::MWindow* window = Window();
    if (window == nullptr) return;
    const QRect g = geometry();
    // Qt geometry is left, top, width, height; the model rect is left, top, right, bottom: a
    // 300×200 widget at (10,20) becomes {10,20,310,220}.
    window->HostSetRect(dui::Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ReportGeometry();
}

void WindowWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ReportGeometry();
}

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only losing activation is reported; gaining it sends nothing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        if (dui::MWindow* window = Window()) window->PostMessage(dui::WM_ACTIVATE, dui::WA_INACTIVE, 0);
        return;
    }
    if (event->type() != QEvent::WindowStateChange || m_applying) return;
    dui::MWindow* window = Window();
    // The user un-minimized through the window system while the model still says minimized, so the
    // model is restored to agree.
    if (window != nullptr && window->IsMinimized() && !isMinimized()) window->Restore();
}

}  // namespace corvatt::view
