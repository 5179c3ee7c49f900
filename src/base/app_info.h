#pragma once

inline constexpr char APP_NAME[] = "Tavrin Video Downloader";
inline constexpr char APP_VERSION[] = "0.6.5";
// The executable's and the package's name; the installed layout names the user's folders so.
inline constexpr char APP_PACKAGE_NAME[] = "tavrin-video-downloader";
inline constexpr wchar_t APP_USER_MODEL_ID[] = L"TavrinSoftware.TavrinVideoDownloader";
