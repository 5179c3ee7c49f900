"""yt-dlp extractor for the test bench's media server (tests/testbench/media_server.py).

The engine loads it when tests/testbench is on PYTHONPATH. It answers for
http://127.0.0.1:<port>/watch/<id> and takes the server's address from the URL itself.

Format ids (modelled on the engine's usual numeric ids; all video-only formats are SDR, 25 fps):
  160  H.264 (avc1) video only, 256x144, mp4,  exact filesize
  133  H.264 (avc1) video only, 426x240, mp4,  tbr only (no size)
  278  VP9 video only,          256x144, webm, tbr only (no size)
  242  VP9 video only,          426x240, webm, exact filesize
  140  AAC (mp4a.40.2) audio only, 44.1 kHz stereo, m4a, exact filesize and abr
The engine's default choice, bestvideo*+bestaudio/best, is 242+140.

Pages with sound alone (no video format at all):
  audio  a music page: 140 as above, and "main", an MP3 given as a podcast site gives it,
         with nothing but its address (no codecs, no bit rate, no size)
  opus   251, Opus audio only, 48 kHz stereo, webm, exact filesize and abr

Ids:
  ok (and any id not listed)  a full video information document
  slow                        as ok, but the media trickles in over several tens of seconds
  bot, private, unavailable   fail with the engine's text for those cases
  thumbfail                   thumbnail answers 404
  notimage                    thumbnail is not an image
  playlistthumb               thumbnail is a playlist whose segment is a local red picture
  passwdthumb                 thumbnail is a playlist whose segment is file:///etc/passwd
  endlessthumb                thumbnail is a JPEG header followed by filler without end
  bombthumb                   thumbnail is a PNG of 30000x30000 pixels, small on the wire
  nothumb                     no thumbnail at all
  nojs                        as ok, with the warning the engine prints when it finds no
                              JavaScript runtime for a site that needs one
  plain                       as ok, with a title that every file-name rule keeps as it is; the
                              media server's SponsorBlock service has a sponsor segment for it
                              (SponsorBlock asks for the bench's videos as the largest site's,
                              at the address a test gives with --sponsorblock-api)
  marks                       as ok, with a title holding every character Windows refuses in
                              file names, a time of day and a trailing question mark
  audio, opus                 pages with sound alone (above), titles that file-name rules keep
  subs                        as plain, with the creator's subtitles in English and Japanese and
                              generated ones in French (WebVTT, /subtitles/<lang>.vtt)
  subfail                     as subs, but the English subtitles' address answers 404, and
                              German ones are offered whose file is a JPEG, which no
                              conversion takes
  hls                         one format, "hls": H.264 video only as HLS in a hundred pieces
                              (the server's /hls/index.m3u8), titled as plain
  cutemoji                    as ok, with a title and a description cut inside an emoji (a
                              lone UTF-16 surrogate, printed as its JSON escape), a filesize of
                              2^70 for 160, and a duration of 1e300 seconds
  deepdoc                     as ok, with a member of lists nested 300 deep, beyond what the
                              app's readers take
  item<k>                     as ok, titled "List clip <k> 日本語", which file-name rules keep
  slowitem<k>                 as item<k>, with the media of slow
  goneitem<k>                 fails as unavailable does
  subitem<k>                  as item<k>, with the subtitles of subs
  longcjk                     as subs, titled with 2,000 Japanese characters (6,000 bytes), far
                              beyond the 255 bytes a file name may take
  longascii                   as subs, titled with 5,000 ASCII characters
  longmarks                   as subs, titled with 1,000 colons among 5,000 characters, each of
                              which the engine's file-name rules make three bytes long
  longitem<k>                 as subitem<k>, titled "List clip <k> " and the title of longcjk
  long                        the longer clip (the server's LONG_DURATION_SECONDS, a key frame
                              every two seconds) as 133, H.264 video only, 426x240, and 140,
                              AAC audio only; titled "Long clip 日本語"
  chapters                    as long, titled "Chapter clip 日本語", with the chapters of
                              CHAPTERS: titles in Japanese and with characters that file-name
                              rules change, each starting on a key frame

Lists, answered by TavrinTestbenchPlaylistIE from the page alone, without opening a video, as
the engine's flat listing does for a site's playlist:
  http://127.0.0.1:<port>/playlist/list-<n>[-fail<k>...][-slow<k>...][-subs<k>...][-long<k>...]
      n entries item1 to item<n>, each with its title and duration; the entries named by
      "-fail<k>" are goneitem<k> (listed, failing when opened), those named by "-slow<k>"
      slowitem<k>, those named by "-subs<k>" subitem<k>, those named by "-long<k>" longitem<k>
  http://127.0.0.1:<port>/watch/<id>?list=<list>
      a video that also names a list: the list, or the video alone under --no-playlist
"""

