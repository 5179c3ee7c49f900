#include "platform/app_identity.h"

#include "base/app_info.h"

#ifdef _WIN32
#include <shobjidl.h>
#include <windows.h>
#endif

void set_windows_app_id() {
#ifdef _WIN32
    SetCurrentProcessExplicitAppUserModelID(APP_USER_MODEL_ID);
#endif
}
