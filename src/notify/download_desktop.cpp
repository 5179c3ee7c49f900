/*
 * Joins the download watch to what the desktop shows. Notices and busy changes from `watch_`
 * arrive in `_tell` and `_on_busy`, and both go through `_update_tray`, which works out the icon,
 * its tooltip and the stop entry afresh from the present state. Clicks on the tray or a notice
 * lead back to `show_window`, the counterpart of `hide_on_close`. Code that changes the window's
 * visibility or `unseen_notice_` has to call `_update_tray` afterwards, or the icon keeps its old
 * state.
 */
#include "notify/download_desktop.h"

#include <QGuiApplication>

#include "base/app_info.h"
#include "download/download_session.h"

#ifdef _WIN32
#include "platform/windows_calls.h"
#endif

namespace {

// How often the tray's tooltip follows the progress while it shows.
constexpr int TOOLTIP_INTERVAL_MS = 1000;

bool application_active() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

// The tray gets the language as it is now, while the watch and the inhibitor keep the shared one
// and load it again for each text.
DownloadDesktop::DownloadDesktop(DownloadSession& session, QWidget* window,
                                 const SharedLanguage& lang,
                                 [[maybe_unused]] const DesktopBuses& buses, QObject* parent)
    : QObject(parent)
    , session_(session)
    , window_(window)
    , lang_(lang)
    , watch_(session.model(), session.scheduler(), lang, application_active)
    , tray_(window->windowIcon(), lang.load())
#ifndef _WIN32
    , notifier_(buses.session)
    , inhibitor_(buses.system, lang)
#endif
{
    connect(&watch_, &DownloadWatch::notice, this, &DownloadDesktop::_tell);
    connect(&watch_, &DownloadWatch::busy_changed, this, &DownloadDesktop::_on_busy);
    connect(&tray_, &DownloadTray::show_window, this, &DownloadDesktop::show_window);
    connect(tray_.stop_action, &QAction::triggered, this, &DownloadDesktop::stop_all);
    connect(tray_.quit_action, &QAction::triggered, this, &DownloadDesktop::quit_requested);
    tooltip_timer_.setInterval(TOOLTIP_INTERVAL_MS);
    connect(&tooltip_timer_, &QTimer::timeout, this,
            [this] { tray_.icon().setToolTip(watch_.progress_text()); });
    // A notice keeps the icon in the tray until the app is next active; then the icon goes, unless
    // rows still run or the window is hidden.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive && unseen_notice_) {
                    unseen_notice_ = false;
                    _update_tray();
                }
            });
#ifdef _WIN32
    connect(&tray_.icon(), &QSystemTrayIcon::messageClicked, this, &DownloadDesktop::show_window);
#else
    connect(&notifier_, &FreedesktopNotifier::clicked, this, &DownloadDesktop::show_window);
#endif
}

bool DownloadDesktop::hide_on_close(bool keep_in_tray) {
    if (!keep_in_tray || !QSystemTrayIcon::isSystemTrayAvailable() || !window_)
        return false;
    // Boxes the app shows meanwhile would otherwise end it when they close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Hidden first, since `_update_tray` reads `isHidden()` to decide that the icon must show.
    window_->hide();
    _update_tray();
    return true;
}

void DownloadDesktop::show_window() {
    if (!window_)
        return;
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // Clears the minimised flag alone, so that a maximised window comes back maximised.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    _update_tray();
}

void DownloadDesktop::stop_all() {
    std::vector<quint64> queued;
    std::vector<quint64> running;
    // The ids are gathered before the first cancel, so that the walk over the rows does not depend
    // on what a cancel does to them.
    for (const DownloadRow& row : session_.model().rows()) {
        if (row.state == RowState::queued)
            queued.push_back(row.id);
        else if (row.state == RowState::running)
            running.push_back(row.id);
    }
    for (const quint64 id : queued)
        session_.cancel(id);
    for (const quint64 id : running)
        session_.cancel(id);
}

// The tray's message needs the icon to show, which stays until the window is seen again.
void DownloadDesktop::_tell(const Notice& notice) {
    unseen_notice_ = true;
    _update_tray();
#ifdef _WIN32
    tray_.icon().showMessage(notice.title, notice.body, QSystemTrayIcon::Information);
#else
    notifier_.show(notice, show_window_text(lang_.load()));
#endif
}

void DownloadDesktop::_on_busy(bool busy) {
#ifdef _WIN32
    windows_keep_awake(busy);
#else
    inhibitor_.hold(busy);
#endif
    _update_tray();
}

void DownloadDesktop::_update_tray() {
    // A window that is only minimised is not hidden, and one already destroyed, its QPointer null,
    // does not count as hidden either.
    const bool hidden = window_ && window_->isHidden();
    const bool shown = watch_.busy() || hidden || unseen_notice_;
    tray_.stop_action->setEnabled(watch_.busy());
    tray_.icon().setToolTip(watch_.busy() ? watch_.progress_text() : QString::fromUtf8(APP_NAME));
    // Starting a running timer begins its interval again, which loses nothing as the tooltip was
    // set just above.
    if (watch_.busy())
        tooltip_timer_.start();
    else
        tooltip_timer_.stop();
    tray_.icon().setVisible(shown);
}
