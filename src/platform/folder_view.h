#pragma once

#include <QString>

// Shows a folder in the system's file manager: the shell's folder view on
// Windows, the desktop's file manager elsewhere. Failures are ignored.
void show_folder(const QString& path);
