#pragma once

inline constexpr char APP_NAME[] = "Tavrin Video Downloader";
inline constexpr char APP_VERSION[] = "0.6.5";
// The name of the executable and the package; the installed layout names the user's folders after
// it.
inline constexpr char APP_PACKAGE_NAME[] = "tavrin-video-downloader";
inline constexpr wchar_t APP_USER_MODEL_ID[] = L"TavrinSoftware.TavrinVideoDownloader";
