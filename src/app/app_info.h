#pragma once

inline constexpr char APP_NAME[] = "Tavrin Video Downloader";
inline constexpr char APP_VERSION[] = "0.6.5";
inline constexpr wchar_t APP_USER_MODEL_ID[] = L"TavrinSoftware.TavrinVideoDownloader";
