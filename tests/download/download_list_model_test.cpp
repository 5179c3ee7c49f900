/*
 * Tests the download list's model by itself, with no engine or list file. Rows go in through
 * add_row or add_rows, which give back the ids that later calls use to change, move or remove
 * them. The results are read from the cells, the return values and the list_changed signal. Ids
 * stay with their rows while positions shift, so the tests hold on to ids and look positions up
 * afresh.
 */
#include <gtest/gtest.h>

#include "download/download_list_model.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// The id and the group are left unset, so the model gives the id. The address and the file name
// both come from the title: "Clip" is saved as "Clip.mp4" in /dl.
DownloadRow row(const QString& title, RowState state = RowState::queued) {
    DownloadRow made;
    made.title = title;
    made.saved_as = u"240p / VP9"_s;
    made.job = {u"https://site.test/"_s + title, u"242+bestaudio/best"_s, false, u"/dl"_s,
                title + u".mp4"_s};
    made.state = state;
    return made;
}

// Reads the cells by position, as a view would, so the result shows the order of the rows as well
// as which are left.
QStringList titles(const DownloadListModel& model) {
    QStringList found;
    for (int at = 0; at < model.rowCount(); ++at)
        found << model.index(at, DownloadListModel::title_column).data().toString();
    return found;
}

} // namespace

// The file cell holds the name alone, "Clip.mp4", without its folder /dl.
TEST(DownloadListModel, ShowsEachRowsTitleWhatIsSavedItsFileAndItsState) {
    DownloadListModel model{SharedLanguage(Language::en)};
    const quint64 id = model.add_row(row(u"Clip"_s));
    EXPECT_NE(id, 0u);
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 4);
    QStringList headers;
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        headers << model.headerData(column, Qt::Horizontal).toString();
        cells << model.index(0, column).data().toString();
    }
    EXPECT_EQ(headers, (QStringList{u"Title"_s, u"Saved as"_s, u"File"_s, u"State"_s}));
    EXPECT_EQ(cells, (QStringList{u"Clip"_s, u"240p / VP9"_s, u"Clip.mp4"_s, u"Queued"_s}));

    DownloadListModel japanese{SharedLanguage(Language::ja)};
    japanese.add_row(row(u"Clip"_s));
    EXPECT_EQ(japanese.headerData(1, Qt::Horizontal).toString(), u"保存形式");
    EXPECT_EQ(japanese.headerData(2, Qt::Horizontal).toString(), u"ファイル名");
    EXPECT_EQ(japanese.headerData(3, Qt::Horizontal).toString(), u"状態");
}

TEST(DownloadListModel, StateTextsInBothLanguages) {
    struct Case {
        RowState state;
        std::optional<RowProgress> progress;
        QString phase;
        QString en;
        QString ja;
    };
    // 45.25 is exact in binary and lies halfway between two one-decimal values; the expected text
    // is 45.2%, not 45.3%.
    const RowProgress halfway{45.25, u"1.20MiB/s"_s, u"00:05"_s};
    // The cases settle which text wins in a running row: a phase hides the progress, progress
    // replaces "Starting…", and an empty speed and time leave the percentage alone.
    const Case cases[] = {
        {RowState::queued, {}, {}, u"Queued"_s, u"順番待ち"_s},
        {RowState::running, {}, {}, u"Starting…"_s, u"開始しています…"_s},
        {RowState::running,
         halfway,
         {},
         u"45.2%  1.20MiB/s  00:05 left"_s,
         u"45.2%  1.20MiB/s  残り00:05"_s},
        {RowState::running, RowProgress{7.0, {}, {}}, {}, u"7.0%"_s, u"7.0%"_s},
        {RowState::running, halfway, u"merging"_s, u"Merging video and audio…"_s,
         u"映像と音声を結合中…"_s},
        {RowState::saved, {}, {}, u"Saved"_s, u"保存しました"_s},
        {RowState::failed, {}, {}, u"Failed: No such video."_s, u"失敗：No such video."_s},
        {RowState::cancelled, {}, {}, u"Cancelled"_s, u"キャンセルしました"_s},
        {RowState::skipped, {}, {}, u"Skipped (file exists)"_s, u"スキップ（同名ファイルあり）"_s},
    };
    for (const Case& c : cases) {
        for (const Language language : {Language::en, Language::ja}) {
            // A new model for each case and language, so no progress or phase is carried over from
            // the case before.
            DownloadListModel model{SharedLanguage(language)};
            const quint64 id = model.add_row(row(u"Clip"_s));
            // The same error text is passed with every state, but only the failed row may show it:
            // "Failed: No such video." against plain "Saved".
            model.set_state(id, c.state, u"No such video."_s);
            if (c.progress)
                model.set_progress(id, *c.progress);
            if (!c.phase.isEmpty())
                model.set_phase(id, c.phase);
            EXPECT_EQ(model.index(0, DownloadListModel::state_column).data().toString(),
                      language == Language::en ? c.en : c.ja)
                << state_word(c.state).toStdString();
        }
    }
}

