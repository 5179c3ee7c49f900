"""Serves generated media on 127.0.0.1 for tests that drive the real engine.

Prints one line "PORT <n>" on stdout when ready, then serves until killed or until its
standard input reaches end of file, so that a test that dies never leaves it behind (to run
it by hand, keep stdin open: a terminal does).

Paths:
  /media/<name>        a generated file, with Range support (the clips of DURATION_SECONDS,
                       and a longer one of LONG_DURATION_SECONDS, its video and its sound
                       apart: h264-long-240.mp4 and aac-long.m4a)
  /slow/media/<name>   the same bytes, trickled over several tens of seconds
  /hold, /release      from /hold on, every answer from /media/ sends half its bytes, then a
                       byte a second, and the rest once /release is asked for: a download
                       stays under way for as long as a test needs it to
  /status/<code>       that HTTP status
  /thumb.jpg           a 320x180 JPEG
  /not-an-image.jpg    bytes that are no image, sent as image/jpeg
  /endless.jpg         the first bytes of a JPEG, then filler without end, as fast as it goes
  /bomb.png            a 30000x30000 PNG of one colour, about 110 kB: decoding it takes gigabytes
  /playlist.jpg        an HLS playlist sent as image/jpeg whose one segment is a local file,
                       canary.ts in the media folder: a plain solid red picture. ffmpeg 5.1
                       follows it when the playlist is a local file and the input format is
                       left to probing, so a red picture out of a "thumbnail" shows a careless
                       conversion
  /passwd-playlist.jpg the same trick aimed at file:///etc/passwd (ffmpeg itself refuses that
                       segment's extension, so only the red canary tells careless from careful)
  /watch/<id>          a small HTML page; the engine plugin builds the video information
  /playlist/<id>       a small HTML page; the engine plugin builds the list
  /manifest.json       what was generated: name, size, duration, codec and picture size
  /subtitles/<lang>.vtt  WebVTT subtitles for "en", "ja" and "fr": one cue of SUBTITLE_CUES,
                       written here at each request
  /hls/index.m3u8      a video as HLS in HLS_PIECES pieces of HLS_PIECE_SECONDS each, and
  /hls/<n>.ts          its pieces: made by ffmpeg at the first request for them, and kept
  /sponsorblock/api/skipSegments/<hash prefix>
                       a SponsorBlock service: the segments of SPONSOR_SEGMENTS whose video's
                       SHA-256 begins with the prefix, of the categories the query names, as the
                       real service answers (an empty match answers 404, as it does)
  /sponsorblock-down/api/skipSegments/<hash prefix>
                       a SponsorBlock service that fails: 503 to every query

With --delay-ms, every answer waits that long before it starts, as a distant server's would.

The media is made by ffmpeg once and kept under the system temporary folder in a folder
named after a hash of the commands that make it.
"""

import argparse
import functools
import hashlib
import html
import http.server
import json
import math
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

DURATION_SECONDS = 4
FPS = 25
# The longer clip, for parts and chapters: a key frame every LONG_KEYFRAME_SECONDS, as a
# site's streams have them, so that a cut between two of them shows.
LONG_DURATION_SECONDS = 10
LONG_KEYFRAME_SECONDS = 2
THUMBNAIL_SIZE = (320, 180)
VIDEO_SIZES = ((256, 144), (426, 240))
SLOW_TOTAL_SECONDS = 40
SLOW_CHUNK_PAUSE = 0.1
# Often enough that no client takes a held answer for a dead connection.
HELD_TRICKLE_PAUSE = 1.0
CACHE_FORMAT_VERSION = 1
HLS_PIECES = 100
HLS_PIECE_SECONDS = 0.2

# The SponsorBlock segments of the bench's videos: (start, end, category) in seconds. The
# engine moves a segment's start within a second of the clip's start to 0 and its end within a
# second of the clip's end to the end, and drops chapters shorter than a second: this one it
# keeps as it is.
SPONSOR_SEGMENTS = {
    "plain": ((1.5, 2.5, "sponsor"),),
}

CONTENT_TYPES = {
    ".mp4": "video/mp4",
    ".webm": "video/webm",
    ".m4a": "audio/mp4",
    ".mp3": "audio/mpeg",
    ".jpg": "image/jpeg",
    ".ts": "video/mp2t",
}

