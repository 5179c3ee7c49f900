#include "analysis/subtitle_offers.h"

#include <algorithm>

#include <QCollator>
#include <QLocale>

#include "persistence/json_document.h"

namespace {

// The languages sites offer subtitles in most, by their Japanese names: Qt names languages in
// English and in their own tongue only.
struct JapaneseName {
    QLocale::Language language;
    const char* name;
};

constexpr JapaneseName JAPANESE_NAMES[] = {
    {QLocale::Arabic, "アラビア語"},
    {QLocale::Chinese, "中国語"},
    {QLocale::Dutch, "オランダ語"},
    {QLocale::English, "英語"},
    {QLocale::French, "フランス語"},
    {QLocale::German, "ドイツ語"},
    {QLocale::Hindi, "ヒンディー語"},
    {QLocale::Indonesian, "インドネシア語"},
    {QLocale::Italian, "イタリア語"},
    {QLocale::Japanese, "日本語"},
    {QLocale::Korean, "韓国語"},
    {QLocale::Polish, "ポーランド語"},
    {QLocale::Portuguese, "ポルトガル語"},
    {QLocale::Russian, "ロシア語"},
    {QLocale::Spanish, "スペイン語"},
    {QLocale::Swedish, "スウェーデン語"},
    {QLocale::Thai, "タイ語"},
    {QLocale::Turkish, "トルコ語"},
    {QLocale::Ukrainian, "ウクライナ語"},
    {QLocale::Vietnamese, "ベトナム語"},
};

// The language Qt knows `code` by, from its first subtag; nothing for a code Qt does not know.
std::optional<QLocale::Language> known_language(const QString& code) {
    const QLocale::Language language = QLocale::codeToLanguage(code.section(u'-', 0, 0));
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return std::nullopt;
    return language;
}

void add_offers(const nlohmann::ordered_json& document, const char* member, bool automatic,
                Language language, std::vector<SubtitleOffer>& offers) {
    const auto found = document.find(member);
    if (found == document.end() || !found->is_object())
        return;
    std::vector<std::pair<QString, SubtitleOffer>> named;
    for (const auto& [key, formats] : found->items()) {
        const QString code = to_qstring(key);
        if (!is_plain_language_code(code) || !formats.is_array() || formats.empty())
            continue;
        named.emplace_back(language_display_name(code, language), SubtitleOffer{code, automatic});
    }
    const QCollator collator(language == Language::ja ? QLocale(QLocale::Japanese)
                                                      : QLocale(QLocale::English));
    std::ranges::stable_sort(named, [&collator](const auto& left, const auto& right) {
        return collator.compare(left.first, right.first) < 0;
    });
    for (auto& [name, offer] : named)
        offers.push_back(std::move(offer));
}

} // namespace

// Read without QRegularExpression, which runs on the analysis worker: under Wine the JIT stack
// it keeps for that thread crashes the app when the thread ends.
bool is_plain_language_code(const QString& code) {
    if (code.size() > 35 || code.compare(u"all", Qt::CaseInsensitive) == 0)
        return false;
    const auto letter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    const QStringList parts = code.split(u'-');
    return std::ranges::all_of(parts, [&](const QString& part) {
        const bool first = &part == &parts.front();
        return part.size() >= (first ? 2 : 1) && part.size() <= 8 &&
               std::ranges::all_of(
                   part, [&](QChar c) { return letter(c) || (!first && c >= u'0' && c <= u'9'); });
    });
}

std::vector<SubtitleOffer> subtitle_offers(const nlohmann::ordered_json& document,
                                           Language language) {
    std::vector<SubtitleOffer> offers;
    if (!document.is_object())
        return offers;
    add_offers(document, "subtitles", false, language, offers);
    add_offers(document, "automatic_captions", true, language, offers);
    return offers;
}

QString language_display_name(const QString& code, Language language) {
    const std::optional<QLocale::Language> known = known_language(code);
    if (!known)
        return code;
    QString name = QLocale::languageToString(*known);
    if (language == Language::ja) {
        const auto* found = std::ranges::find(JAPANESE_NAMES, *known, &JapaneseName::language);
        if (found != std::end(JAPANESE_NAMES))
            name = QString::fromUtf8(found->name);
    }
    return name + u" (" + code + u')';
}
