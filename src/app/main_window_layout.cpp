#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "analysis/analysis_session.h"
#include "analysis/format_list.h"
#include "analysis/playlist_page.h"
#include "app/app.h"
#include "app/preset_bar.h"
#include "app/widget_binding.h"
#include "base/app_info.h"
#include "download/download_command.h"
#include "download/download_list_view.h"
#include "download/format_choice_arguments.h"
#include "download/name_template.h"
#include "download/save_choices_panel.h"
#include "download/save_choices_rules.h"
#include "engine/tool_set.h"
#include "history/history_view.h"

namespace {

// Places `item` in `column` with empty margins around it (left, top, right, bottom).
void add_padded(QVBoxLayout* column, QLayout* item, QMargins margins, int stretch = 0) {
    item->setContentsMargins(margins);
    column->addLayout(item, stretch);
}

void add_padded(QVBoxLayout* column, QWidget* widget, QMargins margins, int stretch = 0) {
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    box->addWidget(widget);
    add_padded(column, box, margins, stretch);
}

// Button texts show "&" as itself rather than as a keyboard-shortcut marker.
QString button_text(const QString& text) {
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QHBoxLayout* row_layout() {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    return row;
}

QLabel* left_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Text fields, drop-downs and lists are named after the label that introduces
// them, so that a screen reader announces what they are for.
void name_for_screen_readers(QWidget* widget, QLabel* label, const QString& name) {
    widget->setAccessibleName(name);
    if (label)
        label->setBuddy(widget);
}

} // namespace

void App::_build_ui() {
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(main);

    // Top bar: name at the left; options, updates, licences, support read left to right at the
    // right. Options alone has a mnemonic, its text's own.
    auto* topbar = row_layout();
    auto* name = new QLabel(QString::fromUtf8(APP_NAME) + u"  v" + QString::fromUtf8(APP_VERSION));
    name->setFont(QFont(QStringLiteral("Segoe UI"), 12, QFont::Bold));
    options_btn = new QPushButton(_tr(QStringLiteral("options")));
    auto* updates_btn = new QPushButton(button_text(_tr(QStringLiteral("updates"))));
    auto* licenses_btn = new QPushButton(button_text(_tr(QStringLiteral("licenses"))));
    auto* support_btn = new QPushButton(button_text(_tr(QStringLiteral("support"))));
    topbar->addWidget(name);
    topbar->addStretch(1);
    topbar->addWidget(options_btn);
    topbar->addSpacing(8);
    topbar->addWidget(updates_btn);
    topbar->addSpacing(8);
    topbar->addWidget(licenses_btn);
    topbar->addSpacing(8);
    topbar->addWidget(support_btn);
    add_padded(column, topbar, {14, 12, 14, 4});

    auto* url_label = left_label(_tr(QStringLiteral("video_url")));
    add_padded(column, url_label, {14, 8, 14, 5});

    auto* urlrow = row_layout();
    url_entry = new QLineEdit;
    bind(url_var, url_entry);
    _install_entry_context_menu(url_entry);
    name_for_screen_readers(url_entry, url_label, url_label->text());
    auto* paste_btn = new QPushButton(button_text(_tr(QStringLiteral("paste"))));
    analyze_btn = new QPushButton(button_text(_tr(QStringLiteral("reanalyze"))));
    links_file_btn = new QPushButton(button_text(_tr(QStringLiteral("links_file"))));
    urlrow->addWidget(url_entry, 1);
    urlrow->addSpacing(8);
    urlrow->addWidget(paste_btn);
    urlrow->addSpacing(8);
    urlrow->addWidget(links_file_btn);
    urlrow->addSpacing(8);
    urlrow->addWidget(analyze_btn);
    add_padded(column, urlrow, {14, 0, 14, 0});

    auto* authrow = row_layout();
    auto* cookie_label = left_label(_tr(QStringLiteral("cookie")));
    auto* cookie_combo = new QComboBox;
    for (const CookieOption& option : COOKIE_OPTIONS)
        cookie_combo->addItem(option.browser ? option.choice : _tr(QStringLiteral("none")));
    cookie_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cookie_combo->setMinimumContentsLength(14);
    bind(cookie_var, cookie_combo);
    name_for_screen_readers(cookie_combo, cookie_label, cookie_label->text());
    authrow->addWidget(cookie_label);
    authrow->addSpacing(8);
    authrow->addWidget(cookie_combo);
    authrow->addSpacing(10);
    authrow->addWidget(left_label(_tr(QStringLiteral("cookie_note"))));
    authrow->addStretch(1);
    add_padded(column, authrow, {14, 8, 14, 4});

    auto* infoframe = new QGroupBox(_tr(QStringLiteral("preview")));
    auto* body = new QHBoxLayout(infoframe);
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(0);
    preview_label = new QLabel(_tr(QStringLiteral("preview_wait")));
    preview_label->setAlignment(Qt::AlignCenter);
    preview_label->setTextFormat(Qt::PlainText);
    preview_label->setWordWrap(true);
    // 45 characters as wide as a digit, the same in both languages' fonts.
    preview_label->setMinimumWidth(45 * preview_label->fontMetrics().horizontalAdvance(u'0'));
    // Never squeezed below what it shows: a thumbnail is seen whole, up to 380 × 220.
    preview_label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    body->addWidget(preview_label);
    body->addSpacing(12);
    auto* infocol = new QVBoxLayout;
    infocol->setSpacing(0);
    title_var.set(_tr(QStringLiteral("title")) + u'-');
    channel_var.set(_tr(QStringLiteral("uploader")) + u'-');
    duration_var.set(_tr(QStringLiteral("duration")) + u'-');
    const auto info_line = [&infocol](TextVar& var, bool wrapped, QMargins margins) {
        auto* line = left_label(QString());
        bind(var, line);
        if (wrapped) {
            line->setWordWrap(true);
            line->setMaximumWidth(520);
        }
        auto* box = new QVBoxLayout;
        box->setContentsMargins(margins);
        box->addWidget(line);
        infocol->addLayout(box);
    };
    info_line(title_var, true, {0, 4, 0, 4});
    info_line(channel_var, true, {0, 4, 0, 0});
    info_line(duration_var, false, {0, 4, 0, 0});
    infocol->addStretch(1);
    body->addLayout(infocol, 1);
    add_padded(column, infoframe, {14, 8, 14, 8});

    format_caption_ = _tr(QStringLiteral("formats"));
    playlist_caption_ = _tr(QStringLiteral("playlist_videos"));
    fmtframe = new QGroupBox(format_caption_);
    auto* fmtbody = new QHBoxLayout(fmtframe);
    fmtbody->setContentsMargins(8, 8, 8, 8);
    format_pages = new QStackedWidget;
    format_tree = new FormatList;
    format_tree->setHeaderLabels({_tr(QStringLiteral("resolution")), QStringLiteral("FPS"),
                                  _tr(QStringLiteral("codec")), _tr(QStringLiteral("container")),
                                  _tr(QStringLiteral("size")), QStringLiteral("ID")});
    format_tree->set_base_widths({110, 70, 110, 80, 120, 90});
    name_for_screen_readers(format_tree, nullptr, fmtframe->title());
    format_pages->addWidget(format_tree);
    playlist_page = new PlaylistPage(lang.load(), playlist_caption_, playlist_quality);
    format_pages->addWidget(playlist_page);
    fmtbody->addWidget(format_pages);
    add_padded(column, fmtframe, {14, 8, 14, 8}, 1);

    auto* dest_label = left_label(_tr(QStringLiteral("destination")));
    add_padded(column, dest_label, {14, 3, 14, 5});

    auto* destrow = row_layout();
    dest_entry = new QLineEdit;
    bind(dest_var, dest_entry);
    _install_entry_context_menu(dest_entry);
    name_for_screen_readers(dest_entry, dest_label, dest_label->text());
    auto* choose_btn = new QPushButton(button_text(_tr(QStringLiteral("choose"))));
    auto* open_btn = new QPushButton(button_text(_tr(QStringLiteral("open"))));
    destrow->addWidget(dest_entry, 1);
    destrow->addSpacing(8);
    destrow->addWidget(choose_btn);
    destrow->addSpacing(8);
    destrow->addWidget(open_btn);
    add_padded(column, destrow, {14, 0, 14, 0});

    auto* opts = row_layout();
    auto* thumb_box = new QCheckBox(button_text(_tr(QStringLiteral("embed_thumb"))));
    bind(thumb_var, thumb_box);
    auto* language_label = left_label(_tr(QStringLiteral("language")));
    auto* lang_combo = new QComboBox;
    lang_combo->addItems({QStringLiteral("en"), QStringLiteral("jp")});
    lang_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lang_combo->setMinimumContentsLength(7);
    lang_var.set(lang.load() == Language::ja ? QStringLiteral("jp") : QStringLiteral("en"));
    bind(lang_var, lang_combo);
    name_for_screen_readers(lang_combo, language_label, language_label->text());
    opts->addWidget(thumb_box);
    opts->addSpacing(16);
    _build_subtitle_choice(opts);
    opts->addStretch(1);
    opts->addWidget(language_label);
    opts->addSpacing(6);
    opts->addWidget(lang_combo);
    add_padded(column, opts, {14, 10, 14, 4});

    auto* btnrow = row_layout();
    download_btn = new QPushButton(button_text(_tr(QStringLiteral("download"))));
    download_btn->setObjectName(QStringLiteral("download_btn"));
    download_btn->setStyleSheet(QStringLiteral(
        "QPushButton#download_btn { font: bold 10pt 'Yu Gothic UI'; padding: 7px 16px; }"));
    download_btn->setEnabled(false);
    cancel_btn = new QPushButton(button_text(_tr(QStringLiteral("cancel"))));
    cancel_btn->setEnabled(false);
    btnrow->addWidget(download_btn);
    btnrow->addSpacing(8);
    btnrow->addWidget(cancel_btn);
    btnrow->addSpacing(16);
    preset_bar =
        new PresetBar(lang.load(), presets, default_preset, [this] { return _current_preset(); });
    btnrow->addWidget(preset_bar);
    btnrow->addSpacing(16);
    choices_panel = new SaveChoicesPanel(lang.load(), save_choices);
    // The name the analysed video would be saved under in the folder now in the field, in the
    // selected format's extension.
    choices_panel->set_name_preview([this](const SaveChoices& choices) -> QString {
        if (_showing_playlist() || !analysis->has_video_info())
            return {};
        const std::optional<FormatItem> format = _selected_format();
        return expected_name(*analysis->video_info(),
                             format ? output_extension(*format, choices)
                                    : saved_extension(false, choices),
                             dest_var.get().trimmed(), choices.name_template);
    });
    btnrow->addWidget(choices_panel, 1);
    add_padded(column, btnrow, {14, 10, 14, 10});

    auto* progress = new QProgressBar;
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    bind(progress_var, progress);
    add_padded(column, progress, {14, 0, 14, 5});

    auto* status = left_label(QString());
    bind(status_var, status);
    add_padded(column, status, {14, 0, 14, 6});

    // The log and the download list share the place under the status line, each on a tab.
    log_tabs = new QTabWidget;
    log = new QPlainTextEdit;
    log->setReadOnly(true);
    log->setUndoRedoEnabled(false);
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log->setWordWrapMode(QTextOption::WordWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int eight_lines =
        8 * log->fontMetrics().lineSpacing() +
        2 * (log->frameWidth() + static_cast<int>(log->document()->documentMargin()));
    log->setFixedHeight(eight_lines);
    name_for_screen_readers(log, nullptr, _tr(QStringLiteral("log")));
    auto* log_page = new QWidget;
    auto* log_body = new QVBoxLayout(log_page);
    log_body->setContentsMargins(8, 8, 8, 8);
    log_body->addWidget(log);
    log_tabs->addTab(log_page, _tr(QStringLiteral("log")));
    downloads_view = new DownloadListView(*downloads, lang.load());
    downloads_view->layout()->setContentsMargins(8, 8, 8, 8);
    log_tabs->addTab(downloads_view, _tr(QStringLiteral("downloads")));
    history_view = new HistoryView(*history, lang.load());
    history_view->layout()->setContentsMargins(8, 8, 8, 8);
    log_tabs->addTab(history_view, history_tab_title(lang.load()));
    // Ctrl+F reaches the history's filter from anywhere in the window.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        log_tabs->setCurrentWidget(history_view);
        history_view->focus_filter();
    });
    // The log's height, as its frame had: the format list alone grows with the window.
    log_tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    add_padded(column, log_tabs, {14, 0, 14, 14});