# The one cue of each language's subtitles, shown for the whole clip.
SUBTITLE_CUES = {
    "en": "Hello from the test bench",
    "ja": "テストベンチの字幕です",
    "fr": "Bonjour du banc d'essai",
}

NOT_AN_IMAGE = b"This is plain text with a .jpg name; no decoder should take it for a picture.\n"

ENDLESS_HEAD = b"\xFF\xD8\xFF\xE0"
ENDLESS_CHUNK = b"\0" * 65536
BOMB_SIDE = 30000

H264_PROFILE_TAGS = {
    "Constrained Baseline": "42c0", "Baseline": "4200", "Main": "4d40", "High": "6400"}


def playlist_disguised_as_image(segment_url):
    """A playlist that makes a careless ffmpeg read a local file while "converting a thumbnail"."""
    return (
        "#EXTM3U\n"
        "#EXT-X-MEDIA-SEQUENCE:0\n"
        "#EXT-X-TARGETDURATION:10\n"
        "#EXTINF:2.0,\n"
        f"{segment_url}\n"
        "#EXT-X-ENDLIST\n"
    ).encode()


def webvtt(cue):
    return f"WEBVTT\n\n00:00:00.500 --> 00:00:{DURATION_SECONDS - 1:02d}.000\n{cue}\n".encode()


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


@functools.cache
def decompression_bomb():
    """A one-bit grey PNG of BOMB_SIDE x BOMB_SIDE black pixels: small on the wire, huge decoded."""
    row = b"\0" * (1 + (BOMB_SIDE + 7) // 8)
    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(row) for _ in range(BOMB_SIDE)) + compressor.flush()
    header = struct.pack(">IIBBBBB", BOMB_SIDE, BOMB_SIDE, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data)
            + png_chunk(b"IEND", b""))


def lavfi_video(width, height):
    source = f"testsrc2=size={width}x{height}:rate={FPS}:duration={DURATION_SECONDS}"
    return ["-f", "lavfi", "-i", source]


