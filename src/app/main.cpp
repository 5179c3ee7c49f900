#include <QApplication>

#include "app/app.h"
#include "platform/app_identity.h"
#include "platform/process_exit.h"

int main(int argc, char* argv[]) {
    set_windows_app_id();
    QApplication application(argc, argv);
    auto* window = new App(AppSetup::from_system());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    end_process_now(QApplication::exec());
}
