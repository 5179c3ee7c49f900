// App's entry points of the analysis: the wait after each change of the URL, the start of an
// analysis, and what its result shows in the information panel and the format list's place.
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/analysis_messages.h"
#include "analysis/analysis_worker.h"
#include "analysis/duration_text.h"
#include "analysis/format_catalogue.h"
#include "analysis/format_rows.h"
#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "app/app.h"
#include "base/worker_thread.h"
#include "i18n/text_pair.h"
#include "persistence/json_document.h"

namespace {

constexpr TextPair ANALYSIS_ERROR_TITLE{"動画情報を取得できません",
                                        "Could not retrieve video information"};

// The member's text when it is present and not empty.
std::optional<QString> text_member(const nlohmann::ordered_json& document, const char* name) {
    const auto found = document.find(name);
    if (found == document.end() || found->is_null())
        return std::nullopt;
    const QString text = json_text(*found);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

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
    start_worker([command, serial, url, language = lang, queue = q, engine = engine_copy] {
        const EngineLaunch launch = engine->launch(command);
        queue->post(analyze_video(launch, serial, url, language));
        // The file was replaced since the copy was made, or none was made yet.
        if (!launch.from_copy)
            engine->prepare();
    });
}

QString App::_duration_text(const nlohmann::ordered_json* duration) const {
    return duration_text(duration);
}

std::vector<FormatItem> App::_prepare_formats(const nlohmann::ordered_json& document) const {
    return prepare_formats(document, _tr(QStringLiteral("unknown")));
}

void App::_handle_analysis(const WorkerMessage& message) {
    const auto* result = message.payload_as<AnalysisResult>();
    if (!result || result->serial != analysis_serial)
        return;
    video_info = result->document;
    video_url = result->url;
    const nlohmann::ordered_json& document = *video_info;
    _show_title_and_uploader(document);
    const auto duration = document.find("duration");
    duration_var.set(_tr(QStringLiteral("duration")) +
                     _duration_text(duration == document.end() ? nullptr : &*duration));
    _fill_formats(result->catalogue);
    _fill_subtitles(subtitle_offers(document, lang.load()));
    if (result->javascript_notice)
        _log(QStringLiteral("[JavaScript] ") + *result->javascript_notice);
    const AnalysisSummary summary = analysis_summary(result->catalogue);
    status_var.set(
        _tr(summary.key).replace(QStringLiteral("{count}"), QString::number(summary.count)));
    analyze_btn->setEnabled(true);
    _start_thumbnail(document, result->serial);
}

void App::_show_title_and_uploader(const nlohmann::ordered_json& document) {
    title_var.set(_tr(QStringLiteral("title")) +
                  text_member(document, "title").value_or(QStringLiteral("-")));
    const std::optional<QString> uploader = text_member(document, "uploader");
    channel_var.set(
        _tr(QStringLiteral("uploader")) +
        uploader.value_or(text_member(document, "channel").value_or(QStringLiteral("-"))));
}

// A list shows its title and uploader as a video does, and its number of videos in place
// of a duration.
void App::_handle_playlist(const WorkerMessage& message) {
    const auto* result = message.payload_as<PlaylistResult>();
    if (!result || result->serial != analysis_serial)
        return;
    video_info = result->document;
    video_url = result->url;
    _show_title_and_uploader(*video_info);
    const QString count = QString::number(result->entries.size());
    duration_var.set(_tr(QStringLiteral("video_count")) + count);
    _fill_playlist(result->entries);
    _offer_preferred_subtitles();
    status_var.set(
        _tr(QStringLiteral("analysis_done_playlist")).replace(QStringLiteral("{count}"), count));
    analyze_btn->setEnabled(true);
    _start_thumbnail(*video_info, result->serial);
}

void App::_handle_analysis_error(const WorkerMessage& message) {
    const auto* failure = message.payload_as<AnalysisFailure>();
    if (!failure || failure->serial != analysis_serial)
        return;
    video_info.reset();
    video_url.clear();
    analyze_btn->setEnabled(true);
    download_btn->setEnabled(false);
    status_var.set(_tr(QStringLiteral("analysis_failed")));
    _show_preview_text(_tr(QStringLiteral("preview_failed")));
    _log(QStringLiteral("[Analysis error] ") + failure->error);
    QMessageBox::critical(this, in_language(lang.load(), ANALYSIS_ERROR_TITLE),
                          _friendly_error(failure->error));
}

// The place of the format list is emptied whichever list it shows.
void App::_clear_formats() {
    format_tree->clear();
    format_map.clear();
    playlist_page->model()->clear();
    _show_format_page(false);
    _fill_subtitles({});
}

void App::_fill_formats(const std::vector<FormatItem>& catalogue) {
    _clear_formats();
    const QString unknown = _tr(QStringLiteral("unknown"));
    const QString audio_only = _tr(QStringLiteral("audio_only"));
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        const QString id = row_identifier(index);
        auto* row = new QTreeWidgetItem(format_tree,
                                        format_row_texts(catalogue[index], unknown, audio_only));
        row->setData(0, Qt::UserRole, id);
        for (int column = 0; column < row->columnCount(); ++column)
            row->setTextAlignment(column, Qt::AlignCenter);
        format_map.emplace(id, catalogue[index]);
    }
    const std::optional<std::size_t> preferred = preferred_row(catalogue);
    if (!preferred)
        return;
    QTreeWidgetItem* row = format_tree->topLevelItem(static_cast<int>(*preferred));
    format_tree->setCurrentItem(row);
    format_tree->scrollToItem(row);
    download_btn->setEnabled(true);
}

std::optional<FormatItem> App::_selected_format() const {
    const QList<QTreeWidgetItem*> selected = format_tree->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const auto found = format_map.find(selected.front()->data(0, Qt::UserRole).toString());
    if (found == format_map.end())
        return std::nullopt;
    return found->second;
}

void App::_show_format_page(bool playlist) {
    format_pages->setCurrentWidget(playlist ? static_cast<QWidget*>(playlist_page) : format_tree);
    fmtframe->setTitle(playlist ? playlist_caption_ : format_caption_);
}

bool App::_showing_playlist() const {
    return format_pages->currentWidget() == playlist_page;
}

void App::_fill_playlist(std::vector<PlaylistEntry> entries) {
    _clear_formats();
    const bool any = !entries.empty();
    playlist_page->show_entries(std::move(entries));
    _show_format_page(true);
    if (any)
        download_btn->setEnabled(true);
}
