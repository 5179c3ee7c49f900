#include "analysis/format_catalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"

namespace {

using Json = nlohmann::ordered_json;

// 2^63, exact as a double: nothing at or above it fits in a qint64.
constexpr double WHOLE_LIMIT = 9223372036854775808.0;

std::optional<qint64> truncated(double value) {
    if (!std::isfinite(value) || value >= WHOLE_LIMIT || value < -WHOLE_LIMIT)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}

// A text of a whole decimal number, trimmed, however many digits it has; nothing for any other.
std::optional<QString> whole_decimal_text(const std::string& text) {
    const QString trimmed = to_qstring(text).trimmed();
    qsizetype digits_from = 0;
    if (trimmed.startsWith(u'+') || trimmed.startsWith(u'-'))
        digits_from = 1;
    if (trimmed.size() == digits_from)
        return std::nullopt;
    for (qsizetype i = digits_from; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    return trimmed;
}

std::optional<qint64> parsed_whole_number(const std::string& text) {
    const std::optional<QString> decimal = whole_decimal_text(text);
    if (!decimal)
        return std::nullopt;
    bool ok = false;
    const qint64 value = decimal->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A number, or a text of a whole decimal number, whether 64 bits hold it or not.
bool is_numeric(const Json& value) {
    return value.is_number() ||
           (value.is_string() && whole_decimal_text(value.get_ref<const std::string&>()));
}

// The members of one format that the catalogue reads. A format has some thirty members, and
// looking up each one by name scanned them again every time; one pass picks them all out.
struct FormatMembers {
    const Json* format_id = nullptr;
    const Json* vcodec = nullptr;
    const Json* acodec = nullptr;
    const Json* ext = nullptr;
    const Json* dynamic_range = nullptr;
    const Json* height = nullptr;
    const Json* width = nullptr;
    const Json* fps = nullptr;
    const Json* filesize = nullptr;
    const Json* filesize_approx = nullptr;
    const Json* tbr = nullptr;
    const Json* abr = nullptr;
};

FormatMembers members_of(const Json& format) {
    using Slot = const Json* FormatMembers::*;
    static constexpr std::pair<std::string_view, Slot> WANTED[] = {
        {"format_id", &FormatMembers::format_id},
        {"vcodec", &FormatMembers::vcodec},
        {"acodec", &FormatMembers::acodec},
        {"ext", &FormatMembers::ext},
        {"dynamic_range", &FormatMembers::dynamic_range},
        {"height", &FormatMembers::height},
        {"width", &FormatMembers::width},
        {"fps", &FormatMembers::fps},
        {"filesize", &FormatMembers::filesize},
        {"filesize_approx", &FormatMembers::filesize_approx},
        {"tbr", &FormatMembers::tbr},
        {"abr", &FormatMembers::abr},
    };
    FormatMembers members;
    if (!format.is_object())
        return members;
    for (const auto& [name, value] : format.get_ref<const Json::object_t&>()) {
        for (const auto& [wanted, slot] : WANTED) {
            if (name == wanted) {
                members.*slot = &value;
                break;
            }
        }
    }
    return members;
}

const Json* counting_as_set(const Json* member) {
    return member && counts_as_set(*member) ? member : nullptr;
}

// Numbers only: a text or any other type where the engine gives a number is
// taken as missing, so it neither crashes nor fails the build.
const Json* set_number(const Json* member) {
    return counting_as_set(member) && member->is_number() ? member : nullptr;
}

double set_real(const Json* member) {
    return set_number(member) ? member->get<double>() : 0.0;
}

// A text member, possibly empty; nothing when missing or of another type.
const std::string* text_of(const Json* member) {
    return member && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
}

std::optional<QString> qtext_of(const Json* member) {
    const std::string* text = text_of(member);
    return text ? std::optional<QString>(to_qstring(*text)) : std::nullopt;
}

QString format_id_text(const FormatMembers& format) {
    const Json* id = format.format_id;
    if (!id || !(id->is_string() || id->is_number()))
        return {};
    return json_text(*id);
}

qint64 rounded_fps(const FormatMembers& format) {
    const Json* fps = set_number(format.fps);
    if (!fps)
        return 0;
    // The default rounding mode sends an exact half to the even neighbour.
    return truncated(std::nearbyint(fps->get<double>())).value_or(0);
}

bool is_audio_only(const FormatMembers& format) {
    const std::string* vcodec = text_of(format.vcodec);
    const std::string* acodec = text_of(format.acodec);
    return vcodec && *vcodec == "none" && acodec && *acodec != "none";
}

// Containers that hold sound alone.
bool is_audio_extension(const std::string& ext) {
    static constexpr std::string_view AUDIO[] = {
        "aac", "aiff", "alac", "ape",  "f4a", "flac",   "m4a", "m4b",  "m4r", "mka",
        "mp3", "oga",  "ogg",  "opus", "spx", "vorbis", "wav", "weba", "wma"};
    return std::find(std::begin(AUDIO), std::end(AUDIO), ext) != std::end(AUDIO);
}

// The audio-only formats, and those that name no video codec and no picture size in an audio
// container: some sites give their sound files without codecs (a podcast's MP3), and the
// engine passes them on so.
bool is_audio_row(const FormatMembers& format) {
    if (is_audio_only(format))
        return true;
    const std::string* vcodec = text_of(format.vcodec);
    const std::string* acodec = text_of(format.acodec);
    const std::string* ext = text_of(format.ext);
    const bool no_video = !vcodec || vcodec->empty() || *vcodec == "none";
    return no_video && !(acodec && *acodec == "none") && !set_number(format.height) &&
           !set_number(format.width) && ext && is_audio_extension(*ext);
}

bool is_listed_video(const FormatMembers& format) {
    const std::string* vcodec = text_of(format.vcodec);
    return vcodec && !vcodec->empty() && *vcodec != "none" && set_number(format.height);
}

qint64 size_estimate(const FormatMembers& format, double duration) {
    const Json* size = counting_as_set(format.filesize);
    if (!size)
        size = counting_as_set(format.filesize_approx);
    if (size) {
        if (const std::optional<qint64> bytes = whole_number(*size))
            return *bytes;
        // A size beyond 64 bits is no size at all: the format's size is unknown.
        if (is_numeric(*size))
            return 0;
        throw std::runtime_error("format " + format_id_text(format).toStdString() +
                                 ": file size is no whole number: " + size->dump());
    }
    const double tbr = set_real(format.tbr);
    if (tbr == 0.0 || duration == 0.0)
        return 0;
    // The order of the operations is part of the result: it fixes the rounding.
    return truncated(tbr * 1000.0 / 8.0 * duration).value_or(0);
}

qint64 audio_estimate(const std::vector<FormatMembers>& formats, double duration) {
    std::optional<qint64> largest;
    for (const FormatMembers& format : formats) {
        if (!is_audio_only(format))
            continue;
        const qint64 size = size_estimate(format, duration);
        if (size != 0)
            largest = std::max(largest.value_or(size), size);
    }
    return largest.value_or(0);
}

qint64 saturated_sum(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

FormatItem make_item(const FormatMembers& format, double duration, qint64 audio,
                     const QString& unknown_text) {
    FormatItem item;
    item.format_id = format_id_text(format);
    item.height = truncated(set_number(format.height)->get<double>()).value_or(0);
    if (format.width && format.width->is_number())
        item.width = truncated(format.width->get<double>());
    item.fps = rounded_fps(format);
    item.vcodec = qtext_of(format.vcodec).value_or(QString());
    item.codec = codec_name(item.vcodec, unknown_text);
    item.acodec = qtext_of(format.acodec);
    item.ext = qtext_of(format.ext).value_or(QString());
    item.dynamic_range = qtext_of(format.dynamic_range).value_or(QString());
    if (item.dynamic_range.isEmpty())
        item.dynamic_range = QStringLiteral("SDR");
    item.size = size_estimate(format, duration);
    const bool has_audio = item.acodec && *item.acodec != QStringLiteral("none");
    if (!has_audio && item.size != 0)
        item.size = saturated_sum(item.size, audio);
    item.tbr = set_real(format.tbr);
    return item;
}

using GroupKey = std::tuple<qint64, qint64, QString, QString, QString>;

GroupKey group_key(const FormatItem& item) {
    return {item.height, item.fps, item.codec, item.dynamic_range, item.ext};
}

std::vector<FormatMembers> members_of_formats(const Json& document) {
    const Json* formats = set_member(document, "formats");
    if (!formats || !formats->is_array())
        return {};
    std::vector<FormatMembers> members;
    members.reserve(formats->size());
    for (const Json& format : *formats)
        members.push_back(members_of(format));
    return members;
}

// A duration beyond what 64 bits of seconds hold is none, as the information panel shows it.
double duration_of(const Json& document) {
    const Json* duration = set_number(set_member(document, "duration"));
    return duration && whole_number(*duration) ? duration->get<double>() : 0.0;
}

std::vector<FormatItem> video_rows(const std::vector<FormatMembers>& members, double duration,
                                   const QString& unknown_text) {
    const qint64 audio = audio_estimate(members, duration);
    std::vector<FormatItem> items;
    std::map<GroupKey, std::size_t> slot_of_key;
    for (const FormatMembers& format : members) {
        if (!is_listed_video(format))
            continue;
        FormatItem item = make_item(format, duration, audio, unknown_text);
        const auto [slot, inserted] = slot_of_key.try_emplace(group_key(item), items.size());
        if (inserted) {
            items.push_back(std::move(item));
            continue;
        }
        FormatItem& stored = items[slot->second];
        if (std::tie(item.tbr, item.size) > std::tie(stored.tbr, stored.size))
            stored = std::move(item);
    }

    const auto rank = [](const FormatItem& item) {
        return std::make_tuple(item.height, item.fps, item.codec == QStringLiteral("VP9"),
                               item.tbr);
    };
    std::stable_sort(items.begin(), items.end(), [&rank](const FormatItem& a, const FormatItem& b) {
        return rank(a) > rank(b);
    });
    return items;
}

// Without a codec only a container named after its codec tells which one it holds.
QString audio_codec_of(const FormatMembers& format, const QString& unknown_text) {
    const QString acodec = qtext_of(format.acodec).value_or(QString());
    if (!acodec.isEmpty())
        return audio_codec_name(acodec, unknown_text);
    const std::string* ext = text_of(format.ext);
    static constexpr std::string_view NAMED[] = {"aac", "alac", "flac", "mp3", "opus", "vorbis"};
    if (ext && std::find(std::begin(NAMED), std::end(NAMED), *ext) != std::end(NAMED))
        return audio_codec_name(to_qstring(*ext), unknown_text);
    return unknown_text;
}

// The audio-only formats' sizes have been estimated for the catalogue already, and a broken
// one has failed the build there; a format that only the list reads costs only its size.
qint64 audio_row_size(const FormatMembers& format, double duration) {
    try {
        return size_estimate(format, duration);
    } catch (const std::runtime_error&) {
        return 0;
    }
}

FormatItem make_audio_item(const FormatMembers& format, double duration,
                           const QString& unknown_text) {
    FormatItem item;
    item.format_id = format_id_text(format);
    item.vcodec = qtext_of(format.vcodec).value_or(QString());
    item.acodec = qtext_of(format.acodec);
    item.codec = audio_codec_of(format, unknown_text);
    item.ext = qtext_of(format.ext).value_or(QString());
    item.tbr = set_real(format.tbr);
    if (item.tbr == 0.0)
        item.tbr = set_real(format.abr);
    item.size = audio_row_size(format, duration);
    // Debian's engine gives some sites' audio an audio bit rate and no total; the row's
    // estimate takes it, as the catalogue's takes the total.
    if (item.size == 0 && item.tbr > 0.0 && duration != 0.0)
        item.size = truncated(item.tbr * 1000.0 / 8.0 * duration).value_or(0);
    item.audio_only = true;
    return item;
}

// Best first: by bit rate, then by size; equal rows keep the document's order.
std::vector<FormatItem> audio_rows(const std::vector<FormatMembers>& members, double duration,
                                   const QString& unknown_text) {
    std::vector<FormatItem> items;
    for (const FormatMembers& format : members) {
        if (is_audio_row(format))
            items.push_back(make_audio_item(format, duration, unknown_text));
    }
    std::stable_sort(items.begin(), items.end(), [](const FormatItem& a, const FormatItem& b) {
        return std::tie(a.tbr, a.size) > std::tie(b.tbr, b.size);
    });
    return items;
}

} // namespace

QString codec_name(const QString& vcodec, const QString& fallback) {
    const QString lower = vcodec.toLower();
    const auto begins = [&lower](const char16_t* a, const char16_t* b) {
        return lower.startsWith(QStringView(a)) || lower.startsWith(QStringView(b));
    };
    if (begins(u"vp09", u"vp9"))
        return QStringLiteral("VP9");
    if (begins(u"av01", u"av1"))
        return QStringLiteral("AV1");
    if (lower.startsWith(u"avc1") || lower.contains(u"h264"))
        return QStringLiteral("H.264");
    if (begins(u"hev1", u"hvc1") || lower.contains(u"hevc"))
        return QStringLiteral("HEVC");
    return vcodec.isEmpty() ? fallback : vcodec;
}

std::optional<qint64> whole_number(const Json& value) {
    if (value.is_number_integer() &&
        (!value.is_number_unsigned() ||
         value.get<std::uint64_t>() <=
             static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())))
        return value.get<qint64>();
    if (value.is_number_float())
        return truncated(value.get<double>());
    if (value.is_string())
        return parsed_whole_number(value.get_ref<const std::string&>());
    return std::nullopt;
}

qint64 format_size(const Json& format, double duration) {
    return size_estimate(members_of(format), duration);
}

std::vector<FormatItem> prepare_formats(const Json& document, const QString& unknown_text) {
    return video_rows(members_of_formats(document), duration_of(document), unknown_text);
}

QString audio_codec_name(const QString& acodec, const QString& fallback) {
    struct Family {
        const char16_t* prefix;
        const char* name;
    };
    // MP3 in an MP4 container has mp4a tags of its own, so those come before AAC's.
    static constexpr Family FAMILIES[] = {
        {u"mp3", "MP3"},   {u"mp4a.40.34", "MP3"}, {u"mp4a.6b", "MP3"}, {u"mp4a.69", "MP3"},
        {u"mp4a", "AAC"},  {u"aac", "AAC"},        {u"opus", "Opus"},   {u"vorbis", "Vorbis"},
        {u"flac", "FLAC"}, {u"alac", "ALAC"},      {u"ec-3", "E-AC-3"}, {u"eac3", "E-AC-3"},
        {u"ac-3", "AC-3"}, {u"ac3", "AC-3"},
    };
    const QString lower = acodec.toLower();
    for (const Family& family : FAMILIES) {
        if (lower.startsWith(QStringView(family.prefix)))
            return QString::fromLatin1(family.name);
    }
    return acodec.isEmpty() ? fallback : acodec;
}

std::vector<FormatItem> prepare_format_list(const Json& document, const QString& unknown_text) {
    const double duration = duration_of(document);
    const std::vector<FormatMembers> members = members_of_formats(document);
    std::vector<FormatItem> rows = video_rows(members, duration, unknown_text);
    std::vector<FormatItem> audio = audio_rows(members, duration, unknown_text);
    rows.insert(rows.end(), std::make_move_iterator(audio.begin()),
                std::make_move_iterator(audio.end()));
    return rows;
}
