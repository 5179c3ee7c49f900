#pragma once

// Gives the process its explicit application identity on Windows so that the
// taskbar groups its windows under the program's own icon. Does nothing elsewhere;
// every failure is ignored.
void set_windows_app_id();
