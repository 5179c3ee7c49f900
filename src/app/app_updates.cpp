// App's entry points of the release check: the check on a worker, and the dialog that offers
// a newer release, whose "later" and "skip" the settings keep.
#include <QDate>
#include <QLayout>

#include "app/app.h"
#include "app/window_icon.h"
#include "base/worker_thread.h"
#include "updates/release_check.h"
#include "updates/update_choices.h"
#include "updates/update_dialog.h"
#include "updates/update_messages.h"

void App::_check_updates(bool manual) {
    _check_updates_worker(manual);
}

// The worker gets copies of the configuration and of the user's update choices taken now;
// the language it reads when it words its message.
void App::_check_updates_worker(bool manual) {
    ReleaseCheck check{release_api_base,
                       release_tls,
                       repository_text(app_cfg),
                       manual,
                       {skipped_update_version, update_later_version, update_later_date},
                       qt_proxy(network_options)};
    start_worker([check = std::move(check), language = lang, queue = q] {
        if (std::optional<WorkerMessage> message = check_release(check, language))
            queue->post(std::move(*message));
    });
}

void App::_handle_update_available(const WorkerMessage& message) {
    if (const auto* release = message.payload_as<UpdateAvailable>())
        _show_update_dialog(release->tag, release->page, release->manual);
}

// Returns at once: the drain goes on while the dialog is open. Window-modal over the main
// window, it holds the input of every window the main window owns, older update dialogs
// included, so the newest of several is the one that answers.
void App::_show_update_dialog(const QString& tag, const QString& page, bool) {
    auto* dialog = new UpdateDialog(this, lang.load(), tag, page);
    connect(
        dialog, &UpdateDialog::postponed, this,
        [this](const QString& choice, const QString& offered) {
            UpdateChoices choices{skipped_update_version, update_later_version, update_later_date};
            if (!apply_update_choice(choice, offered, date_text(QDate::currentDate()), choices))
                return;
            skipped_update_version = choices.skipped_update_version;
            update_later_version = choices.update_later_version;
            update_later_date = choices.update_later_date;
            _save_settings();
        });
    apply_icon_file(dialog, paths.icon_path);
    dialog->layout()->activate();
    dialog->move(centred_position(geometry(), dialog->size()));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    dialog->activateWindow();
}