import re

from yt_dlp.extractor.common import InfoExtractor
from yt_dlp.postprocessor.sponsorblock import SponsorBlockPP
from yt_dlp.utils import ExtractorError

TITLE = 'Test: "clip" <1/2> 日本語?'
PLAIN_TITLE = "Plain clip 日本語"
MARKS_TITLE = 'Part 1: <A|B> "live" at 12:30 \\ C/D * why?'
UPLOADER = "Tavrin Tester"
CHANNEL = "Tavrin Test Channel"
AUDIO_TITLE = "Plain song 日本語"
OPUS_TITLE = "Plain opus song 日本語"
# A site's text cut in the middle of an emoji: the first half of a surrogate pair alone.
CUT_EMOJI_TITLE = "Cut clip \ud83d"
CUT_EMOJI_DESCRIPTION = "A description cut inside an emoji \ud83d"
# Valid JSON numbers beyond what a size (64 bits) or a duration can be.
HUGE_FILESIZE = 2**70
HUGE_DURATION = 1e300
# Deeper than the app reads, and within what the engine's own recursion copes with.
DEEP_NESTING = 300
LONG_TITLES = {"longcjk": "日本語の長い題名" * 250,
               "longascii": ("Long ASCII title " * 300)[:5000],
               "longmarks": "Part:" * 1000}
LONG_TITLE = "Long clip 日本語"
CHAPTER_TITLE = "Chapter clip 日本語"
# (start, end, title) of the chapters page's chapters, in seconds.
CHAPTERS = ((0, 4, "Opening"), (4, 6, "本編: 日本語"), (6, 10, "Q/A と まとめ?"))
LONG_PAGES = ("long", "chapters")
# format id, served file
LONG_VIDEO_FORMAT = ("133", "h264-long-240.mp4")
LONG_AUDIO_FORMAT = ("140", "aac-long.m4a")
TITLES = {"plain": PLAIN_TITLE, "cutemoji": CUT_EMOJI_TITLE, "hls": PLAIN_TITLE,
          "marks": MARKS_TITLE, "audio": AUDIO_TITLE, "opus": OPUS_TITLE, "subs": PLAIN_TITLE,
          "subfail": PLAIN_TITLE, "long": LONG_TITLE, "chapters": CHAPTER_TITLE, **LONG_TITLES}
# The creator's subtitles and the generated ones of the pages that have them.
CREATOR_SUBTITLES = ("en", "ja")
AUTOMATIC_SUBTITLES = ("fr",)
LIST_ITEM = re.compile(r"(?P<kind>slow|gone|sub|long)?item(?P<number>\d+)")
LIST_ITEM_TITLE = "List clip {} 日本語"
LONG_LIST_ITEM_TITLE = "List clip {} " + LONG_TITLES["longcjk"]
LIST_TITLE = "Test list of {} 日本語"
LIST_ID = re.compile(r"list-(?P<count>\d+)(?P<options>(?:-(?:fail|slow|subs|long)\d+)*)")
# The duration the lists give for each entry: that of every generated clip.
LIST_ITEM_DURATION = 4

# The bot text keeps the typographic apostrophe the real site sends.
FAILURES = {
    "bot": "Sign in to confirm you\u2019re not a bot. This helps protect our community.",
    "private": "Private video. Sign in if you've been granted access to this video",
    "unavailable": "Video unavailable",
}

# The engine's own warning, as its extractor for the largest video site prints it.
NO_JAVASCRIPT_RUNTIME = (
    "No supported JavaScript runtime could be found. Only deno is enabled by default; to use "
    "another runtime add  --js-runtimes RUNTIME[:PATH]  to your command/config. YouTube "
    "extraction without a JS runtime has been deprecated, and some formats may be missing."
)

THUMBNAIL_PATHS = {
    "thumbfail": "/status/404",
    "notimage": "/not-an-image.jpg",
    "playlistthumb": "/playlist.jpg",
    "passwdthumb": "/passwd-playlist.jpg",
    "endlessthumb": "/endless.jpg",
    "bombthumb": "/bomb.png",
}

