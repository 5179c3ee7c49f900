#pragma once

#include <string>

// A video information document shaped like the engine's answer for a long video on a large
// site: 250 formats (storyboards with fragments, dubbed audio tracks, DASH video in several
// codecs, HDR, HLS variants per language), dozens of thumbnails, manual subtitles and
// automatic captions in many languages, chapters and a heat map. About 1.5 MB, compact and
// ASCII-escaped as the engine prints it; the same text on every call.
std::string make_info_document();

inline constexpr int INFO_DOCUMENT_FORMATS = 250;
