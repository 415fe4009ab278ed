/*
 * Supplies the fixed colour set, the Qt palette built from it, and helpers that turn the control
 * layer's colours, fonts, alignment bits, image names and UTF-8 strings into Qt values. Only the
 * accent is read from Manager at call time, so Accent and anything built from it, such as Palette,
 * follow changes to the select colour. Image loads through a process-wide cache guarded by a
 * mutex; ClearImageCache empties that cache so later calls read from disk again.
 */
#include "view/Theme.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "common/ui/Manager.h"
#include "common/ui/Types.h"

namespace corvatt::view::theme {

QColor Background() { return QColor(0x14, 0x17, 0x1c); }
QColor Surface() { return QColor(0x1d, 0x21, 0x29); }
QColor SurfaceHover() { return QColor(0x27, 0x2c, 0x36); }
QColor Border() { return QColor(0x30, 0x36, 0x42); }
QColor Text() { return QColor(0xe6, 0xe9, 0xee); }
QColor TextMuted() { return QColor(0x8a, 0x93, 0xa3); }
QColor Danger() { return QColor(0xe5, 0x53, 0x4b); }
QColor Ok() { return QColor(0x3d, 0xd6, 0x8c); }

// Reads the select colour atomically on every call; the result is not cached.
QColor Accent() { return FromArgb(dui::RgbToArgb(dui::Manager::Instance().m_select_color.load())); }

QPalette Palette() {
    QPalette palette;
    palette.setColor(QPalette::Window, Surface());
    palette.setColor(QPalette::WindowText, Text());
    palette.setColor(QPalette::Base, Background());
    palette.setColor(QPalette::AlternateBase, Surface());
    palette.setColor(QPalette::Text, Text());
    palette.setColor(QPalette::PlaceholderText, TextMuted());
    palette.setColor(QPalette::Button, SurfaceHover());
    palette.setColor(QPalette::ButtonText, Text());
    palette.setColor(QPalette::BrightText, Danger());
    palette.setColor(QPalette::Highlight, Accent());
    palette.setColor(QPalette::HighlightedText, Background());
    palette.setColor(QPalette::ToolTipBase, SurfaceHover());
    palette.setColor(QPalette::ToolTipText, Text());
    palette.setColor(QPalette::Link, Accent());
    palette.setColor(QPalette::Light, Border().lighter(130));
    palette.setColor(QPalette::Midlight, Border());
    palette.setColor(QPalette::Mid, Border());
    palette.setColor(QPalette::Dark, Background());
    palette.setColor(QPalette::Shadow, Qt::black);
    // Disabled text in all three text roles uses the muted colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, TextMuted());
    }
    return palette;
}

QColor FromArgb(uint32_t argb) {
    // A colour with alpha 0 but some RGB bits set is treated as opaque, so 0x00FF0000 becomes
    // 0xFFFF0000; exactly 0 stays fully transparent.
    if ((argb >> 24) == 0 && argb != 0) argb |= 0xFF000000u;
    return QColor::fromRgba(argb);
}

QFont Font(const std::string& family, int pixel_size, bool bold, bool underline) {
    const std::string name = family.empty() ? dui::Manager::Instance().GetFontName() : family;
    QFont font(ToQt(name));
    // A pixel size of 0 or less falls back to 14.
    font.setPixelSize(pixel_size > 0 ? pixel_size : 14);
    if (bold) font.setWeight(QFont::Bold);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

int TextFlags(int align) {
    int flags = 0;
    // Horizontal centre takes precedence over right, and vertical centre over bottom; with neither
    // bit set, left and top are used.
    if (align & dui::kAlignCenter) {
        flags |= Qt::AlignHCenter;
    } else if (align & dui::kAlignRight) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    if (align & dui::kAlignVCenter) {
        flags |= Qt::AlignVCenter;
    } else if (align & dui::kAlignBottom) {
        flags |= Qt::AlignBottom;
    } else {
        flags |= Qt::AlignTop;
    }
    // Text wraps only when word break is set and single line is not.
    if ((align & dui::kAlignWordBreak) && !(align & dui::kAlignSingleLine)) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

namespace {
QMutex g_cache_mutex;
QHash<QString, QPixmap> g_cache;
}  // namespace

QPixmap Image(const std::string& name) {
    // An empty name returns a null pixmap without touching the cache.
    if (name.empty()) return {};
    const QString path = ToQt(dui::Manager::Instance().ResolveImage(name));
    QMutexLocker locker(&g_cache_mutex);
    auto it = g_cache.find(path);
    if (it != g_cache.end()) return *it;
    QPixmap pixmap;
    if (QFileInfo::exists(path)) {
        pixmap.load(path);
    } else if (path.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive)) {
        // The skin ships its icons as PNG under the same name.
        const QString png = path.left(path.size() - 4) + QStringLiteral(".png");
        if (QFileInfo::exists(png)) pixmap.load(png);
    }
    // Failed loads are cached as null pixmaps too, so a missing file is not looked up again until
    // ClearImageCache runs. The PNG fallback is stored under the original path.
    g_cache.insert(path, pixmap);
    return pixmap;
}

void ClearImageCache() {
    QMutexLocker locker(&g_cache_mutex);
    g_cache.clear();
}

// Builds from the byte count, so the text need not be null-terminated and embedded nulls are kept.
QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace corvatt::view::theme
