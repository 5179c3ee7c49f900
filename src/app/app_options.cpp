// App's entry point of the Options window: the network options, how many downloads run at
// once and the tray choice, saved when OK accepts them.
#include <QCheckBox>

#include "app/app.h"
#include "download/download_session.h"
#include "options/options_window.h"

// Window-modal and returning at once, as the update dialog: the drain goes on behind it. The
// runs under way keep the options they started with.
void App::_show_options() {
    auto* dialog = new OptionsWindow(this, lang.load(), network_options, downloads_at_once);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->keep_in_tray_check->setChecked(keep_in_tray);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        network_options = dialog->chosen();
        downloads_at_once = dialog->downloads_at_once();
        keep_in_tray = dialog->keep_in_tray_check->isChecked();
        downloads->set_limit(downloads_at_once);
        _save_settings();
    });
    dialog->open();
}
