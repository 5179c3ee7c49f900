/*
 * Translates row states to and from the words stored in the list file, through one table for both
 * directions.
 */
#include "download/download_row.h"

#include <array>
#include <utility>

namespace {

// Changing a word makes lists already stored with it unreadable here: state_from_word would return
// nothing.
const std::array<std::pair<RowState, const char*>, 6> WORDS{{
    {RowState::queued, "queued"},
    {RowState::running, "running"},
    {RowState::saved, "saved"},
    {RowState::failed, "failed"},
    {RowState::cancelled, "cancelled"},
    {RowState::skipped, "skipped"},
}};

} // namespace

bool is_finished(RowState state) {
    // Any state added later counts as finished unless it is excluded here.
    return state != RowState::queued && state != RowState::running;
}

QString state_word(RowState state) {
    for (const auto& [known, word] : WORDS)
        if (known == state)
            return QString::fromLatin1(word);
    return {};
}

std::optional<RowState> state_from_word(const QString& word) {
    for (const auto& [state, known] : WORDS)
        if (word == QLatin1StringView(known))
            return state;
    return std::nullopt;
}
