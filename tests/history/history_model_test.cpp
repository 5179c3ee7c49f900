/*
 * Checks the list model behind the history without a database or a window: entries are built in
 * memory, handed over oldest first, and read back through the model's rows and data roles. The
 * helpers build entries whose time follows from their id, give a fixed set of them, and read the
 * titles in row order. Since the model shows the newest first, row 0 is the sample's last entry
 * and row 2 its first, and the row numbers used in the tests rest on that. No model outlives its
 * test.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "history/history_model.h"

using namespace Qt::StringLiterals;

namespace {

HistoryEntry entry(qint64 id, const QString& title, const QString& url, const QString& path) {
    HistoryEntry made;
    made.id = id;
    // The time follows from the id, so a higher id is always a later entry: id 2 is saved at 2000.
    // The cut made by forget_before(2000) further down counts on this.
    made.saved_at = id * 1000;
    made.title = title;
    made.url = url;
    made.path = path;
    // 1536 is 1.5 times 1024, which the size column has to show as "1.5 KB".
    made.size = 1536;
    made.saved_as = u"720p / avc1"_s;
    return made;
}

// Oldest first, as the database answers.
std::vector<HistoryEntry> sample() {
    return {
        entry(1, u"Morning News"_s, u"https://news.example/watch/1"_s, u"/srv/Films/News.mp4"_s),
        entry(2, u"猫の動画"_s, u"https://cats.example/v/neko"_s, u"/srv/Films/猫の動画.mp4"_s),
        entry(3, u"Concert"_s, u"https://music.example/live"_s, u"/srv/Films/Recorded LIVE.m4a"_s)};
}

// Reads the titles through data(), as a view does, so the rows are seen after the model's sorting
// and filtering.
QStringList shown_titles(const HistoryModel& model) {
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.index(row, HistoryModel::title_column).data().toString();
    return titles;
}

} // namespace

TEST(HistoryModel, NewestFirstAndANewEntryOnTop) {
    HistoryModel model(Language::en);
    model.set_entries(sample());
    EXPECT_EQ(shown_titles(model), (QStringList{u"Concert"_s, u"猫の動画"_s, u"Morning News"_s}));
    model.add(entry(4, u"Latest"_s, u"https://x.example/4"_s, u"/v/Latest.mp4"_s));
    EXPECT_EQ(shown_titles(model).front(), u"Latest"_s);
    // Only the last part of the path is shown: "/v/Latest.mp4" gives "Latest.mp4".
    EXPECT_EQ(model.index(0, HistoryModel::file_column).data().toString(), u"Latest.mp4"_s);
    EXPECT_EQ(model.index(0, HistoryModel::size_column).data().toString(), u"1.5 KB"_s);
    EXPECT_EQ(model.index(0, HistoryModel::saved_as_column).data().toString(), u"720p / avc1"_s);
    EXPECT_EQ(model.index(0, HistoryModel::title_column).data(Qt::ToolTipRole).toString(),
              u"https://x.example/4"_s);
}

// The filter looks in the title, the address and the file name, whatever the case, and
// nowhere else (the folder is no part of it).
TEST(HistoryModel, TheFilterNarrowsByTitleAddressOrFileName) {
    // Each text is found in one place or none: "CATS.example" only in an address, "recorded live"
    // only in a file name. "  concert " still finds its entry, so spaces around the filter must
    // not count, while the space inside "recorded live" does.
    const struct {
        const char* filter;
        QStringList shown;
    } cases[] = {
        {"", {u"Concert"_s, u"猫の動画"_s, u"Morning News"_s}},
        {"news", {u"Morning News"_s}},
        {"CATS.example", {u"猫の動画"_s}},
        {"recorded live", {u"Concert"_s}},
        {"猫", {u"猫の動画"_s}},
        {"  concert ", {u"Concert"_s}},
        {"example", {u"Concert"_s, u"猫の動画"_s, u"Morning News"_s}},
        {"films", {}},
        {"nothing like it", {}},
    };
    HistoryModel model(Language::en);
    model.set_entries(sample());
    // One model serves all the cases, so each filter has to replace the one before it and bring
    // hidden rows back.
    for (const auto& c : cases) {
        model.set_filter(QString::fromUtf8(c.filter));
        EXPECT_EQ(shown_titles(model), c.shown) << c.filter;
    }
    model.set_filter(u"news"_s);
    // Entries added under a filter are tested against it too: the fifth matches "news" and goes on
    // top, the sixth stays hidden. Both are kept, so entries() holds 3 + 2 = 5 while two rows are
    // shown.
    model.add(entry(5, u"Evening news"_s, u"https://news.example/5"_s, u"/v/5.mp4"_s));
    model.add(entry(6, u"Unrelated"_s, u"https://x.example/6"_s, u"/v/6.mp4"_s));
    EXPECT_EQ(shown_titles(model), (QStringList{u"Evening news"_s, u"Morning News"_s}));
    EXPECT_EQ(model.entries().size(), 5u);
}

TEST(HistoryModel, RemovedClearedAndForgottenEntriesLeaveTheRows) {
    HistoryModel model(Language::en);
    model.set_entries(sample());
    model.remove({2});
    EXPECT_EQ(shown_titles(model), (QStringList{u"Concert"_s, u"Morning News"_s}));
    // Entries 1 and 3 are left here, saved at 1000 and 3000, so a cut at 2000 drops "Morning News"
    // alone.
    model.forget_before(2000);
    EXPECT_EQ(shown_titles(model), QStringList{u"Concert"_s});
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    // No rows could also mean that all is filtered out; entries() shows that the entries
    // themselves are gone.
    EXPECT_TRUE(model.entries().empty());
}

// An entry whose file is gone says so in its file column, in the user's language, and its
// tooltip says where it was.
TEST(HistoryModel, AMissingFileIsShownAsMissing) {
    for (const auto& [language, marked, tip] :
         {std::tuple{Language::en, u"(file missing) News.mp4"_s,
                     u"This file has been moved or deleted: /srv/Films/News.mp4"_s},
          std::tuple{Language::ja, u"（ファイルがありません） News.mp4"_s,
                     u"このファイルは移動または削除されています: /srv/Films/News.mp4"_s}}) {
        HistoryModel model(language);
        model.set_entries(sample());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Ids are passed, not rows: id 1 is the oldest entry and so stands in row 2. The model
        // must announce the change with a single dataChanged, or a view would go on showing the
        // old text.
        model.set_missing({1});
        EXPECT_EQ(changed.count(), 1);
        const QModelIndex file = model.index(2, HistoryModel::file_column);
        EXPECT_EQ(file.data().toString(), marked);
        EXPECT_EQ(file.data(Qt::ToolTipRole).toString(), tip);
        // A foreground colour is given for the missing file only; row 0, whose file is not marked,
        // must answer with an invalid value, which leaves the colour to the view.
        EXPECT_TRUE(file.data(Qt::ForegroundRole).isValid());
        EXPECT_EQ(model.index(0, HistoryModel::file_column).data().toString(),
                  u"Recorded LIVE.m4a"_s);
        EXPECT_FALSE(model.index(0, HistoryModel::file_column).data(Qt::ForegroundRole).isValid());
        // The set replaces the earlier one, so an empty set takes the mark off again.
        model.set_missing({});
        EXPECT_EQ(model.index(2, HistoryModel::file_column).data().toString(), u"News.mp4"_s);
    }
}

TEST(HistoryModel, HeadersInBothLanguages) {
    const HistoryModel en(Language::en);
    const HistoryModel ja(Language::ja);
    QStringList english;
    QStringList japanese;
    // The headers are gathered in column order, so moving or adding a column changes the lists
    // expected below.
    for (int column = 0; column < HistoryModel::columns; ++column) {
        english << en.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        japanese << ja.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    EXPECT_EQ(english,
              (QStringList{u"Title"_s, u"Saved as"_s, u"File"_s, u"Size"_s, u"Saved on"_s}));
    EXPECT_EQ(japanese, (QStringList{u"タイトル"_s, u"保存内容"_s, u"ファイル"_s, u"サイズ"_s,
                                     u"保存日時"_s}));
}
