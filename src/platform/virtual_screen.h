#pragma once

#include <optional>

#include <QRect>

// The rectangle covering all monitors as Windows reports it; nothing on other
// systems, where the toolkit's virtual desktop serves.
std::optional<QRect> system_virtual_screen();
