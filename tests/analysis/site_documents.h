#pragma once

// Documents in the shape the engine prints for pages of three kinds of site, each with the
// members a format carries there (addresses shortened): a video page of a large video site
// with its many audio-only streams, a music track and a podcast episode. The engine lists
// each page's formats worst first.

// A video page: storyboards, video-only streams in two codecs, one stream with both, and
// audio-only streams in AAC and Opus, two of them equal in bit rate.
inline constexpr const char* VIDEO_PAGE = R"json({
  "id": "vPage01", "title": "Band - Song (Official Video)",
                            "uploader" : "Band",
                            "duration" : 240,
                            "extractor_key" : "Youtube",
                            "ext" : "mp4",
                            "formats" : [
                                {
                                    "format_id" : "sb0",
                                    "format_note" : "storyboard",
                                    "ext" : "mhtml",
                                    "protocol" : "mhtml",
                                    "vcodec" : "none",
                                    "acodec" : "none",
                                    "width" : 48,
                                    "height" : 27,
                                    "fps" : 0.5,
                                    "url" : "https://i.example/sb/0.jpg",
                                    "audio_ext" : "none",
                                    "video_ext" : "none",
                                    "resolution" : "48x27"
                                },
                                {
                                    "format_id" : "139",
                                    "format_note" : "low",
                                    "ext" : "m4a",
                                    "protocol" : "https",
                                    "acodec" : "mp4a.40.5",
                                    "vcodec" : "none",
                                    "asr" : 22050,
                                    "audio_channels" : 2,
                                    "filesize" : 1463826,
                                    "tbr" : 48.78,
                                    "abr" : 48.78,
                                    "vbr" : 0,
                                    "container" : "m4a_dash",
                                    "url" : "https://rr.example/videoplayback?itag=139",
                                    "audio_ext" : "m4a",
                                    "video_ext" : "none",
                                    "resolution" : "audio only"
                                },
                                {
                                    "format_id" : "249",
                                    "format_note" : "low",
                                    "ext" : "webm",
                                    "protocol" : "https",
                                    "acodec" : "opus",
                                    "vcodec" : "none",
                                    "asr" : 48000,
                                    "audio_channels" : 2,
                                    "filesize_approx" : 1569000,
                                    "tbr" : 52.3,
                                    "abr" : 52.3,
                                    "vbr" : 0,
                                    "container" : "webm_dash",
                                    "url" : "https://rr.example/videoplayback?itag=249",
                                    "audio_ext" : "webm",
                                    "video_ext" : "none",
                                    "resolution" : "audio only"
                                },
                                {
                                    "format_id" : "250",
                                    "format_note" : "low",
                                    "ext" : "webm",
                                    "protocol" : "https",
                                    "acodec" : "opus",
                                    "vcodec" : "none",
                                    "asr" : 48000,
                                    "audio_channels" : 2,
                                    "filesize" : null,
                                    "tbr" : 68.9,
                                    "abr" : 68.9,
                                    "vbr" : 0,
                                    "container" : "webm_dash",
                                    "url" : "https://rr.example/videoplayback?itag=250",
                                    "audio_ext" : "webm",
                                    "video_ext" : "none",
                                    "resolution" : "audio only"
                                },
                                {
                                    "format_id" : "140",
                                    "format_note" : "medium",
                                    "ext" : "m4a",
                                    "protocol" : "https",
                                    "acodec" : "mp4a.40.2",
                                    "vcodec" : "none",
                                    "asr" : 44100,
                                    "audio_channels" : 2,
                                    "filesize" : 3885312,
                                    "tbr" : 129.5,
                                    "abr" : 129.5,
                                    "vbr" : 0,
                                    "container" : "m4a_dash",
                                    "url" : "https://rr.example/videoplayback?itag=140",
                                    "audio_ext" : "m4a",
                                    "video_ext" : "none",
                                    "resolution" : "audio only"
                                },
                                {
                                    "format_id" : "140-drc",
                                    "format_note" : "medium, DRC",
                                    "ext" : "m4a",
                                    "protocol" : "https",
                                    "acodec" : "mp4a.40.2",
                                    "vcodec" : "none",
                                    "asr" : 44100,
                                    "audio_channels" : 2,
                                    "filesize" : 3885400,
                                    "tbr" : 129.5,
                                    "abr" : 129.5,
                                    "vbr" : 0,
                                    "container" : "m4a_dash",
                                    "url" : "https://rr.example/videoplayback?itag=140&drc=1",
                                    "audio_ext" : "m4a",
                                    "video_ext" : "none",
                                    "resolution" : "audio only"
                                },
                                {
                                    "format_id" : "251",
                                    "format_note" : "medium",
                                    "ext" : "webm",
                                    "protocol" : "https",
                                    "acodec" : "opus",
                                    "vcodec" : "none",
                                    "asr" : 48000,
                                    "audio_channels" : 2,
                                    "filesize" : 4056000,
                                    "tbr" : 135.2,
                                    "abr" : 135.2,
                                    "vbr" : 0,
                                    "container" : "webm_dash",
                                    "url" : "https://rr.example/videoplayback?itag=251",
                                    "audio_ext" : "webm",
                                    "video_ext" : "none",
                                    "resolution" : "audio only"
                                },
                                {
                                    "format_id" : "160",
                                    "format_note" : "144p",
                                    "ext" : "mp4",
                                    "protocol" : "https",
                                    "vcodec" : "avc1.4d400c",
                                    "acodec" : "none",
                                    "width" : 256,
                                    "height" : 144,
                                    "fps" : 25,
                                    "dynamic_range" : "SDR",
                                    "filesize" : 1700000,
                                    "tbr" : 56.7,
                                    "vbr" : 56.7,
                                    "abr" : 0,
                                    "url" : "https://rr.example/videoplayback?itag=160",
                                    "audio_ext" : "none",
                                    "video_ext" : "mp4",
                                    "resolution" : "256x144"
                                },
                                {
                                    "format_id" : "18",
                                    "format_note" : "360p",
                                    "ext" : "mp4",
                                    "protocol" : "https",
                                    "vcodec" : "avc1.42001E",
                                    "acodec" : "mp4a.40.2",
                                    "width" : 640,
                                    "height" : 360,
                                    "fps" : 25,
                                    "dynamic_range" : "SDR",
                                    "filesize_approx" : 14460000,
                                    "tbr" : 482,
                                    "url" : "https://rr.example/videoplayback?itag=18",
                                    "audio_ext" : "none",
                                    "video_ext" : "mp4",
                                    "resolution" : "640x360"
                                },
                                {
                                    "format_id" : "247",
                                    "format_note" : "720p",
                                    "ext" : "webm",
                                    "protocol" : "https",
                                    "vcodec" : "vp9",
                                    "acodec" : "none",
                                    "width" : 1280,
                                    "height" : 720,
                                    "fps" : 25,
                                    "dynamic_range" : "SDR",
                                    "filesize" : 30000000,
                                    "tbr" : 1000,
                                    "vbr" : 1000,
                                    "abr" : 0,
                                    "url" : "https://rr.example/videoplayback?itag=247",
                                    "audio_ext" : "none",
                                    "video_ext" : "webm",
                                    "resolution" : "1280x720"
                                }
                            ]
})json";

