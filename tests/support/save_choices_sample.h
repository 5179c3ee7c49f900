#pragma once

#include <QStringList>

#include "download/save_choices.h"

// Choices away from every default, with a part: what the dialog test picks and the list file
// test keeps.
inline SaveChoices chosen_save_choices() {
    SaveChoices choices;
    choices.clip_start = 1.0;
    choices.clip_end = 3.0;
    choices.chapters = ChapterWay::keep;
    choices.sponsor = SponsorWay::remove;
    choices.sponsor_categories = {QStringLiteral("sponsor"), QStringLiteral("intro")};
    choices.container = VideoContainer::mkv;
    choices.audio = AudioFormat::mp3;
    choices.audio_kbps = 256;
    return choices;
}
