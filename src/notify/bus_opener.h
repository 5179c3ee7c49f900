#pragma once

#include <functional>

#include <QDBusConnection>

// Opens the connection to a D-Bus bus when it is first needed, so that a window that never
// needs one never connects.
using BusOpener = std::function<QDBusConnection()>;
