#include "download/save_choices_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "download/clip_time.h"
#include "download/name_template.h"
#include "download/save_choices_rules.h"
#include "i18n/catalogue.h"
#include "i18n/text_pair.h"

namespace {

constexpr TextPair TITLE{"保存の詳細", "More choices"};
constexpr TextPair PART{"動画の一部", "Part of the video"};
constexpr TextPair START{"開始", "Start"};
constexpr TextPair END{"終了", "End"};
constexpr TextPair TIME_HINT{"h:mm:ss、m:ss または秒数。空欄なら最初から、または最後まで。",
                             "h:mm:ss, m:ss or seconds; left empty, from the very start or to "
                             "the very end."};
constexpr TextPair PART_NOTE{
    "解析した動画だけに使われます。再生リストやまとめて追加したリンクの動画は全体を保存します。"
    "一部にはチャプター、SponsorBlock、字幕は付きません。",
    "For the analysed video alone: the videos of a list and links added together are saved "
    "whole. A part is saved without chapters, SponsorBlock or subtitles."};
constexpr TextPair CHAPTERS_AND_SEGMENTS{"チャプターと SponsorBlock", "Chapters and SponsorBlock"};
constexpr TextPair CHAPTERS{"チャプター", "Chapters"};
constexpr TextPair NO_CHAPTERS{"使わない", "Leave out"};
constexpr TextPair KEEP_CHAPTERS{"ファイルに残す", "Keep in the file"};
constexpr TextPair SPLIT_CHAPTERS{"チャプターごとに1ファイル", "One file per chapter"};
constexpr TextPair SPONSORBLOCK{"SponsorBlock", "SponsorBlock"};
constexpr TextPair SPONSOR_OFF{"使わない", "Off"};
constexpr TextPair SPONSOR_REMOVE{"区間を取り除く", "Remove the segments"};
constexpr TextPair SPONSOR_MARK{"チャプターとして印を付ける", "Mark them as chapters"};
constexpr TextPair CATEGORIES{"区間の種類", "Segments"};
constexpr TextPair FORMATS{"ファイル形式", "File formats"};
constexpr TextPair VIDEO_FORMAT{"動画", "Video"};
constexpr TextPair AUDIO_FORMAT{"音声のみ", "Sound alone"};
constexpr TextPair BIT_RATE{"ビットレート", "Bit rate"};
constexpr TextPair FILE_NAME{"ファイル名", "File name"};
constexpr TextPair NAME_TEMPLATE{"名前", "Name"};
constexpr TextPair NAME_HINT{
    "使える項目: %(title)s %(uploader)s %(upload_date)s %(id)s。「/」で保存先の中にサブフォルダを"
    "作ります。空欄なら題名。拡張子はアプリが付けます。",
    "Fields: %(title)s %(uploader)s %(upload_date)s %(id)s. A “/” makes a subfolder inside the "
    "chosen folder. Left empty, the title. The app adds the extension."};
constexpr TextPair NAME_PREVIEW{"例: %1", "Preview: %1"};
constexpr TextPair NO_PREVIEW{"動画を解析すると、ここに名前の例が出ます。",
                              "Analyze a video to see its name here."};
constexpr TextPair DEFAULTS{"既定に戻す", "Defaults"};
constexpr TextPair NO_CATEGORY{"SponsorBlock の区間の種類を一つ以上選んでください。",
                               "Please tick at least one kind of SponsorBlock segment."};

struct Item {
    QString text;
    QString word;
};

QComboBox* combo_of(const std::vector<Item>& items) {
    auto* combo = new QComboBox;
    for (const Item& item : items)
        combo->addItem(item.text, item.word);
    return combo;
}

void select_word(QComboBox* combo, const QString& word) {
    combo->setCurrentIndex(std::max(0, combo->findData(word)));
}

QString word_of(const QComboBox* combo) {
    return combo->currentData().toString();
}

// A field beside its label, named for screen readers after it.
void add_field(QFormLayout* form, const QString& label_text, QWidget* field) {
    auto* label = new QLabel(label_text);
    label->setBuddy(field);
    field->setAccessibleName(label_text);
    form->addRow(label, field);
}

// A line of smaller, quieter text under the fields.
QLabel* hint_label(const QString& text) {
    auto* hint = new QLabel(text);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    hint->setForegroundRole(QPalette::PlaceholderText);
    return hint;
}

} // namespace