    connect(options_btn, &QPushButton::clicked, this, &App::_show_options);
    connect(updates_btn, &QPushButton::clicked, this, [this] { _check_updates(true); });
    connect(licenses_btn, &QPushButton::clicked, this, &App::_show_licenses);
    connect(support_btn, &QPushButton::clicked, this, &App::_support);
    connect(paste_btn, &QPushButton::clicked, this, &App::_paste);
    connect(analyze_btn, &QPushButton::clicked, this, &App::_analyze_now);
    connect(links_file_btn, &QPushButton::clicked, this, &App::_add_links_from_file);
    connect(choose_btn, &QPushButton::clicked, this, &App::_choose_dest);
    connect(open_btn, &QPushButton::clicked, this, &App::_open_dest);
    connect(cookie_combo, &QComboBox::activated, this, &App::_on_cookie_change);
    connect(download_btn, &QPushButton::clicked, this, &App::_start);
    connect(cancel_btn, &QPushButton::clicked, this, &App::_cancel);
    connect(choices_panel, &SaveChoicesPanel::chosen, this, [this] {
        save_choices = without_clip(choices_panel->choices());
        _save_settings();
    });
    connect(preset_bar, &PresetBar::picked, this, [this](const Preset& preset) {
        _apply_preset(preset);
        _save_settings();
    });
    connect(preset_bar, &PresetBar::changed, this, &App::_save_settings);
    connect(lang_combo, &QComboBox::activated, this, &App::_change_language);
    connect(playlist_page, &PlaylistPage::quality_chosen, this,
            [this](ListQuality quality) { playlist_quality = quality; });
}

// Appending at the end of the document and moving the scroll bar cost the same
// however long the panel has grown. Every line passes here, the engine's own output among
// them, which may repeat the proxy's address with its password.
void App::_log(const QString& text) {
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(mask_password(text, network_options) + u'\n');
    QScrollBar* bar = log->verticalScrollBar();
    bar->setValue(bar->maximum());
}
