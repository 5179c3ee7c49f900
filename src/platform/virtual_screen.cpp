#include "platform/virtual_screen.h"

#ifdef _WIN32
#include "platform/windows_calls.h"
#endif

std::optional<QRect> system_virtual_screen() {
#ifdef _WIN32
    const ScreenArea area = windows_virtual_screen();
    return QRect(area.x, area.y, area.width, area.height);
#else
    return std::nullopt;
#endif
}
