#pragma once

#include <optional>

#include <QRect>
#include <QString>

// A window's size and signed position, as in "980x860+120-8".
struct Geometry {
    qint64 width = 0;
    qint64 height = 0;
    qint64 x = 0;
    qint64 y = 0;
};

inline constexpr char FALLBACK_GEOMETRY[] = "980x860";
inline constexpr int MIN_WINDOW_WIDTH = 860;
inline constexpr int MIN_WINDOW_HEIGHT = 720;

// The geometry of a well-formed text: digits "x" digits, then two positions each
// with exactly one sign. Anything else, "980x860" included, gives nothing.
std::optional<Geometry> parse_geometry(const QString& text);

QString geometry_text(const Geometry& geometry);

// Whether `word` is a window state settings.json keeps: exactly "normal" or "zoomed".
bool is_window_state(const QString& word);

// A geometry that keeps the window reachable on `virtual_screen`: at least the
// minimum size, at most the screen's, 120 pixels of width and the top 60 pixels
// inside. A missing or malformed text gives the fallback "980x860".
QString safe_geometry(const QString& text, const QRect& virtual_screen);
