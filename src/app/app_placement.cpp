// App's entry points of the window's placement: the screen it may stand on, the geometry it
// keeps and restores.
#include <algorithm>
#include <limits>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/app.h"
#include "persistence/window_geometry.h"
#include "platform/virtual_screen.h"

namespace {

int to_int(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

QRect App::_virtual_screen_rect() const {
    if (const std::optional<QRect> system = system_virtual_screen())
        return *system;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

QString App::_safe_geometry(const QString& text) const {
    return safe_geometry(text, _virtual_screen_rect());
}

std::optional<QString> App::_window_state_word() const {
    if (!isVisible() || isMinimized() || isFullScreen())
        return std::nullopt;
    return isMaximized() ? QStringLiteral("zoomed") : QStringLiteral("normal");
}

// Size of the contents and position of the frame: what move() and resize() take,
// so a text read here and applied again leaves the window where it was.
QString App::_window_geometry_text() const {
    return geometry_text({width(), height(), x(), y()});
}

void App::_apply_geometry(const QString& text) {
    if (const std::optional<Geometry> geometry = parse_geometry(text)) {
        resize(to_int(geometry->width), to_int(geometry->height));
        move(to_int(geometry->x), to_int(geometry->y));
        return;
    }
    resize(980, 860);
}

void App::_restore_window_state() {
    const QString geometry = _safe_geometry(saved_window_geometry);
    _apply_geometry(geometry);
    last_normal_geometry = geometry;
    if (saved_window_state == u"zoomed")
        QTimer::singleShot(0, this, [this] { showMaximized(); });
}

void App::_remember_window_geometry() {
    if (_window_state_word() != u"normal")
        return;
    const QString current = _window_geometry_text();
    if (parse_geometry(current))
        last_normal_geometry = current;
}
