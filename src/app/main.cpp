#include <QApplication>

#include "app/app.h"
#include "base/app_info.h"
#include "platform/app_identity.h"
#include "platform/process_exit.h"

int main(int argc, char* argv[]) {
    set_windows_app_id();
    QApplication application(argc, argv);
    // Named here, not after however the executable was started: the user's folders carry it.
    QApplication::setApplicationName(QString::fromLatin1(APP_PACKAGE_NAME));
    auto* window = new App(AppSetup::from_system());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    end_process_now(QApplication::exec());
}
