// App's entry point of the Options window: the network options, how many downloads run at once,
// how the history is kept, the clipboard watch and the tray choice, saved when OK accepts them.
#include <QCheckBox>

#include "app/app.h"
#include "download/download_session.h"
#include "history/history_session.h"
#include "options/options_window.h"

// Window-modal and returning at once, as the update dialog: the drain goes on behind it. The
// runs under way keep the options they started with.
void App::_show_options() {
    auto* dialog = new OptionsWindow(this, lang.load(), network_options, downloads_at_once,
                                     history_keeping, watch_clipboard);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->keep_in_tray_check->setChecked(keep_in_tray);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        network_options = dialog->chosen();
        downloads_at_once = dialog->downloads_at_once();
        keep_in_tray = dialog->keep_in_tray_check->isChecked();
        downloads->set_limit(downloads_at_once);
        history_keeping = dialog->history_keeping();
        history->set_keeping(history_keeping);
        if (const bool watch = dialog->clipboard_box->isChecked(); watch != watch_clipboard) {
            watch_clipboard = watch;
            _apply_clipboard_watch();
        }
        _save_settings();
    });
    dialog->open();
}