SaveChoicesDialog::SaveChoicesDialog(QWidget* owner, Language language, const SaveChoices& choices,
                                     std::optional<double> duration, bool part_allowed,
                                     NamePreview preview)
    : QDialog(owner)
    , language_(language)
    , duration_(duration)
    , preview_(std::move(preview))
    , chosen_(choices) {
    const auto text = [language](TextPair pair) {
        return in_language(language, pair);
    };
    setWindowTitle(text(TITLE));
    auto* column = new QVBoxLayout(this);

    part_group = new QGroupBox(text(PART));
    auto* part_form = new QFormLayout(part_group);
    start_edit = new QLineEdit;
    end_edit = new QLineEdit;
    for (QLineEdit* edit : {start_edit, end_edit}) {
        // Wide enough for "10:00:00.000" in either language's font.
        edit->setMaximumWidth(14 * edit->fontMetrics().horizontalAdvance(u'0'));
        edit->setAccessibleDescription(text(TIME_HINT));
    }
    add_field(part_form, text(START), start_edit);
    add_field(part_form, text(END), end_edit);
    part_form->addRow(hint_label(text(TIME_HINT)));
    part_form->addRow(hint_label(text(PART_NOTE)));
    part_group->setEnabled(part_allowed);
    part_group->setToolTip(text(PART_NOTE));
    column->addWidget(part_group);

    auto* segments = new QGroupBox(text(CHAPTERS_AND_SEGMENTS));
    auto* segments_form = new QFormLayout(segments);
    chapters_combo = combo_of({{text(NO_CHAPTERS), chapter_way_word(ChapterWay::none)},
                               {text(KEEP_CHAPTERS), chapter_way_word(ChapterWay::keep)},
                               {text(SPLIT_CHAPTERS), chapter_way_word(ChapterWay::split)}});
    add_field(segments_form, text(CHAPTERS), chapters_combo);
    sponsor_combo = combo_of({{text(SPONSOR_OFF), sponsor_way_word(SponsorWay::off)},
                              {text(SPONSOR_REMOVE), sponsor_way_word(SponsorWay::remove)},
                              {text(SPONSOR_MARK), sponsor_way_word(SponsorWay::mark)}});
    add_field(segments_form, text(SPONSORBLOCK), sponsor_combo);
    auto* categories = new QGridLayout;
    for (const char* category : SPONSOR_CATEGORIES) {
        auto* box = new QCheckBox(sponsor_category_name(QString::fromLatin1(category), language));
        box->setProperty("category", QString::fromLatin1(category));
        const auto at = static_cast<int>(category_boxes.size());
        categories->addWidget(box, at / 2, at % 2);
        category_boxes.push_back(box);
    }
    auto* categories_label = new QLabel(text(CATEGORIES));
    categories_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    segments_form->addRow(categories_label, categories);
    column->addWidget(segments);

    auto* formats = new QGroupBox(text(FORMATS));
    auto* formats_form = new QFormLayout(formats);
    container_combo =
        combo_of({{container_name(VideoContainer::mp4), container_word(VideoContainer::mp4)},
                  {container_name(VideoContainer::mkv), container_word(VideoContainer::mkv)},
                  {container_name(VideoContainer::webm), container_word(VideoContainer::webm)}});
    add_field(formats_form, text(VIDEO_FORMAT), container_combo);
    std::vector<Item> audio_items;
    for (const AudioFormat format : {AudioFormat::m4a, AudioFormat::mp3, AudioFormat::opus,
                                     AudioFormat::flac, AudioFormat::wav})
        audio_items.push_back({audio_format_name(format), audio_format_word(format)});
    audio_combo = combo_of(audio_items);
    add_field(formats_form, text(AUDIO_FORMAT), audio_combo);
    kbps_combo = new QComboBox;
    for (const int kbps : AUDIO_BIT_RATES)
        kbps_combo->addItem(QStringLiteral("%1 kbit/s").arg(kbps), kbps);
    add_field(formats_form, text(BIT_RATE), kbps_combo);
    column->addWidget(formats);

    auto* naming = new QGroupBox(text(FILE_NAME));
    auto* naming_form = new QFormLayout(naming);
    name_edit = new QLineEdit;
    name_edit->setPlaceholderText(OUTPUT_TEMPLATE);
    name_edit->setAccessibleDescription(text(NAME_HINT));
    add_field(naming_form, text(NAME_TEMPLATE), name_edit);
    name_preview_label = new QLabel;
    name_preview_label->setTextFormat(Qt::PlainText);
    name_preview_label->setWordWrap(true);
    naming_form->addRow(name_preview_label);
    naming_form->addRow(hint_label(text(NAME_HINT)));
    column->addWidget(naming);

    problem_label = new QLabel;
    problem_label->setTextFormat(Qt::PlainText);
    problem_label->setWordWrap(true);
    problem_label->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem_label->hide();
    column->addWidget(problem_label);

    auto* buttons = new QDialogButtonBox;
    defaults_btn = buttons->addButton(text(DEFAULTS), QDialogButtonBox::ResetRole);
    ok_btn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_btn = buttons->addButton(translate(language, QStringLiteral("cancel")),
                                    QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    // Enter in a field is OK: a button is the dialog's default only once it is in the dialog.
    ok_btn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &SaveChoicesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SaveChoicesDialog::reject);
    // Back to the defaults in the fields; OK still decides.
    connect(defaults_btn, &QPushButton::clicked, this, [this] { _show(SaveChoices{}); });
    connect(sponsor_combo, &QComboBox::currentIndexChanged, this,
            &SaveChoicesDialog::_update_enabled);
    connect(audio_combo, &QComboBox::currentIndexChanged, this,
            &SaveChoicesDialog::_update_enabled);
    connect(name_edit, &QLineEdit::textChanged, this, &SaveChoicesDialog::_update_name_preview);
    connect(container_combo, &QComboBox::currentIndexChanged, this,
            &SaveChoicesDialog::_update_name_preview);
    connect(audio_combo, &QComboBox::currentIndexChanged, this,
            &SaveChoicesDialog::_update_name_preview);
    _show(part_allowed ? choices : without_clip(choices));
}

