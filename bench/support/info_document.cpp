#include "support/info_document.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr double DURATION = 10'842.0; // three hours
constexpr std::array<const char*, 8> AUDIO_LANGUAGES{"en", "ja", "de", "es",
                                                     "fr", "pt", "it", "ko"};
constexpr std::array<int, 9> HEIGHTS{144, 240, 360, 480, 720, 1080, 1440, 2160, 4320};

// Deterministic pseudo-random numbers, so that every run measures the same text.
class Numbers final {
public:
    std::uint64_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 33;
    }
    double between(double low, double high) {
        return low + (high - low) * static_cast<double>(next() % 1'000'000) / 1'000'000.0;
    }
    std::string token(std::size_t length) {
        static constexpr char ALPHABET[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string text(length, 'A');
        for (char& c : text)
            c = ALPHABET[next() % 64];
        return text;
    }

private:
    std::uint64_t state_ = 20240102;
};

Json http_headers() {
    return {{"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
                           "like Gecko) Chrome/110.0.0.0 Safari/537.36"},
            {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
            {"Accept-Language", "en-us,en;q=0.5"},
            {"Sec-Fetch-Mode", "navigate"}};
}

// A signed media address of the length such sites give (about a kilobyte).
std::string media_url(Numbers& numbers, int itag) {
    return "https://rr" + std::to_string(1 + numbers.next() % 8) + "---sn-" + numbers.token(8) +
           ".googlevideo.com/videoplayback?expire=1704200000&ei=" + numbers.token(22) +
           "&ip=203.0.113.7&id=o-" + numbers.token(44) + "&itag=" + std::to_string(itag) +
           "&aitags=133%2C134%2C135%2C136%2C137%2C160%2C242%2C243%2C244%2C247%2C248%2C271%2C278"
           "%2C313&source=youtube&requiressl=yes&mh=" +
           numbers.token(2) + "&mm=31%2C29&mn=sn-" + numbers.token(8) + "%2Csn-" +
           numbers.token(8) +
           "&ms=au%2Crdu&mv=m&mvi=3&pl=24&initcwndbps=1213750&spc=" + numbers.token(30) +
           "&vprv=1&svpuc=1&mime=video%2Fmp4&gir=yes&clen=" + std::to_string(numbers.next()) +
           "&dur=10842.000&lmt=1704000000000000&mt=1704180000&fvip=4&keepalive=yes&fexp=" +
           "24007246&c=ANDROID&txp=5535434&sparams=expire%2Cei%2Cip%2Cid%2Caitags%2Csource%2C"
           "requiressl%2Cspc%2Cvprv%2Csvpuc%2Cmime%2Cgir%2Cclen%2Cdur%2Clmt&sig=" +
           numbers.token(140) +
           "&lsparams=mh%2Cmm%2Cmn%2Cms%2Cmv%2Cmvi%2Cpl%2Cinitcwndbps&lsig=" + numbers.token(120);
}

std::string manifest_url(Numbers& numbers, int itag) {
    return "https://manifest.googlevideo.com/api/manifest/hls_playlist/expire/1704200000/ei/" +
           numbers.token(22) + "/ip/203.0.113.7/id/" + numbers.token(16) + "/itag/" +
           std::to_string(itag) + "/source/youtube/requiressl/yes/ratebypass/yes/pfa/1/sgoap/" +
           "clen%3D" + std::to_string(numbers.next()) + "/sparams/expire,ei,ip,id,itag,source/" +
           "sig/" + numbers.token(140) + "/lsparams/hls_chunk_host,mh,mm,mn,ms,mv,mvi,pl/lsig/" +
           numbers.token(100) + "/playlist/index.m3u8";
}

std::string resolution(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

int width_for(int height) {
    return height * 16 / 9 + (height * 16 % 9 != 0 ? 1 : 0);
}

Json storyboard(Numbers& numbers, int index) {
    static constexpr std::array<std::array<int, 4>, 4> SHAPES{
        {{48, 27, 10, 10}, {80, 45, 10, 10}, {160, 90, 5, 5}, {320, 180, 3, 3}}};
    const auto& shape = SHAPES[static_cast<std::size_t>(index)];
    const int pictures = shape[2] * shape[3];
    const int count = static_cast<int>(DURATION / (2.0 * pictures)) + 1;
    Json fragments = Json::array();
    for (int i = 0; i < count; ++i)
        fragments.push_back(
            {{"url", "https://i.ytimg.com/sb/" + numbers.token(11) + "/storyboard3_L" +
                         std::to_string(index) + "/M" + std::to_string(i) + ".jpg?sqp=-" +
                         numbers.token(40) + "&sigh=rs$" + numbers.token(30)},
             {"duration", 2.0 * pictures}});
    const std::string id = "sb" + std::to_string(3 - index);
    return {{"format_id", id},
            {"format_note", "storyboard"},
            {"ext", "mhtml"},
            {"protocol", "mhtml"},
            {"acodec", "none"},
            {"vcodec", "none"},
            {"url", fragments.front()["url"]},
            {"width", shape[0]},
            {"height", shape[1]},
            {"fps", 0.01},
            {"rows", shape[2]},
            {"columns", shape[3]},
            {"fragments", fragments},
            {"audio_ext", "none"},
            {"video_ext", "none"},
            {"vbr", 0},
            {"abr", 0},
            {"tbr", nullptr},
            {"resolution", resolution(shape[0], shape[1])},
            {"aspect_ratio", 1.78},
            {"filesize_approx", nullptr},
            {"http_headers", http_headers()},
            {"format", id + " - " + resolution(shape[0], shape[1]) + " (storyboard)"}};
}

Json audio_format(Numbers& numbers, int itag, const char* language, bool drc, bool original) {
    const bool opus = itag >= 249;
    const double abr = itag == 139 ? 48.0 : itag == 249 ? 50.0 : itag == 250 ? 70.0 : 130.0;
    const double tbr = abr * numbers.between(0.95, 1.05);
    std::string id = std::to_string(itag) + "-" + std::string(language) + (drc ? "-drc" : "");
    const std::string note = std::string(language) + (original ? " original" : "") +
                             (drc ? ", DRC" : "") + ", " + (itag == 139 ? "low" : "medium");
    return {{"asr", opus ? 48000 : 44100},
            {"filesize", static_cast<std::int64_t>(tbr * 1000.0 / 8.0 * DURATION)},
            {"format_id", id},
            {"format_note", note},
            {"source_preference", -1},
            {"fps", nullptr},
            {"audio_channels", 2},
            {"height", nullptr},
            {"quality", itag == 139 ? 2 : 3},
            {"has_drm", false},
            {"tbr", tbr},
            {"url", media_url(numbers, itag)},
            {"width", nullptr},
            {"language", language},
            {"language_preference", original ? 10 : -1},
            {"preference", drc ? Json(-1) : Json(nullptr)},
            {"ext", opus ? "webm" : "m4a"},
            {"vcodec", "none"},
            {"acodec", opus          ? "opus"
                       : itag == 139 ? "mp4a.40.5"
                                     : "mp4a.40.2"},
            {"dynamic_range", nullptr},
            {"container", opus ? "webm_dash" : "m4a_dash"},
            {"downloader_options", {{"http_chunk_size", 10485760}}},
            {"audio_ext", opus ? "webm" : "m4a"},
            {"video_ext", "none"},
            {"vbr", 0},
            {"abr", abr},
            {"resolution", "audio only"},
            {"aspect_ratio", nullptr},
            {"http_headers", http_headers()},
            {"format", id + " - audio only (" + note + ")"}};
}

struct VideoShape {
    int itag;
    int height;
    int fps;
    const char* vcodec;
    const char* ext;
    const char* dynamic_range;
};

Json dash_video(Numbers& numbers, const VideoShape& shape, bool premium) {
    const int width = width_for(shape.height);
    const double tbr = static_cast<double>(shape.height) * (shape.fps > 30 ? 4.5 : 3.0) *
                       numbers.between(0.8, 1.3) * (premium ? 1.6 : 1.0);
    const std::string id = std::to_string(shape.itag) + (premium ? "-premium" : "");
    const std::string note =
        std::to_string(shape.height) + "p" + (shape.fps > 30 ? std::to_string(shape.fps) : "") +
        (std::string(shape.dynamic_range) == "SDR" ? "" : " HDR") + (premium ? " Premium" : "");
    Json format = {{"asr", nullptr},
                   {"filesize", static_cast<std::int64_t>(tbr * 1000.0 / 8.0 * DURATION)},
                   {"format_id", id},
                   {"format_note", note},
                   {"source_preference", -1},
                   {"fps", shape.fps},
                   {"audio_channels", nullptr},
                   {"height", shape.height},
                   {"quality", static_cast<int>(shape.height / 100)},
                   {"has_drm", false},
                   {"tbr", tbr},
                   {"url", media_url(numbers, shape.itag)},
                   {"width", width},
                   {"language", nullptr},
                   {"language_preference", -1},
                   {"preference", nullptr},
                   {"ext", shape.ext},
                   {"vcodec", shape.vcodec},
                   {"acodec", "none"},
                   {"dynamic_range", shape.dynamic_range},
                   {"container", std::string(shape.ext) + "_dash"},
                   {"downloader_options", {{"http_chunk_size", 10485760}}},
                   {"video_ext", shape.ext},
                   {"audio_ext", "none"},
                   {"vbr", tbr},
                   {"abr", 0},
                   {"resolution", resolution(width, shape.height)},
                   {"aspect_ratio", 1.78},
                   {"http_headers", http_headers()},
                   {"format", id + " - " + resolution(width, shape.height) + " (" + note + ")"}};
    // Some streams give only an estimate, some only the bit rate.
    if (numbers.next() % 4 == 0) {
        format.erase("filesize");
        format["filesize_approx"] = static_cast<std::int64_t>(tbr * 1000.0 / 8.0 * DURATION);
    }
    return format;
}

Json hls_video(Numbers& numbers, int height, int fps, const char* language, int serial) {
    const int width = width_for(height);
    const int itag = 91 + serial;
    const double tbr = static_cast<double>(height) * 3.4 * numbers.between(0.9, 1.1);
    const std::string id = std::to_string(itag) + "-" + language;
    const std::string url = manifest_url(numbers, itag);
    return {{"format_id", id},
            {"format_index", nullptr},
            {"url", url},
            {"manifest_url", url},
            {"tbr", tbr},
            {"ext", "mp4"},
            {"fps", fps},
            {"protocol", "m3u8_native"},
            {"preference", nullptr},
            {"quality", static_cast<int>(height / 100)},
            {"has_drm", false},
            {"width", width},
            {"height", height},
            {"vcodec", height >= 1440 ? "vp09.00.50.08" : "avc1.4d401f"},
            {"acodec", "mp4a.40.2"},
            {"dynamic_range", "SDR"},
            {"language", language},
            {"source_preference", -1},
            {"format_note", std::to_string(height) + "p, " + language},
            {"video_ext", "mp4"},
            {"audio_ext", "none"},
            {"resolution", resolution(width, height)},
            {"aspect_ratio", 1.78},
            {"filesize_approx", nullptr},
            {"http_headers", http_headers()},
            {"format", id + " - " + resolution(width, height)}};
}

Json formats(Numbers& numbers) {
    Json list = Json::array();
    for (int index = 0; index < 4; ++index)
        list.push_back(storyboard(numbers, index));
    for (std::size_t l = 0; l < AUDIO_LANGUAGES.size(); ++l) {
        for (const int itag : {139, 140, 249, 250, 251})
            list.push_back(audio_format(numbers, itag, AUDIO_LANGUAGES[l], false, l == 0));
        for (const int itag : {140, 251})
            list.push_back(audio_format(numbers, itag, AUDIO_LANGUAGES[l], true, l == 0));
    }
    int itag = 160;
    for (const int height : HEIGHTS) {
        for (const int fps : height >= 720 ? std::array{30, 60} : std::array{30, 30}) {
            if (height < 720 && fps == 30 && itag % 2 == 1)
                continue;
            list.push_back(
                dash_video(numbers, {itag++, height, fps, "avc1.640028", "mp4", "SDR"}, false));
            list.push_back(
                dash_video(numbers, {itag++, height, fps, "vp09.00.40.08", "webm", "SDR"}, false));
            list.push_back(
                dash_video(numbers, {itag++, height, fps, "av01.0.08M.08", "mp4", "SDR"}, false));
            if (height >= 720 && fps == 60) {
                list.push_back(dash_video(
                    numbers, {itag++, height, fps, "vp09.02.51.10.01.09.16.09.00", "webm", "HDR10"},
                    false));
                list.push_back(dash_video(
                    numbers,
                    {itag++, height, fps, "av01.0.12M.10.0.110.09.16.09.0", "mp4", "HDR10"},
                    false));
            }
        }
    }
    list.push_back(dash_video(numbers, {616, 1080, 30, "vp09.00.40.08", "webm", "SDR"}, true));
    list.push_back(dash_video(numbers, {617, 1080, 30, "avc1.640028", "mp4", "SDR"}, true));
    // The rest: HLS variants of every height in every dubbed language.
    for (int serial = 0; list.size() < INFO_DOCUMENT_FORMATS; ++serial) {
        const int height = HEIGHTS[static_cast<std::size_t>(serial) % HEIGHTS.size()];
        const auto language = AUDIO_LANGUAGES[static_cast<std::size_t>(serial) / HEIGHTS.size() %
                                              AUDIO_LANGUAGES.size()];
        list.push_back(hls_video(numbers, height, height >= 720 ? 60 : 30, language, serial));
    }
    return list;
}

Json thumbnails(Numbers& numbers) {
    static constexpr std::array<std::array<int, 2>, 9> SIZES{{{120, 90},
                                                              {168, 94},
                                                              {196, 110},
                                                              {246, 138},
                                                              {320, 180},
                                                              {336, 188},
                                                              {480, 360},
                                                              {640, 480},
                                                              {1280, 720}}};
    Json list = Json::array();
    int preference = -40;
    for (const char* name : {"default", "mqdefault", "hqdefault", "sddefault", "maxresdefault"}) {
        for (const char* kind : {"vi", "vi_webp"}) {
            for (const auto& size : SIZES) {
                Json entry = {
                    {"url", std::string("https://i.ytimg.com/") + kind + "/" + numbers.token(11) +
                                "/" + name + "." + (std::string(kind) == "vi" ? "jpg" : "webp") +
                                "?sqp=-oaymwE" + numbers.token(24) + "&rs=" + numbers.token(34)},
                    {"preference", preference++},
                    {"id", std::to_string(preference + 40)}};
                if (numbers.next() % 3 != 0) {
                    entry["height"] = size[1];
                    entry["width"] = size[0];
                    entry["resolution"] = resolution(size[0], size[1]);
                }
                list.push_back(entry);
            }
        }
    }
    return list;
}

Json subtitle_tracks(Numbers& numbers, const std::string& language, const std::string& name,
                     bool automatic) {
    Json tracks = Json::array();
    for (const char* ext : {"json3", "srv1", "srv2", "srv3", "ttml", "vtt"}) {
        tracks.push_back(
            {{"ext", ext},
             {"url", "https://www.youtube.com/api/timedtext?v=" + numbers.token(11) +
                         "&ei=" + numbers.token(22) +
                         "&caps=asr&opi=112496729&xoaf=5&hl=en&ip=0."
                         "0.0.0&ipbits=0&expire=1704200000&sparams=ip%2Cipbits%2Cexpire%2Cv%2Cei%"
                         "2Ccaps%2Copi%2Cxoaf&signature=" +
                         numbers.token(80) + "." + numbers.token(40) +
                         "&pot=" + numbers.token(380) +
                         "&potc=1&c=WEB&cver=2.20240101.00.00&key=yt8&kind=asr&lang=" + language +
                         (automatic ? "&tlang=" + language : "") + "&fmt=" + ext},
             {"name", name}});
    }
    return tracks;
}

Json automatic_captions(Numbers& numbers) {
    Json captions = Json::object();
    for (int i = 0; i < 157; ++i) {
        const std::string code = std::string(1, static_cast<char>('a' + i / 26)) +
                                 std::string(1, static_cast<char>('a' + i % 26)) +
                                 (i >= 130 ? "-Hant" : "");
        captions[code] = subtitle_tracks(numbers, code, "Language " + std::to_string(i), true);
    }
    return captions;
}

Json subtitles(Numbers& numbers) {
    Json list = Json::object();
    for (const char* language : AUDIO_LANGUAGES)
        list[language] =
            subtitle_tracks(numbers, language, std::string(language) + " (manual)", false);
    return list;
}

std::string description() {
    std::string text = "\u65e5\u672c\u8a9e\u306e\u8aac\u660e. ";
    for (int i = 0; i < 60; ++i)
        text += "Chapter " + std::to_string(i) +
                ": a long stretch of the stream, with links https://example.com/" +
                std::to_string(i) + " and more words for the reader.\n";
    return text;
}

Json chapters() {
    Json list = Json::array();
    for (int i = 0; i < 40; ++i)
        list.push_back({{"start_time", i * DURATION / 40.0},
                        {"title", "Part " + std::to_string(i + 1)},
                        {"end_time", (i + 1) * DURATION / 40.0}});
    return list;
}

Json heatmap(Numbers& numbers) {
    Json list = Json::array();
    for (int i = 0; i < 100; ++i)
        list.push_back({{"start_time", i * DURATION / 100.0},
                        {"end_time", (i + 1) * DURATION / 100.0},
                        {"value", numbers.between(0.0, 1.0)}});
    return list;
}

} // namespace

std::string make_info_document() {
    Numbers numbers;
    Json document = Json::object();
    document["id"] = "dQw4w9WgXcQ";
    document["title"] =
        "A three-hour stream \u2014 \u65e5\u672c\u8a9e\u306e\u30bf\u30a4\u30c8\u30eb";
    document["formats"] = formats(numbers);
    document["thumbnails"] = thumbnails(numbers);
    document["thumbnail"] = document["thumbnails"].back()["url"];
    document["description"] = description();
    document["uploader"] = "Large Channel";
    document["uploader_id"] = "@largechannel";
    document["uploader_url"] = "https://www.youtube.com/@largechannel";
    document["channel_id"] = "UC" + numbers.token(22);
    document["channel_url"] =
        "https://www.youtube.com/channel/" + document["channel_id"].get<std::string>();
    document["duration"] = DURATION;
    document["view_count"] = 123456789;
    document["average_rating"] = nullptr;
    document["age_limit"] = 0;
    document["webpage_url"] = "https://www.youtube.com/watch?v=dQw4w9WgXcQ";
    document["categories"] = {"Gaming"};
    Json tags = Json::array();
    for (int i = 0; i < 30; ++i)
        tags.push_back("tag number " + std::to_string(i));
    document["tags"] = tags;
    document["playable_in_embed"] = true;
    document["live_status"] = "was_live";
    document["release_timestamp"] = 1704000000;
    document["automatic_captions"] = automatic_captions(numbers);
    document["subtitles"] = subtitles(numbers);
    document["comment_count"] = 4321;
    document["chapters"] = chapters();
    document["heatmap"] = heatmap(numbers);
    document["like_count"] = 654321;
    document["channel"] = "Large Channel";
    document["channel_follower_count"] = 9876543;
    document["upload_date"] = "20240101";
    document["availability"] = "public";
    document["original_url"] = document["webpage_url"];
    document["webpage_url_basename"] = "watch";
    document["webpage_url_domain"] = "youtube.com";
    document["extractor"] = "youtube";
    document["extractor_key"] = "Youtube";
    document["display_id"] = document["id"];
    document["fulltitle"] = document["title"];
    document["duration_string"] = "3:00:42";
    document["is_live"] = false;
    document["was_live"] = true;
    document["format"] = "337 - 3840x2160 (2160p60 HDR)+251-en - audio only (en original)";
    document["format_id"] = "337+251-en";
    document["ext"] = "webm";
    document["epoch"] = 1704180000;
    document["_type"] = "video";
    document["_version"] = {{"version", "2023.03.04"}, {"repository", "yt-dlp/yt-dlp"}};
    return document.dump(-1, ' ', true);
}
