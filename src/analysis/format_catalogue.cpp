#include "analysis/format_catalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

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

std::optional<qint64> parsed_whole_number(const std::string& text) {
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
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Numbers only: a text or any other type where the engine gives a number is
// taken as missing, so it neither crashes nor fails the build.
const Json* number_member(const Json& object, const char* name) {
    const Json* member = set_member(object, name);
    return member && member->is_number() ? member : nullptr;
}

double real_member(const Json& object, const char* name) {
    const Json* member = number_member(object, name);
    return member ? member->get<double>() : 0.0;
}

// A text member, possibly empty; nothing when missing or of another type.
const std::string* text_ref(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return nullptr;
    return &found->get_ref<const std::string&>();
}

std::optional<QString> text_member(const Json& object, const char* name) {
    const std::string* text = text_ref(object, name);
    return text ? std::optional<QString>(to_qstring(*text)) : std::nullopt;
}

QString format_id_text(const Json& format) {
    const auto found = format.find("format_id");
    if (found == format.end() || !(found->is_string() || found->is_number()))
        return {};
    return json_text(*found);
}

qint64 rounded_fps(const Json& format) {
    const Json* fps = number_member(format, "fps");
    if (!fps)
        return 0;
    // The default rounding mode sends an exact half to the even neighbour.
    return truncated(std::nearbyint(fps->get<double>())).value_or(0);
}

// The two tests run on every format, so they compare the document's own texts.
bool is_audio_only(const Json& format) {
    const std::string* vcodec = text_ref(format, "vcodec");
    const std::string* acodec = text_ref(format, "acodec");
    return vcodec && *vcodec == "none" && acodec && *acodec != "none";
}

bool is_listed_video(const Json& format) {
    const std::string* vcodec = text_ref(format, "vcodec");
    return vcodec && !vcodec->empty() && *vcodec != "none" && number_member(format, "height");
}

qint64 audio_estimate(const Json& formats, double duration) {
    std::optional<qint64> largest;
    for (const Json& format : formats) {
        if (!is_audio_only(format))
            continue;
        const qint64 size = format_size(format, duration);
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

FormatItem make_item(const Json& format, double duration, qint64 audio,
                     const QString& unknown_text) {
    FormatItem item;
    item.format_id = format_id_text(format);
    item.height = truncated(number_member(format, "height")->get<double>()).value_or(0);
    const auto width = format.find("width");
    if (width != format.end() && width->is_number())
        item.width = truncated(width->get<double>());
    item.fps = rounded_fps(format);
    item.vcodec = text_member(format, "vcodec").value_or(QString());
    item.codec = codec_name(item.vcodec, unknown_text);
    item.acodec = text_member(format, "acodec");
    item.ext = text_member(format, "ext").value_or(QString());
    item.dynamic_range = text_member(format, "dynamic_range").value_or(QString());
    if (item.dynamic_range.isEmpty())
        item.dynamic_range = QStringLiteral("SDR");
    item.size = format_size(format, duration);
    const bool has_audio = item.acodec && *item.acodec != QStringLiteral("none");
    if (!has_audio && item.size != 0)
        item.size = saturated_sum(item.size, audio);
    item.tbr = real_member(format, "tbr");
    return item;
}

using GroupKey = std::tuple<qint64, qint64, QString, QString, QString>;

GroupKey group_key(const FormatItem& item) {
    return {item.height, item.fps, item.codec, item.dynamic_range, item.ext};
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
    const Json* size = set_member(format, "filesize");
    if (!size)
        size = set_member(format, "filesize_approx");
    if (size) {
        if (const std::optional<qint64> bytes = whole_number(*size))
            return *bytes;
        throw std::runtime_error("format " + format_id_text(format).toStdString() +
                                 ": file size is no whole number: " + size->dump());
    }
    const double tbr = real_member(format, "tbr");
    if (tbr == 0.0 || duration == 0.0)
        return 0;
    // The order of the operations is part of the result: it fixes the rounding.
    return truncated(tbr * 1000.0 / 8.0 * duration).value_or(0);
}

std::vector<FormatItem> prepare_formats(const Json& document, const QString& unknown_text) {
    const double duration = real_member(document, "duration");
    const Json* formats = set_member(document, "formats");
    if (!formats || !formats->is_array())
        return {};
    const qint64 audio = audio_estimate(*formats, duration);

    std::vector<FormatItem> items;
    std::map<GroupKey, std::size_t> slot_of_key;
    for (const Json& format : *formats) {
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
