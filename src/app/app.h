#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "analysis/format_item.h"
#include "analysis/playlist_listing.h"
#include "analysis/subtitle_offers.h"
#include "app/app_setup.h"
#include "app/bound_value.h"
#include "app/settings_fields.h"
#include "base/paths.h"
#include "base/worker_queue.h"
#include "download/subtitle_choice.h"
#include "engine/engine_copy.h"
#include "engine/javascript_runtime.h"
#include "i18n/language.h"
#include "persistence/app_config.h"

class AnalysisSession;
struct AnalysisResult;
class DownloadDesktop;
class DownloadListView;
class FormatList;
class DownloadSession;
class HistorySession;
class HistoryView;
class ClipboardWatch;
class LinkBatch;
class PlaylistPage;
class PresetBar;
struct Preset;
class SaveChoicesPanel;
struct PlaylistResult;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QPlainTextEdit;
class QPushButton;

// The main window: composes the subsystems' widgets and the objects that hold their state (the
// downloads among them), keeps the window's own values (those settings.json keeps among them),
// and offers the window's entry points. One per process.
class App final : public QMainWindow, public SettingsFields {
    Q_OBJECT

public:
    explicit App(const AppSetup& setup, QWidget* parent = nullptr);
    ~App() override;

    QString _tr(const QString& key) const;
    void _log(const QString& text);
    void _poll_queue();
    void _on_close();
    void _change_language();

    AppConfig _load_app_config() const;
    void _load_settings();
    void _save_settings();

    QRect _virtual_screen_rect() const;
    QString _safe_geometry(const QString& text) const;
    void _restore_window_state();
    void _remember_window_geometry();

    void _paste();
    void _choose_dest();
    void _open_dest();

    bool _validate_tools();
    QStringList _cookie_args() const;
    QStringList _common_ytdlp_args() const;
    QString _friendly_error(const QString& text) const;
    // Starts the daily engine self-update on a worker; the rows the last run left waiting start
    // once the engine it leaves has told its release.
    void _update_ytdlp_worker();

    void _on_url_changed();
    // Links in the field, pasted, dropped or read from a file: one goes into the URL field,
    // several into the download list, each once analysed (see LinkBatch).
    void _take_links(const QStringList& links);
    void _add_links(const QStringList& links);
    void _add_links_from_file();
    // A copy while the clipboard is watched (see ClipboardWatch); the watch begins and ends
    // with the option.
    void _on_clipboard_changed();
    void _apply_clipboard_watch();
    void _on_cookie_change();
    void _schedule_analysis(int delay_ms);
    void _analyze_now();
    QString _duration_text(const nlohmann::ordered_json* duration) const;
    std::vector<FormatItem> _prepare_formats(const nlohmann::ordered_json& document) const;

    void _clear_formats();
    void _fill_formats(const std::vector<FormatItem>& catalogue);
    std::optional<FormatItem> _selected_format() const;
    // A list's videos in the format list's place, every one ticked.
    void _fill_playlist(std::vector<PlaylistEntry> entries);
    bool _showing_playlist() const;

    void _start_thumbnail(const nlohmann::ordered_json& document, int serial);
    // The preview area shows either a text or the thumbnail, never both.
    void _show_preview_text(const QString& text);
    void _show_preview_image(const QPixmap& image);

    // Adds what Download asks for to the download list, which starts it when it has a place.
    void _start();
    // Ends the download the progress bar follows; a playlist's, with the rest of its videos.
    void _cancel();

    void _support();
    void _show_licenses();
    // The Options window; what it saves applies from the next engine run and fetch on.
    void _show_options();

    void _check_updates(bool manual = false);
    void _show_update_dialog(const QString& tag, const QString& page, bool manual = false);

    const AppPaths paths;
    // The engine file's compiled copy, which the engine's runs use once it is made.
    const std::shared_ptr<EngineCopy> engine_copy;
    // The JavaScript runtime in tools/, handed to an engine that takes it.
    const std::shared_ptr<JavaScriptRuntime> javascript_runtime;
    // Where the release check asks, and the TLS settings tests give it.
    const QString release_api_base;
    const std::optional<QSslConfiguration> release_tls;

    WorkerQueueHandle q;
    TextVar url_var;
    TextVar status_var;
    NumberVar progress_var{0.0};
    std::optional<QPixmap> preview_photo;
    AppConfig app_cfg;
    // The analysis: its pause, its serial, the last document, the format list's rows and the
    // preview folder.
    AnalysisSession* analysis = nullptr;
    // The download list, its runs and its file.
    DownloadSession* downloads = nullptr;
    // The history of saved files and its database, opened once the window shows.
    HistorySession* history = nullptr;
    // Many links at once, each analysed in turn before it joins the download list.
    LinkBatch* link_batch = nullptr;
    std::unique_ptr<ClipboardWatch> clipboard_watch;
    // The downloads' notices, tray icon and sleep inhibitor.
    DownloadDesktop* desktop = nullptr;