def generation_plan():
    """Returns (file name, ffmpeg arguments) for every generated file."""
    plan = []
    for width, height in VIDEO_SIZES:
        plan.append((f"h264-{height}.mp4", lavfi_video(width, height) + [
            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-an"]))
    for width, height in VIDEO_SIZES:
        plan.append((f"vp9-{height}.webm", lavfi_video(width, height) + [
            "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "150k",
            "-pix_fmt", "yuv420p", "-an"]))
    width, height = VIDEO_SIZES[1]
    keyframes = str(FPS * LONG_KEYFRAME_SECONDS)
    plan.append(("h264-long-240.mp4", [
        "-f", "lavfi", "-i",
        f"testsrc2=size={width}x{height}:rate={FPS}:duration={LONG_DURATION_SECONDS}",
        "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", keyframes,
        "-keyint_min", keyframes, "-sc_threshold", "0", "-an"]))
    plan.append(("aac-long.m4a", [
        "-f", "lavfi", "-i",
        f"sine=frequency=440:sample_rate=44100:duration={LONG_DURATION_SECONDS}",
        "-ac", "2", "-c:a", "aac", "-b:a", "64k", "-vn"]))
    plan.append(("aac.m4a", [
        "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={DURATION_SECONDS}",
        "-ac", "2", "-c:a", "aac", "-b:a", "64k", "-vn"]))
    plan.append(("opus.webm", [
        "-f", "lavfi", "-i", f"sine=frequency=660:sample_rate=48000:duration={DURATION_SECONDS}",
        "-ac", "2", "-c:a", "libopus", "-b:a", "96k", "-vn"]))
    plan.append(("podcast.mp3", [
        "-f", "lavfi", "-i", f"sine=frequency=330:sample_rate=44100:duration={DURATION_SECONDS}",
        "-ac", "1", "-c:a", "libmp3lame", "-b:a", "48k", "-vn"]))
    plan.append(("canary.ts", [
        "-f", "lavfi", "-i", "color=c=red:size=64x36:rate=1:duration=2", "-c:v", "libx264",
        "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-f", "mpegts"]))
    width, height = THUMBNAIL_SIZE
    plan.append(("thumb.jpg", [
        "-f", "lavfi", "-i", f"testsrc2=size={width}x{height}:rate=1", "-frames:v", "1",
        "-q:v", "4"]))
    return plan


def sponsor_segments(prefix, categories):
    """The real service's answer to /api/skipSegments/<prefix>, or None when nothing matches."""
    videos = []
    for video_id, segments in SPONSOR_SEGMENTS.items():
        if not hashlib.sha256(video_id.encode("ascii")).hexdigest().startswith(prefix):
            continue
        matching = [{"segment": [start, end], "category": category, "actionType": "skip",
                     "videoDuration": DURATION_SECONDS, "description": "",
                     "UUID": f"{video_id}-{index}"}
                    for index, (start, end, category) in enumerate(segments)
                    if category in categories]
        if matching:
            videos.append({"videoID": video_id, "hash": prefix, "segments": matching})
    return videos or None


def cache_folder(plan):
    key = hashlib.sha256(json.dumps([CACHE_FORMAT_VERSION, plan]).encode()).hexdigest()[:16]
    return os.path.join(tempfile.gettempdir(), f"tavrin-testbench-media-{key}")


def probe(path):
    result = subprocess.run(
        ["ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams", path],
        check=True, capture_output=True)
    return json.loads(result.stdout)


def codec_tag(stream):
    """The codec as the engine's documents spell it."""
    name = stream.get("codec_name")
    if name == "h264":
        profile = H264_PROFILE_TAGS.get(stream.get("profile"), "4d40")
        return f"avc1.{profile}{int(stream.get('level', 30)):02x}"
    if name == "aac":
        return "mp4a.40.2"
    return name


def describe(folder, name):
    path = os.path.join(folder, name)
    info = probe(path)
    stream = info["streams"][0]
    entry = {
        "name": name,
        "size": os.path.getsize(path),
        "content_type": CONTENT_TYPES[os.path.splitext(name)[1]],
        "codec": codec_tag(stream),
        "kind": stream.get("codec_type"),
    }
    if "duration" in info.get("format", {}):
        entry["duration"] = float(info["format"]["duration"])
    if stream.get("codec_type") == "video":
        entry["width"] = stream["width"]
        entry["height"] = stream["height"]
    if stream.get("codec_type") == "audio":
        entry["sample_rate"] = int(stream["sample_rate"])
        entry["channels"] = stream["channels"]
    return entry


def generate(folder, plan):
    for name, arguments in plan:
        command = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"]
        command += arguments + [os.path.join(folder, name)]
        result = subprocess.run(command, capture_output=True)
        if result.returncode != 0:
            sys.stderr.write(f"media_server: ffmpeg failed for {name}:\n")
            sys.stderr.write(result.stderr.decode(errors="replace"))
            sys.exit(2)
    manifest = {"duration": DURATION_SECONDS, "fps": FPS,
                "files": [describe(folder, name) for name, _ in plan]}
    # Written last: its presence marks a complete folder.
    with open(os.path.join(folder, "manifest.json"), "w", encoding="utf-8") as out:
        json.dump(manifest, out, indent=1)


def prepare_media():
    """Returns (folder, manifest), generating the media if no complete copy is cached."""
    plan = generation_plan()
    folder = cache_folder(plan)
    manifest_path = os.path.join(folder, "manifest.json")
    if not os.path.isfile(manifest_path):
        if os.path.isdir(folder):
            shutil.rmtree(folder, ignore_errors=True)
        # Made aside and renamed, so that servers started together never see half a folder.
        scratch = tempfile.mkdtemp(prefix=os.path.basename(folder) + ".partial-",
                                   dir=os.path.dirname(folder))
        try:
            generate(scratch, plan)
            os.rename(scratch, folder)
        except OSError:
            if not os.path.isfile(manifest_path):
                raise
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    with open(manifest_path, encoding="utf-8") as source:
        return folder, json.load(source)


def parse_range(header, size):
    """Returns (first, last) for a single byte range, None for no usable range, or "bad"."""
    match = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header or "")
    if not match or (not match.group(1) and not match.group(2)):
        return None
    if match.group(1):
        first = int(match.group(1))
        last = int(match.group(2)) if match.group(2) else size - 1
    else:
        first = max(0, size - int(match.group(2)))
        last = size - 1
    if first >= size or last < first:
        return "bad"
    return first, min(last, size - 1)


def hls_plan():
    """The ffmpeg arguments of the HLS video: a key frame at every piece's start."""
    frames = round(FPS * HLS_PIECE_SECONDS)
    width, height = VIDEO_SIZES[0]
    source = f"testsrc2=size={width}x{height}:rate={FPS}:duration={HLS_PIECES * HLS_PIECE_SECONDS}"
    return ["-f", "lavfi", "-i", source, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", str(frames),
        "-keyint_min", str(frames), "-sc_threshold", "0", "-an", "-f", "hls",
        "-hls_time", str(HLS_PIECE_SECONDS), "-hls_list_size", "0",
        "-hls_playlist_type", "vod"]


HLS_LOCK = threading.Lock()


def prepare_hls():
    """Returns the folder of the HLS video, generating it once."""
    plan = hls_plan()
    folder = cache_folder([["hls"], plan])
    with HLS_LOCK:
        if not os.path.isfile(os.path.join(folder, "index.m3u8")):
            scratch = tempfile.mkdtemp(prefix=os.path.basename(folder) + ".partial-",
                                       dir=os.path.dirname(folder))
            command = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"] + plan
            command += ["-hls_segment_filename", os.path.join(scratch, "%d.ts"),
                        os.path.join(scratch, "index.m3u8")]
            subprocess.run(command, check=True, capture_output=True)
            shutil.rmtree(folder, ignore_errors=True)
            os.rename(scratch, folder)
    return folder


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TavrinTestbench/1"

    def log_message(self, format, *args):  # noqa: A002 - the base class names it so
        if self.server.log_requests:
            super().log_message(format, *args)

    def do_HEAD(self):
        self.route(send_body=False)

    def do_GET(self):
        self.route(send_body=True)

    def route(self, send_body):
        if self.server.delay:
            time.sleep(self.server.delay)
        path = self.path.split("?", 1)[0]
        media = self.server.media
        slow = path.startswith("/slow/")
        if slow:
            path = path[len("/slow"):]
        if path.startswith("/media/") and path[len("/media/"):] in media:
            entry = media[path[len("/media/"):]]
            with open(os.path.join(self.server.folder, entry["name"]), "rb") as source:
                data = source.read()
            held = not self.server.released.is_set()
            self.send_bytes(data, entry["content_type"], send_body, slow, held)
        elif path in ("/hold", "/release"):
            if path == "/hold":
                self.server.released.clear()
            else:
                self.server.released.set()
            self.send_bytes(f"{path[1:]}\n".encode(), "text/plain", send_body, slow)
        elif path == "/thumb.jpg":
            entry = media["thumb.jpg"]
            with open(os.path.join(self.server.folder, entry["name"]), "rb") as source:
                self.send_bytes(source.read(), "image/jpeg", send_body, slow)
        elif path == "/not-an-image.jpg":
            self.send_bytes(NOT_AN_IMAGE, "image/jpeg", send_body, slow)
        elif path == "/endless.jpg":
            self.send_endless(send_body)
        elif path == "/bomb.png":
            self.send_bytes(decompression_bomb(), "image/png", send_body, slow)
        elif path == "/playlist.jpg":
            canary = pathlib.Path(self.server.folder, "canary.ts").as_uri()
            self.send_bytes(playlist_disguised_as_image(canary), "image/jpeg", send_body, slow)
        elif path == "/passwd-playlist.jpg":
            body = playlist_disguised_as_image("file:///etc/passwd")
            self.send_bytes(body, "image/jpeg", send_body, slow)
        elif (path.startswith("/subtitles/") and path.endswith(".vtt")
              and path[len("/subtitles/"):-len(".vtt")] in SUBTITLE_CUES):
            cue = SUBTITLE_CUES[path[len("/subtitles/"):-len(".vtt")]]
            self.send_bytes(webvtt(cue), "text/vtt; charset=utf-8", send_body, slow)
        elif re.fullmatch(r"/hls/(index\.m3u8|\d+\.ts)", path):
            name = path[len("/hls/"):]
            piece = os.path.join(prepare_hls(), name)
            if not os.path.isfile(piece):
                self.send_error(404)
                return
            with open(piece, "rb") as source:
                kind = "application/vnd.apple.mpegurl" if name.endswith(".m3u8") else "video/mp2t"
                self.send_bytes(source.read(), kind, send_body, slow)
        elif re.fullmatch(r"/sponsorblock(-down)?/api/skipSegments/[0-9a-f]{4,64}", path):
            if path.startswith("/sponsorblock-down/"):
                self.send_error(503)
                return
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            categories = json.loads(query.get("categories", ["[]"])[0])
            videos = sponsor_segments(path.rsplit("/", 1)[1], categories)
            if videos is None:
                self.send_error(404)
                return
            self.send_bytes(json.dumps(videos).encode(), "application/json", send_body, slow)
        elif path == "/manifest.json":
            body = json.dumps(self.server.manifest).encode()
            self.send_bytes(body, "application/json", send_body, slow)
        elif re.fullmatch(r"/(watch|playlist)/[^/]+", path):
            kind, page_id = path[1:].split("/")
            page_id = html.escape(page_id)
            what = "video" if kind == "watch" else "list"
            body = (f"<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                    f"<title>Tavrin test bench: {page_id}</title></head>"
                    f"<body><p>Test {what} {page_id}</p></body></html>").encode()
            self.send_bytes(body, "text/html; charset=utf-8", send_body, slow)
        elif re.fullmatch(r"/status/\d{3}", path) and 200 <= int(path[-3:]) <= 599:
            code = int(path[-3:])
            body = f"status {code}\n".encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if send_body:
                self.wfile.write(body)
        else:
            self.send_error(404)

    def send_endless(self, send_body):
        # No length: the answer ends only when the client goes.
        self.send_response(200)
        self.send_header("Content-Type", "image/jpeg")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if not send_body:
            return
        try:
            self.wfile.write(ENDLESS_HEAD)
            while True:
                self.wfile.write(ENDLESS_CHUNK)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def send_bytes(self, data, content_type, send_body, slow, held=False):
        size = len(data)
        wanted = parse_range(self.headers.get("Range"), size)
        if wanted == "bad":
            self.send_response(416)
            self.send_header("Content-Range", f"bytes */{size}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if wanted is None:
            first, last = 0, size - 1
            self.send_response(200)
        else:
            first, last = wanted
            self.send_response(206)
            self.send_header("Content-Range", f"bytes {first}-{last}/{size}")
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(last - first + 1))
        self.send_header("Accept-Ranges", "bytes")
        self.end_headers()
        if not send_body:
            return
        part = data[first:last + 1]
        try:
            if held:
                part = self.send_held(part)
            if not slow:
                self.wfile.write(part)
                return
            pauses = SLOW_TOTAL_SECONDS / SLOW_CHUNK_PAUSE
            chunk = max(1, math.ceil(size / pauses))
            for start in range(0, len(part), chunk):
                self.wfile.write(part[start:start + chunk])
                self.wfile.flush()
                time.sleep(SLOW_CHUNK_PAUSE)
        except (BrokenPipeError, ConnectionResetError):
            # The client cancelled: that is what the slow path is for.
            self.close_connection = True

    def send_held(self, part):
        """Sends half of `part`, then a byte a second until the hold is released; answers
        what is left to send."""
        sent = len(part) // 2
        self.wfile.write(part[:sent])
        self.wfile.flush()
        while not self.server.released.wait(HELD_TRICKLE_PAUSE) and sent + 1 < len(part):
            self.wfile.write(part[sent:sent + 1])
            self.wfile.flush()
            sent += 1
        self.server.released.wait()
        return part[sent:]


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def exit_when_stdin_closes():
    while sys.stdin.buffer.read(4096):
        pass
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--log-requests", action="store_true", help="log each request on stderr")
    parser.add_argument("--delay-ms", type=int, default=0, help="wait before every answer")
    arguments = parser.parse_args()

    folder, manifest = prepare_media()
    server = Server(("127.0.0.1", 0), Handler)
    server.folder = folder
    server.manifest = manifest
    server.media = {entry["name"]: entry for entry in manifest["files"]}
    server.log_requests = arguments.log_requests
    server.delay = arguments.delay_ms / 1000
    server.released = threading.Event()
    server.released.set()
    threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    print(f"PORT {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