# format id, served file, whether the document gives the exact size (else only the bit rate)
VIDEO_FORMATS = (
    ("160", "h264-144.mp4", True),
    ("133", "h264-240.mp4", False),
    ("278", "vp9-144.webm", False),
    ("242", "vp9-240.webm", True),
)
AUDIO_FORMAT = ("140", "aac.m4a")
VIDEO_SIZES_144 = (256, 144)
OPUS_FORMAT = ("251", "opus.webm")
PODCAST_FORMAT = ("main", "podcast.mp3")


def list_item_title(kind, number):
    return (LONG_LIST_ITEM_TITLE if kind == "long" else LIST_ITEM_TITLE).format(number)


def kilobits_per_second(entry):
    return round(entry["size"] * 8 / entry["duration"] / 1000, 3)


class TavrinTestbenchIE(InfoExtractor):
    IE_NAME = "TavrinTestbench"
    IE_DESC = "Tavrin test bench media server"
    # A video that also names a list is the list extractor's.
    _VALID_URL = r"https?://(?P<host>127\.0\.0\.1:\d+)/watch/(?P<id>[^/?#&]+)(?![^#]*[?&]list=)"
    _TESTS = []

    @staticmethod
    def _video_formats(files, manifest, media_base):
        formats = []
        for format_id, name, with_size in VIDEO_FORMATS:
            entry = files[name]
            video = {
                "format_id": format_id,
                "url": f"{media_base}/{name}",
                "ext": name.rsplit(".", 1)[1],
                "width": entry["width"],
                "height": entry["height"],
                "fps": manifest["fps"],
                "vcodec": entry["codec"],
                "acodec": "none",
                "dynamic_range": "SDR",
                "format_note": f"{entry['height']}p",
            }
            if with_size:
                video["filesize"] = entry["size"]
            else:
                video["tbr"] = kilobits_per_second(entry)
            formats.append(video)
        return formats

    @staticmethod
    def _audio_format(files, media_base, format_id, name, ext):
        entry = files[name]
        return {
            "format_id": format_id,
            "url": f"{media_base}/{name}",
            "ext": ext,
            "vcodec": "none",
            "acodec": entry["codec"],
            "asr": entry["sample_rate"],
            "audio_channels": entry["channels"],
            "abr": kilobits_per_second(entry),
            "filesize": entry["size"],
            "format_note": "medium",
        }

    def _real_extract(self, url):
        host, video_id = self._match_valid_url(url).group("host", "id")
        item = LIST_ITEM.fullmatch(video_id)
        if item and item.group("kind") == "gone":
            raise ExtractorError(FAILURES["unavailable"], expected=True)
        if video_id in FAILURES:
            raise ExtractorError(FAILURES[video_id], expected=True)

        if video_id == "nojs":
            self.report_warning(NO_JAVASCRIPT_RUNTIME)
        base = f"http://{host}"
        manifest = self._download_json(
            f"{base}/manifest.json", video_id, note="Downloading test bench manifest")
        files = {entry["name"]: entry for entry in manifest["files"]}
        slow = video_id == "slow" or (item and item.group("kind") == "slow")
        media_base = f"{base}/slow/media" if slow else f"{base}/media"

        formats = []
        duration_file = VIDEO_FORMATS[0][1]
        if video_id in LONG_PAGES:
            format_id, duration_file = LONG_VIDEO_FORMAT
            entry = files[duration_file]
            formats.append({"format_id": format_id, "url": f"{media_base}/{duration_file}",
                            "ext": "mp4", "width": entry["width"], "height": entry["height"],
                            "fps": manifest["fps"], "vcodec": entry["codec"], "acodec": "none",
                            "dynamic_range": "SDR", "tbr": kilobits_per_second(entry),
                            "format_note": f"{entry['height']}p"})
            formats.append(self._audio_format(files, media_base, *LONG_AUDIO_FORMAT, "m4a"))
        elif video_id == "hls":
            formats.append({"format_id": "hls", "url": f"{base}/hls/index.m3u8", "ext": "mp4",
                            "protocol": "m3u8_native", "vcodec": files["h264-144.mp4"]["codec"],
                            "acodec": "none", "width": VIDEO_SIZES_144[0],
                            "height": VIDEO_SIZES_144[1], "fps": manifest["fps"]})
        elif video_id == "opus":
            formats.append(self._audio_format(files, media_base, *OPUS_FORMAT, "webm"))
        elif video_id == "audio":
            formats.append(self._audio_format(files, media_base, *AUDIO_FORMAT, "m4a"))
            format_id, name = PODCAST_FORMAT
            formats.append({"format_id": format_id, "url": f"{media_base}/{name}"})
        else:
            formats += self._video_formats(files, manifest, media_base)
            formats.append(self._audio_format(files, media_base, *AUDIO_FORMAT, "m4a"))

        info = {
            "id": video_id,
            "title": list_item_title(item.group("kind"), item.group("number")) if item
            else TITLES.get(video_id, TITLE),
            "description": CUT_EMOJI_DESCRIPTION if video_id == "cutemoji"
            else "A generated clip served by the Tavrin test bench.",
            "uploader": UPLOADER,
            "uploader_id": "tavrin-tester",
            "channel": CHANNEL,
            "channel_id": "tavrin-test-channel",
            "upload_date": "20240102",
            "duration": int(round(files[duration_file]["duration"])),
            "view_count": 1234,
            "age_limit": 0,
            "live_status": "not_live",
            "webpage_url": url,
            "formats": formats,
        }
        # A page that names no uploader, whose field a file name template then lacks.
        if video_id == "anonymous":
            del info["uploader"]
        if video_id == "chapters":
            info["chapters"] = [{"start_time": start, "end_time": end, "title": title}
                                for start, end, title in CHAPTERS]
        if video_id == "cutemoji":
            info["duration"] = HUGE_DURATION
            formats[0]["filesize"] = HUGE_FILESIZE
        if video_id == "deepdoc":
            nested = []
            for _ in range(DEEP_NESTING - 1):
                nested = [nested]
            info["tavrin_nested"] = nested
        if video_id in ("subs", "subfail", *LONG_TITLES) or (
                item and item.group("kind") in ("sub", "long")):
            failing = {"en": "/status/404", "de": "/thumb.jpg"} if video_id == "subfail" else {}

            def tracks(languages):
                return {lang: [{"ext": "vtt",
                                "url": base + failing.get(lang, f"/subtitles/{lang}.vtt")}]
                        for lang in languages}
            info["subtitles"] = tracks(CREATOR_SUBTITLES + tuple(failing.keys() - {"en"}))
            info["automatic_captions"] = tracks(AUTOMATIC_SUBTITLES)
        if video_id != "nothumb":
            thumbnail = f"{base}{THUMBNAIL_PATHS.get(video_id, '/thumb.jpg')}"
            width, height = files["thumb.jpg"]["width"], files["thumb.jpg"]["height"]
            info["thumbnail"] = thumbnail
            info["thumbnails"] = [{"id": "0", "url": thumbnail, "width": width, "height": height}]
        return info