void SaveChoicesDialog::_show(const SaveChoices& choices) {
    start_edit->setText(choices.clip_start ? clip_time_text(*choices.clip_start) : QString());
    end_edit->setText(choices.clip_end ? clip_time_text(*choices.clip_end) : QString());
    select_word(chapters_combo, chapter_way_word(choices.chapters));
    select_word(sponsor_combo, sponsor_way_word(choices.sponsor));
    for (QCheckBox* box : category_boxes)
        box->setChecked(choices.sponsor_categories.contains(box->property("category").toString()));
    select_word(container_combo, container_word(choices.container));
    select_word(audio_combo, audio_format_word(choices.audio));
    kbps_combo->setCurrentIndex(std::max(0, kbps_combo->findData(choices.audio_kbps)));
    name_edit->setText(choices.name_template);
    _update_enabled();
    _update_name_preview();
}

void SaveChoicesDialog::_update_enabled() {
    const bool sponsor = word_of(sponsor_combo) != sponsor_way_word(SponsorWay::off);
    for (QCheckBox* box : category_boxes)
        box->setEnabled(sponsor);
    kbps_combo->setEnabled(
        has_bit_rate(audio_format_from_word(word_of(audio_combo)).value_or(AudioFormat::m4a)));
}

void SaveChoicesDialog::_update_name_preview() {
    const QString problem = name_template_problem(name_edit->text(), language_);
    if (!problem.isEmpty()) {
        name_preview_label->setText(problem);
        name_preview_label->setStyleSheet(QStringLiteral("color: #b00020;"));
        return;
    }
    name_preview_label->setStyleSheet({});
    SaveChoices choices;
    choices.container = container_from_word(word_of(container_combo)).value_or(VideoContainer::mp4);
    choices.audio = audio_format_from_word(word_of(audio_combo)).value_or(AudioFormat::m4a);
    choices.name_template = name_edit->text();
    const QString name = preview_ ? preview_(choices) : QString();
    name_preview_label->setText(name.isEmpty() ? in_language(language_, NO_PREVIEW)
                                               : in_language(language_, NAME_PREVIEW).arg(name));
}

void SaveChoicesDialog::_show_problem(const QString& problem) {
    problem_label->setText(problem);
    problem_label->show();
    // The dialog grows to hold the message rather than squeeze the fields above it.
    adjustSize();
}

void SaveChoicesDialog::accept() {
    const TypedPart part =
        part_group->isEnabled()
            ? typed_part(start_edit->text(), end_edit->text(), duration_, language_)
            : TypedPart{};
    if (!part.problem.isEmpty()) {
        _show_problem(part.problem);
        (part.start || start_edit->text().trimmed().isEmpty() ? end_edit : start_edit)->setFocus();
        return;
    }
    SaveChoices choices;
    choices.clip_start = part.start;
    choices.clip_end = part.end;
    choices.chapters = chapter_way_from_word(word_of(chapters_combo)).value_or(ChapterWay::none);
    choices.sponsor = sponsor_way_from_word(word_of(sponsor_combo)).value_or(SponsorWay::off);
    for (const QCheckBox* box : category_boxes)
        if (box->isChecked())
            choices.sponsor_categories << box->property("category").toString();
    if (choices.sponsor != SponsorWay::off && choices.sponsor_categories.isEmpty()) {
        _show_problem(in_language(language_, NO_CATEGORY));
        category_boxes.front()->setFocus();
        return;
    }
    choices.container = container_from_word(word_of(container_combo)).value_or(VideoContainer::mp4);
    choices.audio = audio_format_from_word(word_of(audio_combo)).value_or(AudioFormat::m4a);
    choices.audio_kbps = kbps_combo->currentData().toInt();
    if (const QString problem = name_template_problem(name_edit->text(), language_);
        !problem.isEmpty()) {
        _show_problem(problem);
        name_edit->setFocus();
        return;
    }
    choices.name_template =
        name_edit->text().trimmed() == OUTPUT_TEMPLATE ? QString() : name_edit->text();
    chosen_ = choices;
    QDialog::accept();
}
