#include "download/sponsorblock_arguments.h"

#include "download/section_arguments.h"
#include "i18n/text_pair.h"

namespace {

constexpr TextPair UNANSWERED{
    "[SponsorBlock] %1SponsorBlock が応答しなかったため、区間はそのままで動画全体を保存しました",
    "[SponsorBlock] %1SponsorBlock did not answer: the video was saved whole, its segments left "
    "as they are"};

} // namespace

QStringList sponsorblock_arguments(const SaveChoices& choices) {
    // The segments are the whole video's times, which a part does not keep.
    if (choices.sponsor == SponsorWay::off || saves_part(choices))
        return {};
    QStringList ticked;
    for (const char* category : SPONSOR_CATEGORIES)
        if (choices.sponsor_categories.contains(QLatin1StringView(category)))
            ticked << QString::fromLatin1(category);
    if (ticked.isEmpty())
        return {};
    if (choices.sponsor == SponsorWay::mark)
        return {QStringLiteral("--sponsorblock-mark"), ticked.join(u',')};
    // Cut where the segments are: a copy cuts only at the keyframes before them, seconds apart.
    return {QStringLiteral("--sponsorblock-remove"), ticked.join(u','),
            QStringLiteral("--force-keyframes-at-cuts")};
}

bool says_sponsorblock_unanswered(const QString& line) {
    return line.startsWith(u"ERROR: ") &&
           line.contains(u"Unable to communicate with SponsorBlock API");
}

QString sponsorblock_unanswered_log_line(Language language, const QString& title) {
    return in_language(language, UNANSWERED)
        .arg(title.isEmpty() ? QString() : title + QStringLiteral(": "));
}
