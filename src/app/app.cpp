#include "app/app.h"

#include <chrono>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include "analysis/analysis_session.h"
#include "app/window_icon.h"
#include "base/app_info.h"
#include "download/download_list_file.h"
#include "download/download_session.h"
#include "engine/user_tools.h"
#include "history/history_session.h"
#include "i18n/catalogue.h"
#include "i18n/text_pair.h"
#include "links/clipboard_watch.h"
#include "links/link_batch.h"
#include "links/pending_links.h"
#include "notify/download_desktop.h"
#include "persistence/counts_as_set.h"

namespace {

QString default_destination() {
    return QDir::toNativeSeparators(QDir(QDir::homePath()).filePath(QStringLiteral("Downloads")));
}

// How long closing waits for the engine runs to end.
constexpr auto CLOSE_GRACE = std::chrono::seconds(2);

constexpr TextPair LANGUAGE_SAVED{"言語設定を保存しました。再起動すると反映されます。",
                                  "Language saved. Restart the application to apply it."};

} // namespace

App::App(const AppSetup& setup, QWidget* parent)
    : QMainWindow(parent)
    , SettingsFields{.dest_var = TextVar(default_destination()),
                     .lang = SharedLanguage(language_for_locale(setup.locale_name))}
    , paths(setup.app_dir, setup.user_folders)
    , engine_copy(std::make_shared<EngineCopy>(paths.YT_DLP, paths.ENGINE_COPIES_DIR))
    , javascript_runtime(std::make_shared<JavaScriptRuntime>(paths.TOOLS_DIR))
    , release_api_base(setup.release_api_base)
    , release_tls(setup.release_tls)
    , q(std::make_shared<WorkerQueue>()) {
    // Each start adds what the package's tools/ has and the user's lacks.
    if (paths.installed)
        fill_user_tools(paths.PACKAGED_TOOLS_DIR, paths.TOOLS_DIR);
    setWindowTitle(QString::fromUtf8(APP_NAME) + u" v" + QString::fromUtf8(APP_VERSION));
    resize(980, 860);
    setMinimumSize(860, 720);

    // The rows of the last run come back as they were; they start with the start-up tasks.
    downloads = new DownloadSession(
        {q, engine_copy, [this] { return _common_ytdlp_args(); }, lang,
         QDir(paths.config_dir).filePath(QString::fromLatin1(DOWNLOAD_LIST_FILE_NAME)),
         paths.FFMPEG,
         [this](const QString& details) {
             return _friendly_error(details);
         }},
        this);
    analysis = new AnalysisSession({q, engine_copy, lang, paths.FFMPEG}, this);
    // The links the last run did not analyse come back too; they start with the downloads.
    link_batch = new LinkBatch(
        {q, engine_copy, [this] { return _common_ytdlp_args(); }, lang,
         QDir(paths.config_dir).filePath(QString::fromLatin1(PENDING_LINKS_FILE_NAME)),
         [this](const QString& details) {
             return _friendly_error(details);
         }},
        *downloads, this);
    connect(link_batch, &LinkBatch::log, this, &App::_log);
    app_cfg = _load_app_config();
    _load_settings();
    history = new HistorySession({paths.history_path, lang, history_keeping}, this);
    _apply_clipboard_watch();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &App::_on_clipboard_changed);
    setAcceptDrops(true);
    status_var.set(_tr(QStringLiteral("ready")));
    _apply_window_icon();
    _build_ui();
    _apply_default_preset();
    _connect_analysis();
    _connect_downloads();
    _connect_history();
    _connect_desktop();
    for (const QString& line : load_log_lines(downloads->loaded(), lang.load()))
        _log(line);
    _restore_window_state();
    placement_tracked_ = true;
    url_var.observe([this](const QString&) { _on_url_changed(); });

    QTimer::singleShot(100, this, &App::_poll_queue);
    QTimer::singleShot(800, this, &App::_background_startup_tasks);
}

App::~App() = default;

QString App::_tr(const QString& key) const {
    return translate(lang.load(), key);
}

void App::_apply_window_icon() {
    const QIcon icon = icon_from_file(paths.icon_path);
    if (icon.isNull())
        return;
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
}

void App::_change_language() {
    QString chosen = lang_var.get();
    if (chosen == u"jp")
        chosen = QStringLiteral("ja");
    const std::optional<Language> language = language_from_code(chosen);
    if (!language || *language == lang.load())
        return;
    lang.store(*language);
    _save_settings();
    QMessageBox::information(this, QString::fromUtf8(APP_NAME),
                             in_language(*language, LANGUAGE_SAVED));
}

void App::_background_startup_tasks() {
    if (!_validate_tools())
        return;
    _update_ytdlp_worker();
    if (counts_as_set(app_cfg["auto_check_updates"]))
        _check_updates_worker(false);
}

void App::closeEvent(QCloseEvent* event) {
    if (!quitting_ && desktop->hide_on_close(keep_in_tray)) {
        event->ignore();
        return;
    }
    _on_close();
    event->accept();
}

void App::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (placement_tracked_)
        _remember_window_geometry();
}

void App::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (placement_tracked_)
        _remember_window_geometry();
}

// Every engine run ends with the app: its tree is ended by its worker, which is given a moment
// to do so. The rows keep their states in the list file, the running ones to run again.
void App::_on_close() {
    downloads->close(CLOSE_GRACE);
    history->wait_until_written();
    link_batch->flush();
    _save_settings();
    analysis->remove_preview();
}
