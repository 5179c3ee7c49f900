"""yt-dlp extractor for the benchmarks (bench/catalogue_bench.cpp).

The engine loads it when bench/ is on PYTHONPATH. It answers for
http://127.0.0.1/bench-document/<id> with the video information document in the file that
the environment variable TAVRIN_BENCH_DOCUMENT names, so that the engine runs its whole
analysis, from the link to the printed document, for a document as large as a long video on
a large site gives, without any site. The members the engine adds to every document itself
are taken out first, so that it adds them again as it would.
"""

import json
import os

from yt_dlp.extractor.common import InfoExtractor

ENGINE_MEMBERS = (
    "_type", "_version", "epoch", "format", "format_id", "ext", "extractor", "extractor_key",
    "original_url", "webpage_url_basename", "webpage_url_domain", "display_id", "fulltitle",
    "duration_string", "requested_formats", "requested_subtitles", "is_live", "was_live",
)
ENGINE_FORMAT_MEMBERS = ("format", "resolution", "aspect_ratio", "audio_ext", "video_ext")


class TavrinBenchDocumentIE(InfoExtractor):
    IE_NAME = "TavrinBenchDocument"
    IE_DESC = "Tavrin benchmark document"
    _VALID_URL = r"https?://127\.0\.0\.1(?::\d+)?/bench-document/(?P<id>[^/?#&]+)"
    _TESTS = []

    def _real_extract(self, url):
        with open(os.environ["TAVRIN_BENCH_DOCUMENT"], encoding="utf-8") as source:
            info = json.load(source)
        for member in ENGINE_MEMBERS:
            info.pop(member, None)
        for entry in info["formats"]:
            for member in ENGINE_FORMAT_MEMBERS:
                entry.pop(member, None)
        info["id"] = self._match_id(url)
        return info
