#include "platform/virtual_screen.h"

#ifdef _WIN32
#include <windows.h>
#endif

std::optional<QRect> system_virtual_screen() {
#ifdef _WIN32
    return QRect(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                 GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
#else
    return std::nullopt;
#endif
}
