#pragma once

#include <QIcon>
#include <QString>

class QWidget;

// The icon file's picture; a null icon when the file is missing or cannot be read.
QIcon icon_from_file(const QString& icon_path);

// Gives `window` the icon file's picture when the file exists; otherwise, or when it
// cannot be read, the window keeps the icon it has.
void apply_icon_file(QWidget* window, const QString& icon_path);
