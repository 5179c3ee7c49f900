#pragma once

#include <QString>

class QWidget;

// Gives `window` the icon file's picture when the file exists; otherwise, or when it
// cannot be read, the window keeps the icon it has.
void apply_icon_file(QWidget* window, const QString& icon_path);
