// App's entry points of the subtitle choice: what an analysis offers, the preference that
// settings.json keeps, and what Download takes from it.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "app/app.h"

namespace {

// Qt::UserRole itself holds the language code, since addItem and currentData use it by default;
// the source word needs a role of its own.
constexpr int SOURCE_ROLE = Qt::UserRole + 1;

// The language of the drop-down's current entry; empty for none.
QString current_language(const QComboBox* combo) {
    return combo->currentData().toString();
}

} // namespace

// Both drop-downs must exist before _fill_subtitles runs, because it enables or disables the two
// together. The slots listen to activated, which Qt emits for the user's choices alone, so filling
// the lists or applying a preset from code does not save the settings.
void App::_build_subtitle_choice(QHBoxLayout* row) {
    auto* label = new QLabel(_tr(QStringLiteral("subtitles")));
    subtitle_combo = new QComboBox;
    subtitle_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    subtitle_combo->setMinimumContentsLength(18);
    subtitle_combo->setAccessibleName(label->text());
    label->setBuddy(subtitle_combo);
    auto* way_label = new QLabel(_tr(QStringLiteral("subtitle_way")));
    subtitle_way_combo = new QComboBox;
    subtitle_way_combo->addItem(_tr(QStringLiteral("subtitle_embed")),
                                way_word(SubtitleWay::embed));
    subtitle_way_combo->addItem(_tr(QStringLiteral("subtitle_file")), way_word(SubtitleWay::file));
    // Index 0 is embed and 1 is file, in the order added above; _apply_preset relies on the same
    // positions.
    subtitle_way_combo->setCurrentIndex(subtitle_way == SubtitleWay::file ? 1 : 0);
    subtitle_way_combo->setAccessibleName(way_label->text());
    way_label->setBuddy(subtitle_way_combo);
    row->addWidget(label);
    row->addSpacing(6);
    row->addWidget(subtitle_combo);
    row->addSpacing(10);
    row->addWidget(way_label);
    row->addSpacing(6);
    row->addWidget(subtitle_way_combo);
    _fill_subtitles({});
    connect(subtitle_combo, &QComboBox::activated, this, &App::_on_subtitles_chosen);
    connect(subtitle_way_combo, &QComboBox::activated, this, &App::_on_subtitles_chosen);
}

// The creator's subtitles are chosen before generated ones of the same language.
void App::_fill_subtitles(const std::vector<SubtitleOffer>& offers) {
    subtitle_combo->clear();
    // Entry 0 carries an empty code, which _chosen_subtitles reads as no subtitles.
    subtitle_combo->addItem(_tr(QStringLiteral("subtitles_none")), QString());
    int preferred = 0;
    for (const SubtitleOffer& offer : offers) {
        const QString name = language_display_name(offer.code, lang.load());
        subtitle_combo->addItem(
            offer.automatic
                ? _tr(QStringLiteral("subtitles_automatic")).replace(QStringLiteral("{name}"), name)
                : name,
            offer.code);
        const SubtitleSource source =
            offer.automatic ? SubtitleSource::automatic : SubtitleSource::creator;
        subtitle_combo->setItemData(subtitle_combo->count() - 1, source_word(source), SOURCE_ROLE);
        // The first match wins, so creator offers must come before automatic ones in the vector.
        // With "en" preferred and creator and automatic "en" offered in that order, they become
        // entries 1 and 2, and 1 stays selected. No match leaves 0, the "none" entry.
        if (preferred == 0 && offer.code == subtitle_language)
            preferred = subtitle_combo->count() - 1;
    }
    subtitle_combo->setCurrentIndex(preferred);
    const bool offered = !offers.empty();
    subtitle_combo->setEnabled(offered);
    subtitle_way_combo->setEnabled(offered);
}

// Offers the stored preference without an analysis behind it: the source is left as any, and the
// entry lands at index 1, after "none". Without a preference both drop-downs stay disabled, as
// _fill_subtitles left them for an empty list.
void App::_offer_preferred_subtitles() {
    _fill_subtitles({});
    if (subtitle_language.isEmpty())
        return;
    subtitle_combo->addItem(language_display_name(subtitle_language, lang.load()),
                            subtitle_language);
    subtitle_combo->setItemData(1, source_word(SubtitleSource::any), SOURCE_ROLE);
    subtitle_combo->setCurrentIndex(1);
    subtitle_combo->setEnabled(true);
    subtitle_way_combo->setEnabled(true);
}

// Serves both drop-downs, so a change in either stores the pair. Picking "none" stores an empty
// language, which clears the preference for later analyses.
void App::_on_subtitles_chosen() {
    subtitle_language = current_language(subtitle_combo);
    subtitle_way =
        way_from_word(subtitle_way_combo->currentData().toString()).value_or(SubtitleWay::embed);
    _save_settings();
}

// A disabled drop-down counts as no choice, giving a default SubtitleChoice. The result comes from
// the entries shown, not from the stored preference, which may name a language this video lacks.
SubtitleChoice App::_chosen_subtitles() const {
    const QString language = current_language(subtitle_combo);
    if (language.isEmpty() || !subtitle_combo->isEnabled())
        return {};
    return {
        language,
        source_from_word(subtitle_combo->currentData(SOURCE_ROLE).toString())
            .value_or(SubtitleSource::any),
        way_from_word(subtitle_way_combo->currentData().toString()).value_or(SubtitleWay::embed)};
}