// Progress changes what is shown only; the rows, their order and their states are what the
// list file keeps.
TEST(DownloadListModel, TellsOfChangesTheListFileKeeps) {
    DownloadListModel model{SharedLanguage(Language::en)};
    int changes = 0;
    // With no receiver object the lambda runs directly inside the emitting call, so the count is
    // up to date as soon as each model call returns.
    QObject::connect(&model, &DownloadListModel::list_changed, [&changes] { ++changes; });
    // Three rows added in one call count as one change, so the list need not be kept once per row.
    const std::vector<quint64> ids = model.add_rows({row(u"A"_s), row(u"B"_s), row(u"C"_s)});
    EXPECT_EQ(changes, 1);
    model.set_state(ids[0], RowState::running);
    EXPECT_EQ(changes, 2);
    model.set_progress(ids[0], {50.0, {}, {}});
    model.set_phase(ids[0], u"merging"_s);
    EXPECT_EQ(changes, 2);
    model.move(ids[2], -1);
    EXPECT_EQ(changes, 3);
    // One change for the new state and one for the removal take the count from 3 to 5. The row has
    // to be saved first, as a running row cannot be removed.
    model.set_state(ids[0], RowState::saved);
    model.remove(ids[0]);
    EXPECT_EQ(changes, 5);
}

TEST(DownloadListModel, OnlyFinishedRowsAreRemovedAndOnlyQueuedRowsMove) {
    DownloadListModel model{SharedLanguage(Language::en)};
    const std::vector<quint64> ids = model.add_rows(
        {row(u"Saved"_s, RowState::saved), row(u"Running"_s, RowState::running), row(u"Queued"_s),
         row(u"Failed"_s, RowState::failed), row(u"Cancelled"_s, RowState::cancelled),
         row(u"Skipped"_s, RowState::skipped)});
    // Neither the running row nor the queued one may go; the failed one may, which leaves five
    // rows with Queued at position 2.
    EXPECT_FALSE(model.remove(ids[1]));
    EXPECT_FALSE(model.remove(ids[2]));
    EXPECT_TRUE(model.remove(ids[3]));
    EXPECT_EQ(titles(model),
              (QStringList{u"Saved"_s, u"Running"_s, u"Queued"_s, u"Cancelled"_s, u"Skipped"_s}));

    EXPECT_FALSE(model.move(ids[1], 1));
    // Two steps up take Queued from position 2 to 0, past a running and a saved row: only the row
    // that moves has to be queued, not its neighbours.
    EXPECT_TRUE(model.move(ids[2], -1));
    EXPECT_TRUE(model.move(ids[2], -1));
    // At position 0 there is nowhere further up. A move by 2 is refused as well, although position
    // 2 exists among the five rows.
    EXPECT_FALSE(model.move(ids[2], -1));
    EXPECT_FALSE(model.move(ids[2], 2));
    EXPECT_EQ(titles(model),
              (QStringList{u"Queued"_s, u"Saved"_s, u"Running"_s, u"Cancelled"_s, u"Skipped"_s}));
    EXPECT_TRUE(model.move(ids[2], 1));
    EXPECT_EQ(model.position(ids[2]), 1);

    // Saved, Cancelled and Skipped go, which makes 3; the queued and running rows stay in their
    // order, and a second call finds nothing to remove.
    EXPECT_EQ(model.clear_finished(), 3);
    EXPECT_EQ(titles(model), (QStringList{u"Queued"_s, u"Running"_s}));
    EXPECT_EQ(model.clear_finished(), 0);
}

// Rows read back keep their ids; the rows and groups added after them get new ones.
TEST(DownloadListModel, NewIdsNeverRepeatTheIdsOfRowsReadBack) {
    DownloadListModel model{SharedLanguage(Language::en)};
    DownloadRow restored = row(u"Restored"_s);
    // The group's number is higher than the row's id, so counting on from the highest row id alone
    // would give 8 and then 9, a number already taken.
    restored.id = 7;
    restored.group = 9;
    model.add_row(restored);
    // Groups and rows must not share a number either: both new ones lie above 9 and differ from
    // each other.
    const quint64 group = model.new_group();
    const quint64 added = model.add_row(row(u"Added"_s));
    EXPECT_GT(group, 9u);
    EXPECT_GT(added, 9u);
    EXPECT_NE(group, added);
    EXPECT_EQ(model.find(7)->title, u"Restored");
    EXPECT_EQ(model.find(added)->title, u"Added");
    // An id that no row has gives a null pointer, so a caller must check before using the result.
    EXPECT_EQ(model.find(12345), nullptr);
}
