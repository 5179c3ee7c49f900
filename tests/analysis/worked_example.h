#pragma once

// A document in the engine's shape with the kinds of stream a large site
// serves: audio only, storyboards, merged and video-only streams of one height
// in several codecs, near-equal frame rates, HDR, and a stream without height.
inline constexpr const char* WORKED_EXAMPLE = R"({
  "duration": 212.5,
  "formats": [
    {"format_id": "sb0", "vcodec": "none", "acodec": "none", "height": 45, "width": 80,
     "ext": "mhtml"},
    {"format_id": "139", "vcodec": "none", "acodec": "mp4a.40.5", "ext": "m4a",
     "filesize": 1288000, "tbr": 48.8},
    {"format_id": "251", "vcodec": "none", "acodec": "opus", "ext": "webm", "tbr": 130.3},
    {"format_id": "160", "vcodec": "avc1.4d400c", "acodec": "none", "height": 144,
     "width": 256, "fps": 30, "ext": "mp4", "filesize": 1500000, "tbr": 70},
    {"format_id": "278", "vcodec": "vp9", "acodec": "none", "height": 144, "width": 256,
     "fps": 30, "ext": "webm", "filesize": 1300000, "tbr": 60},
    {"format_id": "18", "vcodec": "avc1.42001E", "acodec": "mp4a.40.2", "height": 360,
     "width": 640, "fps": 30, "ext": "mp4", "tbr": 500},
    {"format_id": "137", "vcodec": "avc1.640028", "acodec": "none", "height": 1080,
     "width": 1920, "fps": 29.97, "ext": "mp4", "filesize": 50000000, "tbr": 2000},
    {"format_id": "270", "vcodec": "avc1.640028", "acodec": "none", "height": 1080,
     "width": 1920, "fps": 30, "ext": "mp4", "tbr": 2500},
    {"format_id": "248", "vcodec": "vp9", "acodec": "none", "height": 1080, "width": 1920,
     "fps": 30, "ext": "webm", "filesize": 40000000, "tbr": 1800},
    {"format_id": "399", "vcodec": "av01.0.08M.08", "acodec": "none", "height": 1080,
     "width": 1920, "fps": 30, "ext": "mp4", "filesize": 30000000, "tbr": 1500},
    {"format_id": "337", "vcodec": "vp09.02.51.10.01.09.16.09.00", "acodec": "none",
     "height": 2160, "width": 3840, "fps": 60, "ext": "webm", "dynamic_range": "HDR10",
     "filesize": 900000000, "tbr": 30000},
    {"format_id": "315", "vcodec": "vp9", "acodec": "none", "height": 2160, "width": 3840,
     "fps": 60, "ext": "webm", "dynamic_range": "SDR", "filesize": 700000000, "tbr": 25000},
    {"format_id": "hls-1", "vcodec": "avc1.4d401f", "acodec": "none", "ext": "mp4",
     "tbr": 900}
  ]
})";
