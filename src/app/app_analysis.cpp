// App's entry points of the analysis: the wait after each change of the URL, the start of an
// analysis, and what its result shows in the information panel and the format list's place.
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include "analysis/analysis_session.h"
#include "analysis/duration_text.h"
#include "analysis/format_catalogue.h"
#include "analysis/format_list.h"
#include "analysis/format_rows.h"
#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "app/app.h"
#include "app/box_beside_list.h"
#include "download/save_choices_panel.h"
#include "download/save_choices_rules.h"
#include "i18n/text_pair.h"
#include "persistence/json_document.h"

namespace {

constexpr TextPair ANALYSIS_ERROR_TITLE{"動画情報を取得できません",
                                        "Could not retrieve video information"};

// The member's text when it is present and not empty.
std::optional<QString> shown_member(const nlohmann::ordered_json& document, const char* name) {
    std::optional<QString> text = text_member(document, name);
    // Empty text counts as missing, so the callers' value_or() shows the fallback instead of a
    // blank after the label.
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

// Observes url_var. When the text held several links they have gone to the download list and there
// is nothing to analyse; otherwise an analysis is scheduled with a 700 ms wait.
void App::_on_url_changed() {
    if (_take_field_links())
        return;
    _schedule_analysis(700);
}

// Cookies are among the engine's arguments, so the address in the field is analysed again with the
// new choice. The choice is saved even when the field holds no usable address.
void App::_on_cookie_change() {
    _save_settings();
    if (is_analysable_url(url_var.get().trimmed()))
        _schedule_analysis(100);
}

void App::_schedule_analysis(int delay_ms) {
    analysis->schedule(delay_ms);
}

// Started by the timer or by the re-analyse button; a timer still pending when
// the button is pressed is forgotten, not cancelled, and starts its own analysis.
void App::_analyze_now() {
    analysis->forget_pending();
    const QString url = url_var.get().trimmed();
    // Both early returns come before the buttons are disabled, because no result would follow to
    // enable them again.
    if (!is_analysable_url(url))
        return;
    if (!_validate_tools())
        return;
    // A video, a list and a failure all enable the re-analyse button again; Download waits until
    // _fill_formats() or _fill_playlist() has something to offer.
    analyze_btn->setEnabled(false);
    download_btn->setEnabled(false);
    status_var.set(_tr(QStringLiteral("analyzing")));
    _show_preview_text(_tr(QStringLiteral("thumb_wait")));
    _clear_formats();
    // The arguments are read now, so a later change of the options does not reach this run; the
    // outcome arrives through the signals joined in _connect_analysis().
    analysis->start(url, _common_ytdlp_args());
}

QString App::_duration_text(const nlohmann::ordered_json* duration) const {
    return duration_text(duration);
}

std::vector<FormatItem> App::_prepare_formats(const nlohmann::ordered_json& document) const {
    return prepare_format_list(document, _tr(QStringLiteral("unknown")));
}

// Called once, after the widgets are built, because the slots use them; connecting twice would
// show each result twice.
void App::_connect_analysis() {
    connect(analysis, &AnalysisSession::due, this, &App::_analyze_now);
    connect(analysis, &AnalysisSession::analysed, this, &App::_show_analysis);
    connect(analysis, &AnalysisSession::listed, this, &App::_show_playlist);
    connect(analysis, &AnalysisSession::failed, this, &App::_show_analysis_error);
    connect(analysis, &AnalysisSession::thumbnail_ready, this, &App::_show_thumbnail);
    connect(analysis, &AnalysisSession::thumbnail_failed, this, &App::_show_thumbnail_error);
}

void App::_show_analysis(const AnalysisResult& result) {
    const nlohmann::ordered_json& document = result.document;
    _show_title_and_uploader(document);
    const auto duration = document.find("duration");
    duration_var.set(_tr(QStringLiteral("duration")) +
                     _duration_text(duration == document.end() ? nullptr : &*duration));
    _fill_formats(result.catalogue);
    // Has to follow _fill_formats(), which empties the subtitle choice by way of _clear_formats().
    _fill_subtitles(subtitle_offers(document, lang.load()));
    choices_panel->set_video(result.url, video_duration(document), true);
    if (result.javascript_notice)
        _log(QStringLiteral("[JavaScript] ") + *result.javascript_notice);
    const AnalysisSummary summary = analysis_summary(result.catalogue);
    status_var.set(
        _tr(summary.key).replace(QStringLiteral("{count}"), QString::number(summary.count)));
    analyze_btn->setEnabled(true);
    _start_thumbnail(document, result.serial);
}

void App::_show_title_and_uploader(const nlohmann::ordered_json& document) {
    title_var.set(_tr(QStringLiteral("title")) +
                  shown_member(document, "title").value_or(QStringLiteral("-")));
    // The uploader wins over the channel, and a dash stands in when both are missing: an empty
    // uploader with the channel "Abc" shows "Abc".
    const std::optional<QString> uploader = shown_member(document, "uploader");
    channel_var.set(
        _tr(QStringLiteral("uploader")) +
        uploader.value_or(shown_member(document, "channel").value_or(QStringLiteral("-"))));
}

// A list shows its title and uploader as a video does, and its number of videos in place
// of a duration.
void App::_show_playlist(const PlaylistResult& result) {
    _show_title_and_uploader(result.document);
    const QString count = QString::number(result.entries.size());
    duration_var.set(_tr(QStringLiteral("video_count")) + count);
    _fill_playlist(result.entries);
    // Comes after _fill_playlist(), since the clearing in it empties the subtitle choice.
    _offer_preferred_subtitles();
    choices_panel->set_video(result.url, std::nullopt, false);
    status_var.set(
        _tr(QStringLiteral("analysis_done_playlist")).replace(QStringLiteral("{count}"), count));
    analyze_btn->setEnabled(true);
    _start_thumbnail(result.document, result.serial);
}

void App::_show_analysis_error(const QString& error) {
    analyze_btn->setEnabled(true);
    download_btn->setEnabled(false);
    status_var.set(_tr(QStringLiteral("analysis_failed")));
    _show_preview_text(_tr(QStringLiteral("preview_failed")));
    _log(QStringLiteral("[Analysis error] ") + error);
    // The log gets the raw error, the box the explained one. The explanation is copied into the
    // lambda, so it does not depend on error still existing when the box opens.
    show_box_beside_list(this, *downloads, [this, text = _friendly_error(error)] {
        QMessageBox::critical(this, in_language(lang.load(), ANALYSIS_ERROR_TITLE), text);
    });
}

// The place of the format list is emptied whichever list it shows.
void App::_clear_formats() {
    format_tree->clear();
    analysis->clear_formats();
    playlist_page->model()->clear();
    // Goes back to the format page, so _showing_playlist() is false until a list is filled in.
    _show_format_page(false);
    _fill_subtitles({});
}

void App::_fill_formats(const std::vector<FormatItem>& catalogue) {
    _clear_formats();
    analysis->set_formats(catalogue);
    // Download is enabled when show_rows() returns true; otherwise it keeps the state it had,
    // which is disabled since _analyze_now().
    if (format_tree->show_rows(catalogue, _tr(QStringLiteral("unknown")),
                               _tr(QStringLiteral("audio_only"))))
        download_btn->setEnabled(true);
}

// The tree gives just the row's id and the item comes from the session, so both must be filled
// from the same catalogue. No selection gives no item.
std::optional<FormatItem> App::_selected_format() const {
    const std::optional<QString> id = format_tree->selected_id();
    return id ? analysis->format(*id) : std::nullopt;
}

void App::_show_format_page(bool playlist) {
    format_pages->setCurrentWidget(playlist ? static_cast<QWidget*>(playlist_page) : format_tree);
    fmtframe->setTitle(playlist ? playlist_caption_ : format_caption_);
}

// The page on show is itself the state that _start() goes by: the ticked entries for a list, the
// selected format otherwise.
bool App::_showing_playlist() const {
    return format_pages->currentWidget() == playlist_page;
}

void App::_fill_playlist(std::vector<PlaylistEntry> entries) {
    _clear_formats();
    // Read before the move, after which the contents of entries must not be relied on. An empty
    // list still shows its page but does not enable Download.
    const bool any = !entries.empty();
    playlist_page->show_entries(std::move(entries));
    _show_format_page(true);
    if (any)
        download_btn->setEnabled(true);
}
