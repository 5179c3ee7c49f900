#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "analysis/playlist_model.h"
#include "support/qt_printers.h"

namespace {

std::vector<PlaylistEntry> videos(int count) {
    std::vector<PlaylistEntry> entries;
    for (int number = 1; number <= count; ++number)
        entries.push_back({QStringLiteral("https://site.test/v%1").arg(number),
                           QStringLiteral("Video %1").arg(number),
                           QStringLiteral("0:0%1").arg(number % 10),
                           QStringLiteral("Video %1").arg(number)});
    return entries;
}

const QStringList HEADINGS{QStringLiteral("#"), QStringLiteral("Title"),
                           QStringLiteral("Duration")};

QStringList checked_titles(const PlaylistModel& model) {
    QStringList titles;
    for (const PlaylistEntry& entry : model.checked_entries())
        titles << entry.title;
    return titles;
}

} // namespace

TEST(PlaylistModel, ShowsPlaceTitleAndDurationEveryVideoChecked) {
    PlaylistModel model(HEADINGS);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<PlaylistEntry> entries = videos(3);
    entries[1].title.clear();
    entries[2].duration.clear();
    model.set_entries(entries);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"Title");
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
    EXPECT_EQ(model.data(model.index(2, 0)).toInt(), 3);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"Video 1");
    // Without a title the address says which video it is.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), u"https://site.test/v2");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), u"0:01");
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QString());
    EXPECT_FALSE(model.data(model.index(3, 1)).isValid());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model.data(model.index(row, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_FALSE(model.data(model.index(row, 1), Qt::CheckStateRole).isValid());
        EXPECT_TRUE(model.flags(model.index(row, 0)) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(model.flags(model.index(row, 1)) & Qt::ItemIsUserCheckable);
    }
    EXPECT_EQ(model.checked_count(), 3U);
}

// A tick as the view sets it, an int; the count follows without going over the list again.
TEST(PlaylistModel, TicksChooseTheVideosInTheirOrder) {
    PlaylistModel model(HEADINGS);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.set_entries(videos(4));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(3, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    // The same state again changes nothing and says nothing.
    EXPECT_TRUE(model.setData(model.index(3, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.checked_count(), 2U);
    EXPECT_EQ(checked_titles(model), (QStringList{"Video 1", "Video 3"}));
    EXPECT_FALSE(model.setData(model.index(0, 1), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(model.checked_count(), 2U);

    model.set_all_checked(false);
    EXPECT_EQ(model.checked_count(), 0U);
    EXPECT_TRUE(checked_titles(model).isEmpty());
    model.set_all_checked(true);
    EXPECT_EQ(model.checked_count(), 4U);
    model.setData(model.index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    EXPECT_EQ(checked_titles(model), (QStringList{"Video 2", "Video 3", "Video 4"}));

    // A new list is checked whole; an empty one has nothing to check.
    model.set_entries(videos(2));
    EXPECT_EQ(model.checked_count(), 2U);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.checked_count(), 0U);
    model.set_all_checked(true);
    EXPECT_EQ(model.checked_count(), 0U);
}
