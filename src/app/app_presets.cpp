// App's entry points of the presets: what the window's fields make of one, and one put back
// into them.
#include <QComboBox>

#include "analysis/playlist_page.h"
#include "app/app.h"
#include "app/preset_bar.h"
#include "download/save_choices_panel.h"
#include "download/save_choices_rules.h"

Preset App::_current_preset() const {
    return {QString(),        without_clip(choices_panel->choices()),
            playlist_quality, dest_var.get().trimmed(),
            thumb_var.get(),  subtitle_language,
            subtitle_way};
}

// The subtitle drop-downs show the preference as a new analysis would: among the video's own
// languages when one is shown, as a list's preference when a list is.
void App::_apply_preset(const Preset& preset) {
    if (!preset.destination.isEmpty())
        dest_var.set(preset.destination);
    thumb_var.set(preset.embed_thumbnail);
    playlist_page->quality_box()->setCurrentIndex(static_cast<int>(preset.list_quality));
    playlist_quality = preset.list_quality;
    subtitle_language = preset.subtitle_language;
    subtitle_way = preset.subtitle_way;
    subtitle_way_combo->setCurrentIndex(preset.subtitle_way == SubtitleWay::file ? 1 : 0);
    if (_showing_playlist()) {
        _offer_preferred_subtitles();
    } else if (subtitle_combo->isEnabled()) {
        const int offered = subtitle_combo->findData(preset.subtitle_language);
        subtitle_combo->setCurrentIndex(offered >= 0 ? offered : 0);
    }
    save_choices = without_clip(preset.choices);
    choices_panel->set_choices(save_choices);
}

void App::_apply_default_preset() {
    if (const Preset* preset = find_preset(presets, default_preset)) {
        const Preset chosen = *preset;
        _apply_preset(chosen);
        preset_bar->show_chosen(chosen.name);
    }
}