class TavrinTestbenchPlaylistIE(InfoExtractor):
    IE_NAME = "TavrinTestbenchPlaylist"
    IE_DESC = "Tavrin test bench lists"
    _VALID_URL = (r"https?://(?P<host>127\.0\.0\.1:\d+)/(?:playlist/(?P<list>[^/?#&]+)"
                  r"|watch/(?P<id>[^/?#&]+)\?(?:[^#]*&)?list=(?P<named>[^&#]+))")
    _TESTS = []

    def _real_extract(self, url):
        host, list_id, video_id, named = self._match_valid_url(url).group(
            "host", "list", "id", "named")
        base = f"http://{host}"
        list_id = list_id or named
        if not self._yes_playlist(list_id, video_id):
            return self.url_result(f"{base}/watch/{video_id}", TavrinTestbenchIE, video_id)
        parts = LIST_ID.fullmatch(list_id)
        if not parts:
            raise ExtractorError(f"no such test list: {list_id}", expected=True)
        # The page is fetched as a site's list page would be; the entries are made here.
        self._download_webpage(f"{base}/playlist/{list_id}", list_id,
                               note="Downloading test bench list page")
        kinds = {int(option[4:]): option[:4].replace("fail", "gone").replace("subs", "sub")
                 for option in parts.group("options").split("-")[1:]}
        count = int(parts.group("count"))
        entries = []
        for number in range(1, count + 1):
            entry_id = f"{kinds.get(number, '')}item{number}"
            entries.append(self.url_result(
                f"{base}/watch/{entry_id}", TavrinTestbenchIE, entry_id,
                list_item_title(kinds.get(number), number), duration=LIST_ITEM_DURATION))
        thumbnail = f"{base}/thumb.jpg"
        return self.playlist_result(
            entries, list_id, LIST_TITLE.format(count), uploader=UPLOADER,
            channel=CHANNEL, thumbnails=[{"id": "0", "url": thumbnail}], webpage_url=url)


# SponsorBlock knows one site's videos alone: the bench's videos are asked for as that site's, of
# the service that a test names with --sponsorblock-api (the media server's /sponsorblock).
SponsorBlockPP.EXTRACTORS[TavrinTestbenchIE.ie_key()] = "YouTube"
