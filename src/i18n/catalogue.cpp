#include "i18n/catalogue.h"

namespace {

struct Entry {
    const char* key;
    const char* ja;
    const char* en;
};

// In the order the window presents them.
constexpr Entry ENTRIES[] = {
    {"support", "開発を支援", "Support Development"},
    {"licenses", "利用上の注意・ライセンス", "Terms & Licenses"},
    {"updates", "更新を確認", "Check for Updates"},
    // The Options window, opened from the top bar.
    {"options", "オプション(&O)…", "&Options…"},
    {"options_title", "オプション", "Options"},
    {"network", "ネットワーク", "Network"},
    {"proxy", "プロキシ", "Proxy"},
    {"proxy_hint", "例: http://ホスト:8080、socks5://ユーザー@ホスト:1080（空欄で使わない）",
     "Such as http://host:8080 or socks5://user@host:1080; empty for none"},
    {"proxy_password", "プロキシのパスワード", "Proxy password"},
    {"speed_limit", "速度制限（毎秒）", "Speed limit (per second)"},
    {"speed_limit_hint", "オフ、または 500K、2M など", "Off, or such as 500K or 2M"},
    {"parallel_connections", "並列接続数", "Parallel connections"},
    {"parallel_connections_hint", "分割配信される動画の断片を同時に取得する数",
     "Pieces of a video served in pieces fetched at once"},
    {"watch_clipboard", "コピーしたリンクを取り込む(&W)", "&Watch the clipboard for copied links"},
    {"video_url", "動画URL", "Video URL"},
    {"paste", "貼り付け", "Paste"},
    {"reanalyze", "再解析", "Analyze Again"},
    // Many links at once, from a file of them.
    {"links_file", "ファイルからリンクを追加…", "Add links from a file…"},
    {"links_file_title", "リンクを含むファイル", "A file of links"},
    {"links_file_filter", "リンクのファイル", "Files of links"},
    {"all_files", "すべてのファイル", "All files"},
    {"cookie", "YouTube認証Cookie", "YouTube Cookies"},
    {"cookie_note", "※ bot確認が出る動画では、ログイン済みブラウザを選択",
     "Use a signed-in browser if YouTube requests verification"},
    {"none", "使用しない", "None"},
    {"preview", "動画情報 / プレビュー", "Video Information / Preview"},
    {"preview_wait", "URLを貼り付けると自動解析します。", "Paste a URL to analyze automatically."},
    {"title", "タイトル: ", "Title: "},
    {"uploader", "投稿者: ", "Uploader: "},
    {"duration", "長さ: ", "Duration: "},
    {"formats", "利用可能な映像形式（選択してダウンロード）",
     "Available Video Formats (select one to download)"},
    {"resolution", "解像度", "Resolution"},
    {"codec", "映像形式", "Codec"},
    {"container", "形式", "Container"},
    {"size", "推定容量", "Est. Size"},
    {"destination", "保存先", "Save to"},
    {"choose", "選択…", "Browse…"},
    {"open", "開く", "Open"},
    {"embed_thumb", "動画にサムネイルを埋め込む", "Embed thumbnail in video"},
    {"download", "ダウンロード", "Download"},
    {"cancel", "キャンセル", "Cancel"},
    {"log", "ログ", "Log"},
    {"language", "言語", "Language"},
    {"analyzing", "動画情報を解析中…", "Analyzing video…"},
    {"thumb_wait", "サムネイル取得待ち…", "Waiting for thumbnail…"},
    {"starting", "開始しています…", "Starting…"},
    {"done", "完了", "Complete"},
    {"failed", "失敗しました", "Failed"},
    {"downloading", "ダウンロード中…", "Downloading…"},
    {"merging", "映像と音声を結合中…", "Merging video and audio…"},
    {"embedding", "サムネイルを埋め込み中…", "Embedding thumbnail…"},
    {"remux", "MP4に整えています…", "Preparing MP4…"},
    {"extracting", "音声を抽出中…", "Extracting audio…"},
    {"ready", "待機中", "Ready"},
    {"analysis_done", "解析完了：{count}種類の映像形式",
     "Analysis complete: {count} video formats"},
    {"analysis_done_audio", "解析完了：{count}種類の音声形式",
     "Analysis complete: {count} audio formats"},
    {"analysis_failed", "解析に失敗しました", "Analysis failed"},
    {"preview_failed", "プレビューを取得できませんでした。", "Preview could not be loaded."},
    {"no_thumbnail", "サムネイルなし", "No thumbnail"},
    {"unknown", "不明", "Unknown"},
    {"audio_only", "音声のみ", "Audio only"},
    {"cancelled", "キャンセルしました", "Cancelled"},
    {"playlist_videos", "リスト内の動画（チェックした動画をダウンロード）",
     "Videos in the List (tick the ones to download)"},
    {"quality", "画質", "Quality"},
    {"quality_best", "最高画質", "Best"},
    {"quality_1080p", "1080pまで", "Up to 1080p"},
    {"quality_720p", "720pまで", "Up to 720p"},
    {"quality_480p", "480pまで", "Up to 480p"},
    {"quality_audio", "音声のみ（M4A）", "Audio only (M4A)"},
    {"check_all", "すべてチェック", "Check All"},
    {"check_none", "チェックをすべて外す", "Uncheck All"},
    {"video_title", "タイトル", "Title"},
    {"video_duration", "長さ", "Duration"},
    {"video_count", "動画数: ", "Videos: "},
    {"analysis_done_playlist", "解析完了：{count}本の動画", "Analysis complete: {count} videos"},
    {"playlist_item", "{total}本中{index}本目：{title}", "{index} of {total}: {title}"},
    {"playlist_finished", "終了：保存{saved}本、スキップ{skipped}本、失敗{failed}本",
     "Finished: {saved} saved, {skipped} skipped, {failed} failed"},
    {"playlist_cancelled",
     "キャンセルしました：保存{saved}本、スキップ{skipped}本、失敗{failed}本、未ダウンロード{left}"
     "本",
     "Cancelled: {saved} saved, {skipped} skipped, {failed} failed, {left} not downloaded"},
    {"downloads", "ダウンロード一覧", "Downloads"},
    {"saved_as", "保存形式", "Saved as"},
    {"file_name", "ファイル名", "File"},
    {"state", "状態", "State"},
    {"queued", "順番待ち", "Queued"},
    {"eta_left", "残り{eta}", "{eta} left"},
    {"saved", "保存しました", "Saved"},
    {"failed_because", "失敗：{reason}", "Failed: {reason}"},
    {"skipped_exists", "スキップ（同名ファイルあり）", "Skipped (file exists)"},
    {"stop", "停止", "Stop"},
    {"retry", "再試行", "Retry"},
    {"remove", "削除", "Remove"},
    {"clear_finished", "終了分を消去", "Clear Finished"},
    {"open_folder", "フォルダを開く", "Open Folder"},
    {"move_up", "上へ", "Up"},
    {"move_down", "下へ", "Down"},
    {"at_once", "同時ダウンロード数", "At once"},
    {"cut", "切り取り", "Cut"},
    {"copy", "コピー", "Copy"},
    {"select_all", "すべて選択", "Select All"},
    // Subtitles: the choice, its phases and how a download ended without them.
    {"subtitles", "字幕", "Subtitles"},
    {"subtitles_none", "なし", "None"},
    {"subtitles_automatic", "{name}・自動生成", "{name}, automatic"},
    {"subtitle_way", "保存方法", "How"},
    {"subtitle_embed", "動画に埋め込む", "In the video"},
    {"subtitle_file", "ファイル（.srt）", "As a file (.srt)"},
    {"fetching_subtitles", "字幕を取得中…", "Fetching subtitles…"},
    {"embedding_subtitles", "字幕を埋め込み中…", "Embedding subtitles…"},
    {"done_subtitles_missing", "完了（字幕なし：{language}、{reason}）",
     "Complete, without subtitles ({language}): {reason}"},
    {"done_subtitles_not_offered", "完了（この動画には{language}の字幕がありません）",
     "Complete; the video offers no subtitles in {language}"},
};

QHash<QString, CatalogueTable> build_catalogue() {
    CatalogueTable ja;
    CatalogueTable en;
    for (const Entry& entry : ENTRIES) {
        const QString key = QString::fromLatin1(entry.key);
        ja.insert(key, QString::fromUtf8(entry.ja));
        en.insert(key, QString::fromUtf8(entry.en));
    }
    return {{QStringLiteral("ja"), ja}, {QStringLiteral("en"), en}};
}

} // namespace

const QHash<QString, CatalogueTable>& I18N() {
    static const QHash<QString, CatalogueTable> catalogue = build_catalogue();
    return catalogue;
}

QString translate(const QString& code, const QString& key) {
    const auto& catalogue = I18N();
    auto table = catalogue.constFind(code);
    if (table == catalogue.constEnd())
        table = catalogue.constFind(QStringLiteral("en"));
    return table->value(key, key);
}

QString translate(Language language, const QString& key) {
    return translate(language_code(language), key);
}
