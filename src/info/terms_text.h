#pragma once

// The terms of use shown in the licences window, one line break after every line.
inline constexpr char TERMS_TEXT_JA[] =
    "Tavrin Video Downloader 利用上の注意\n"
    "\n"
    "・本ソフトは Google LLC / YouTube と提携・承認関係のない非公式ツールです。\n"
    "・ダウンロードが許可されているコンテンツ、または利用者自身が権利を有するコンテンツに使用"
    "してください。\n"
    "・各サービスの利用規約、著作権その他の法令を守って使用してください。\n"
    "・本ソフトは yt-dlp および FFmpeg "
    "を利用します。各ソフトウェアにはそれぞれのライセンス条件が適用されます。\n"
    "・ブラウザCookieを使用する設定では、yt-dlpが指定ブラウザのCookieを直接読み取ります。本アプ"
    "リ自身はCookieを保存しません。\n"
    "・本ソフトの利用により発生した損害について、開発者は法令上許される範囲で責任を負いません。"
    "\n";

inline constexpr char TERMS_TEXT_EN[] =
    "Tavrin Video Downloader - Terms of Use\n"
    "\n"
    "- This software is an unofficial tool and is not affiliated with or endorsed by Google LLC "
    "or YouTube.\n"
    "- Use it only for content that you are authorized to download or content for which you "
    "hold the necessary rights.\n"
    "- Follow the terms of service of each website, copyright law, and all applicable laws and "
    "regulations.\n"
    "- This software uses yt-dlp and FFmpeg. Their respective license terms apply.\n"
    "- When browser cookies are enabled, yt-dlp reads cookies directly from the selected "
    "browser. Tavrin Video Downloader itself does not store those cookies.\n"
    "- To the extent permitted by law, the developer is not liable for damages arising from use "
    "of this software.\n";