    // Widgets and values that the layout adds.
    QLineEdit* url_entry = nullptr;
    QPushButton* analyze_btn = nullptr;
    QPushButton* links_file_btn = nullptr;
    QLabel* preview_label = nullptr;
    TextVar title_var;
    TextVar duration_var;
    TextVar channel_var;
    FormatList* format_tree = nullptr;
    // The format list's frame, the pages in it (the format list, or a list's videos with the
    // quality choice), and what the second page shows.
    QGroupBox* fmtframe = nullptr;
    QStackedWidget* format_pages = nullptr;
    PlaylistPage* playlist_page = nullptr;
    TextVar lang_var;
    QLineEdit* dest_entry = nullptr;
    QPushButton* options_btn = nullptr;
    QPushButton* download_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    // "More…" beside Download: the save choices that the next download takes.
    SaveChoicesPanel* choices_panel = nullptr;
    // The presets' drop-down and its menu, between Cancel and More….
    PresetBar* preset_bar = nullptr;
    QPlainTextEdit* log = nullptr;
    // The log and the download list, as two tabs.
    QTabWidget* log_tabs = nullptr;
    DownloadListView* downloads_view = nullptr;
    HistoryView* history_view = nullptr;

    // The drop-downs of the subtitle preference.
    QComboBox* subtitle_combo = nullptr;
    QComboBox* subtitle_way_combo = nullptr;
    // The analysed video's languages, the preferred one chosen when it is among them.
    void _fill_subtitles(const std::vector<SubtitleOffer>& offers);
    // A list's videos each get the preferred language when they offer it: it is the choice.
    void _offer_preferred_subtitles();
    SubtitleChoice _chosen_subtitles() const;

    // The window's choices that a preset keeps, and a preset's put into the window's fields;
    // the part chosen for the video shown stays.
    Preset _current_preset() const;
    void _apply_preset(const Preset& preset);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Links, or text and files holding them, dropped on the window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void _apply_window_icon();
    void _build_ui();
    // Shows what the downloads tell in the status line, the progress bar, the log and boxes.
    void _connect_downloads();
    // Records what the downloads save; Download again puts the address in the link field.
    void _connect_history();
    // The tray icon's Show Window, Stop All and Quit, and the notices of the downloads' ends.
    void _connect_desktop();
    // Shows the format list or the list's videos, each under its own caption.
    void _show_format_page(bool playlist);
    void _show_title_and_uploader(const nlohmann::ordered_json& document);
    void _install_entry_context_menu(QLineEdit* entry);
    // "normal" or "zoomed", or nothing while minimised or hidden.
    std::optional<QString> _window_state_word() const;
    QString _window_geometry_text() const;
    void _apply_geometry(const QString& text);
    void _background_startup_tasks();
    void _check_updates_worker(bool manual);
    void _dispatch(const WorkerMessage& message);
    // The subtitle choice's labels and drop-downs, added to `row`.
    void _build_subtitle_choice(QHBoxLayout* row);
    // The preset marked for the start, when there is one, applied as if picked.
    void _apply_default_preset();
    // The user chose a language or a way: it becomes the preference.
    void _on_subtitles_chosen();

    void _handle_log(const WorkerMessage& message);
    void _handle_analysis(const WorkerMessage& message);
    // Shows what the analysis tells: its result, its failure, the thumbnail.
    void _connect_analysis();
    void _show_analysis(const AnalysisResult& result);
    void _show_playlist(const PlaylistResult& result);
    void _show_analysis_error(const QString& error);
    void _show_thumbnail(const QString& png_path);
    void _show_thumbnail_error();
    void _handle_download(const WorkerMessage& message);
    void _handle_links(const WorkerMessage& message);
    // Text with several links in the URL field goes to the download list and leaves it empty.
    bool _take_field_links();
    // Cancel is enabled while anything runs; the focus it had goes back to Download.
    void _update_cancel();
    void _handle_update_info(const WorkerMessage& message);
    void _handle_engine_ready(const WorkerMessage& message);
    void _handle_update_available(const WorkerMessage& message);

    bool placement_tracked_ = false;
    // Quit was chosen in the tray: the window closes even when it would go to the tray.
    bool quitting_ = false;
    // The captions of the format list's frame, in the language the window was built in.
    QString format_caption_;
    QString playlist_caption_;
};
