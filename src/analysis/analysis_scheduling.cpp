#include <QTimer>

#include "app/app.h"

void App::_on_url_changed() {
    _schedule_analysis(700);
}

// Each call restarts the wait: an analysis starts only once the URL has been
// left alone for the whole delay.
void App::_schedule_analysis(int delay_ms) {
    delete url_after_id;
    url_after_id = new QTimer(this);
    url_after_id->setSingleShot(true);
    connect(url_after_id, &QTimer::timeout, this, &App::_analyze_now);
    url_after_id->start(delay_ms);
}

void App::_analyze_now() {
    if (url_after_id) {
        url_after_id->deleteLater();
        url_after_id = nullptr;
    }
}
