// The app's own entry point, line for line, with the report of the moment its window is
// shown and idle. It takes its application directory from its own place, as the app does.
#include <QApplication>

#include "app/app.h"
#include "base/app_info.h"
#include "platform/app_identity.h"
#include "platform/process_exit.h"
#include "startup/idle_probe.h"

int main(int argc, char* argv[]) {
    set_windows_app_id();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(APP_PACKAGE_NAME));
    auto* window = new App(AppSetup::from_system());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    report_when_idle(*window);
    end_process_now(QApplication::exec());
}
