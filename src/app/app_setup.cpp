#include "app/app_setup.h"

#include "platform/system_locale.h"

AppSetup AppSetup::from_system() {
    const QString dir = ::app_dir();
    return {.app_dir = dir,
            .locale_name = system_locale_name(),
            .user_folders = installed_user_folders(dir)};
}
