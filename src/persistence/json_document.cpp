#include "persistence/json_document.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Builds the document from the reader's events. An object's members are
// gathered in a list of their own and made an object at its end: the library's
// own builder grows each object member by member, and every growth copies the
// members read so far, nested arrays and objects included, which for an
// engine's answer of a megabyte or more is most of the parse.
class OrderedBuilder final {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return put(Json(value)); }
    bool string(string_t& value) { return put(Json(std::move(value))); }
    bool binary(binary_t& value) { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        frames_.push_back({true, {}, {}, {}});
        return true;
    }
    bool key(string_t& name) {
        frames_.back().key = std::move(name);
        return true;
    }
    // A repeated name keeps its first place and takes the last value, as in
    // the library's own builder.
    bool end_object() {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(frame.members.size());
        for (auto& [name, value] : frame.members) {
            const auto place = members.find(name);
            if (place == members.end())
                members.emplace_back(std::move(name), std::move(value));
            else
                place->second = std::move(value);
        }
        return put(std::move(object));
    }

    bool start_array(std::size_t) {
        frames_.push_back({false, {}, {}, Json::array()});
        return true;
    }
    bool end_array() {
        Json array = std::move(frames_.back().array);
        frames_.pop_back();
        return put(std::move(array));
    }

    // Thrown as the library's builder throws it, with its own type.
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

    Json result;

private:
    struct Frame {
        bool is_object;
        string_t key;
        std::vector<std::pair<string_t, Json>> members;
        Json array;
    };

    bool put(Json value) {
        if (frames_.empty()) {
            result = std::move(value);
        } else if (Frame& frame = frames_.back(); frame.is_object) {
            frame.members.emplace_back(std::move(frame.key), std::move(value));
        } else {
            frame.array.push_back(std::move(value));
        }
        return true;
    }

    std::vector<Frame> frames_;
};

} // namespace

std::optional<nlohmann::ordered_json> parse_json_document(const QByteArray& bytes) {
    // The JSON library would skip a byte-order mark silently.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    auto document = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (document.is_discarded())
        return std::nullopt;
    return document;
}

Json parse_json_text(std::string_view text) {
    OrderedBuilder builder;
    Json::sax_parse(text, &builder);
    return std::move(builder.result);
}

QString json_text(const nlohmann::ordered_json& value) {
    if (value.is_string())
        return to_qstring(value.get_ref<const std::string&>());
    return to_qstring(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString to_qstring(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string to_utf8(const QString& text) {
    return text.toStdString();
}