// A music track as Debian's 2023 engine prints it: audio streams without a codec name, with a
// bit rate but no size.
inline constexpr const char* MUSIC_TRACK_2023 = R"json({
  "id": "1234567890", "title": "Night Drive", "uploader": "Some Artist", "duration": 183.4,
  "extractor_key": "Soundcloud", "ext": "mp3",
  "formats": [
    {"url": "https://hls-opus.example/playlist/abc.64.opus/playlist.m3u8", "ext": "opus",
     "abr": 64, "format_id": "hls_opus_64", "protocol": "m3u8_native", "vcodec": "none",
     "resolution": "audio only"},
    {"url": "https://hls.example/playlist/abc.128.mp3/playlist.m3u8", "ext": "mp3",
     "abr": 128, "format_id": "hls_mp3_128", "protocol": "m3u8_native", "vcodec": "none",
     "resolution": "audio only"},
    {"url": "https://media.example/abc.128.mp3", "ext": "mp3", "abr": 128,
     "format_id": "http_mp3_128", "protocol": "http", "vcodec": "none",
     "resolution": "audio only"}
  ]
})json";

// The same kind of track as today's engine prints it: codec names, total bit rates and
// approximate sizes filled in, and the uploader's original file, whose only figure is its size.
inline constexpr const char* MUSIC_TRACK = R"json({
  "id": "1234567890", "title": "Night Drive", "uploader": "Some Artist", "duration": 183.4,
  "extractor_key": "Soundcloud", "ext": "wav",
  "formats": [
    {"format_id": "hls_opus_0_0", "url": "https://hls-opus.example/abc.64.opus/playlist.m3u8",
     "ext": "opus", "acodec": "opus", "vcodec": "none", "abr": 64, "vbr": 0, "tbr": 64,
     "protocol": "m3u8_native", "quality": -1, "filesize_approx": 1467200,
     "audio_ext": "opus", "video_ext": "none", "resolution": "audio only"},
    {"format_id": "hls_mp3_0_1", "url": "https://hls.example/abc.128.mp3/playlist.m3u8",
     "ext": "mp3", "acodec": "mp3", "vcodec": "none", "abr": 128, "vbr": 0, "tbr": 128,
     "protocol": "m3u8_native", "quality": -1, "filesize_approx": 2934400,
     "audio_ext": "mp3", "video_ext": "none", "resolution": "audio only"},
    {"format_id": "http_mp3_0_1", "url": "https://media.example/abc.128.mp3", "ext": "mp3",
     "acodec": "mp3", "vcodec": "none", "abr": 128, "vbr": 0, "tbr": 128, "protocol": "http",
     "quality": -1, "filesize_approx": 2934400, "audio_ext": "mp3", "video_ext": "none",
     "resolution": "audio only"},
    {"format_id": "hls_aac_160k", "url": "https://hls-aac.example/abc/playlist.m3u8",
     "ext": "m4a", "acodec": "mp4a.40.2", "vcodec": "none", "abr": 160, "vbr": 0, "tbr": 160,
     "container": "m4a_dash", "protocol": "m3u8_native", "quality": 0,
     "filesize_approx": 3668000, "audio_ext": "m4a", "video_ext": "none",
     "resolution": "audio only"},
    {"format_id": "download", "url": "https://original.example/abc.wav", "ext": "wav",
     "filesize": 32356812, "quality": 10, "format_note": "Original", "vcodec": "none",
     "vbr": 0, "abr": null, "tbr": null, "protocol": "https", "audio_ext": "wav",
     "video_ext": "none", "resolution": "audio only"}
  ]
})json";

// A podcast episode as today's engine prints it: the site gives only the MP3's address, so no
// format names a video codec and the engine names the audio codec after the file's extension.
inline constexpr const char* PODCAST_EPISODE = R"json({
  "id": "6385796", "title": "The Podcast - Developing a Growth Mindset", "duration": 834.0,
  "thumbnail": "https://assets.example/item/6385796.jpg", "extractor_key": "Libsyn",
  "ext": "mp3",
  "formats": [
    {"url": "https://traffic.example/secure/show/episode.mp3?dest-id=1", "format_id": "libsyn",
     "ext": "mp3", "acodec": "mp3", "protocol": "https", "vbr": null, "abr": null,
     "tbr": null, "filesize_approx": null, "audio_ext": "none", "video_ext": "mp3",
     "resolution": null},
    {"url": "https://traffic.example/show/episode.mp3", "format_id": "main", "ext": "mp3",
     "acodec": "mp3", "protocol": "https", "vbr": null, "abr": null, "tbr": null,
     "filesize_approx": null, "audio_ext": "none", "video_ext": "mp3", "resolution": null}
  ]
})json";
