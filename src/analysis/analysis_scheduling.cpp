#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "analysis/analysis_worker.h"
#include "app/app.h"
#include "app/worker_thread.h"

void App::_on_url_changed() {
    _schedule_analysis(700);
}

void App::_on_cookie_change() {
    _save_settings();
    const QString url = url_var.get().trimmed();
    if (url.startsWith(u"http://") || url.startsWith(u"https://"))
        _schedule_analysis(100);
}

// Each call restarts the wait: an analysis starts only once the URL has been
// left alone for the whole delay.
void App::_schedule_analysis(int delay_ms) {
    delete url_after_id;
    url_after_id = new QTimer(this);
    url_after_id->setSingleShot(true);
    connect(url_after_id, &QTimer::timeout, this, &App::_analyze_now);
    connect(url_after_id, &QTimer::timeout, url_after_id, &QObject::deleteLater);
    url_after_id->start(delay_ms);
}

// Started by the timer or by the re-analyse button; a timer still pending when
// the button is pressed is forgotten, not cancelled, and starts its own analysis.
void App::_analyze_now() {
    url_after_id = nullptr;
    const QString url = url_var.get().trimmed();
    if (!url.startsWith(u"http://") && !url.startsWith(u"https://"))
        return;
    if (!_validate_tools())
        return;
    const int serial = ++analysis_serial;
    analyze_btn->setEnabled(false);
    download_btn->setEnabled(false);
    status_var.set(_tr(QStringLiteral("analyzing")));
    _show_preview_text(_tr(QStringLiteral("thumb_wait")));
    _clear_formats();

    const QStringList command = analysis_command(_common_ytdlp_args(), url);
    start_worker([command, serial, language = lang, queue = q, engine = engine_copy] {
        const EngineLaunch launch = engine->launch(command);
        queue->post(analyze_video(launch, serial, language));
        // The file was replaced since the copy was made, or none was made yet.
        if (!launch.from_copy)
            engine->prepare();
    });
}
