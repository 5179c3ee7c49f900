#include "links/pending_links.h"

#include <nlohmann/json.hpp>
#include <optional>

#include <QDir>

#include "analysis/subtitle_offers.h"
#include "download/save_choices_json.h"
#include "persistence/json_document.h"

using nlohmann::ordered_json;

namespace {

constexpr int FORMAT_VERSION = 1;
constexpr char CHOICES[] = "choices";

std::optional<PendingLink> link_from_object(const ordered_json& object) {
    if (!object.is_object())
        return std::nullopt;
    const auto url = string_member(object, "url");
    const auto dest = string_member(object, "dest");
    const auto quality_text = string_member(object, "quality");
    const auto thumbnail = object.find("embed_thumbnail");
    const auto language = string_member(object, "subtitle_language");
    const auto way_text = string_member(object, "subtitle_way");
    if (!url || !(url->startsWith(u"http://") || url->startsWith(u"https://")) || !dest ||
        !QDir::isAbsolutePath(*dest) || !quality_text || thumbnail == object.end() ||
        !thumbnail->is_boolean() || !language || !way_text)
        return std::nullopt;
    const std::optional<ListQuality> quality = quality_from_word(*quality_text);
    const std::optional<SubtitleWay> way = way_from_word(*way_text);
    if (!quality || !way || (!language->isEmpty() && !is_plain_language_code(*language)))
        return std::nullopt;
    // A link's choices, written only when they are not the defaults, are checked as a row's.
    const auto kept_choices = object.find(CHOICES);
    const std::optional<SaveChoices> choices =
        kept_choices == object.end() ? SaveChoices{} : choices_from_json(*kept_choices);
    if (!choices || choices->clip_start || choices->clip_end)
        return std::nullopt;
    return PendingLink{*url,
                       {*dest,
                        *quality,
                        thumbnail->get<bool>(),
                        {*language, SubtitleSource::any, *way},
                        *choices}};
}

} // namespace

QByteArray pending_links_document(const std::vector<PendingLink>& links) {
    ordered_json list = ordered_json::array();
    for (const PendingLink& link : links) {
        ordered_json object{{"url", to_utf8(link.url)},
                            {"dest", to_utf8(link.choice.dest)},
                            {"quality", to_utf8(quality_word(link.choice.quality))},
                            {"embed_thumbnail", link.choice.embed_thumbnail},
                            {"subtitle_language", to_utf8(link.choice.subtitles.language)},
                            {"subtitle_way", to_utf8(way_word(link.choice.subtitles.way))}};
        if (link.choice.choices != SaveChoices{})
            object[CHOICES] = choices_json(link.choice.choices);
        list.push_back(std::move(object));
    }
    const ordered_json document{{"version", FORMAT_VERSION}, {"links", std::move(list)}};
    return QByteArray::fromStdString(document.dump(1));
}

std::optional<std::vector<PendingLink>> pending_links_from_document(const QByteArray& bytes) {
    const std::optional<ordered_json> document = parse_json_document(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    const auto version = document->find("version");
    const auto list = document->find("links");
    if (version == document->end() || *version != FORMAT_VERSION || list == document->end() ||
        !list->is_array())
        return std::nullopt;
    std::vector<PendingLink> links;
    for (const ordered_json& object : *list)
        if (std::optional<PendingLink> link = link_from_object(object))
            links.push_back(std::move(*link));
    return links;
}
