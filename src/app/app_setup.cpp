#include "app/app_setup.h"

#include "app/paths.h"
#include "platform/system_locale.h"

AppSetup AppSetup::from_system() {
    return {::app_dir(), system_locale_name()};
}
