/*
 * Checks which rows DownloadScheduler starts, in what order and how many at once, with a real list
 * model but no engine. The scheduler's start callback only notes the row and keeps its RunControl,
 * so a row stays running until the test reports its end with run_ended. Adding rows, raising the
 * limit, ending a run and retrying a row can each start waiting rows at once, inside the call. The
 * tests then compare the recorded start order and the row states in the model.
 */
#include <gtest/gtest.h>

#include "download/download_scheduler.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// The id is left to the model, which gives it when the row is added. Group 0 stands for a video
// added by itself; playlist rows get a number from new_group.
DownloadRow row(const QString& title, quint64 group = 0) {
    DownloadRow made;
    made.title = title;
    made.job = {u"https://site.test/"_s + title, u"best"_s, false, u"/dl"_s, title + u".mp4"_s};
    made.group = group;
    return made;
}

// A list and its scheduler, whose runs only record that they started: the test ends them.
struct Bench {
    // The callback holds this and runs inside the scheduler's own calls, so a Bench must stay
    // where it was built.
    Bench()
        : scheduler(model, [this](const DownloadRow& started, std::shared_ptr<RunControl> control) {
            order << started.title;
            // A retried row starts again under the same id, and its new control replaces the old
            // one.
            controls[started.id] = std::move(control);
            // The row being started is already counted in running() here, so with a limit of 1 the
            // highest value is 1, not 0.
            most_at_once = std::max(most_at_once, scheduler.running());
        }) {}

    // Starts the row before returning if a place is free, so the first row added to a new bench is
    // running at once.
    quint64 add(const QString& title, quint64 group = 0) {
        const quint64 id = model.add_row(row(title, group));
        scheduler.start_waiting();
        return id;
    }

    // All rows go into the model before start_waiting, so the scheduler chooses with the whole
    // group in view.
    std::vector<quint64> add_group(const QStringList& names) {
        const quint64 group = model.new_group();
        std::vector<DownloadRow> rows;
        for (const QString& name : names)
            rows.push_back(row(name, group));
        std::vector<quint64> ids = model.add_rows(std::move(rows));
        scheduler.start_waiting();
        return ids;
    }

    // Gives the first row with that title, so titles must differ within a bench. An unknown title
    // gives 0, and state_of then has no row to read: ask it only for rows that were added.
    quint64 id_of(const QString& title) const {
        for (const DownloadRow& made : model.rows())
            if (made.title == title)
                return made.id;
        return 0;
    }

    RowState state_of(const QString& title) const { return model.find(id_of(title))->state; }

    // Ends the runs one at a time, oldest first, until none is left.
    void finish_all() {
        // Ending a run changes the rows being walked and may start another, so the walk begins
        // again from the top after each one. The run that ends is therefore the topmost running
        // row of the list, and the expected orders below rest on that.
        while (scheduler.running() > 0) {
            for (const DownloadRow& made : model.rows())
                if (made.state == RowState::running) {
                    scheduler.run_ended(made.id, RowState::saved);
                    break;
                }
        }
    }

    // The scheduler is built from the model and its callback writes to the members between them,
    // so it is declared last: built after them and destroyed before them.
    DownloadListModel model{SharedLanguage(Language::en)};
    QStringList order;
    // Sharing the control lets a test read its stop flag whatever the scheduler does with its own
    // copy.
    std::map<quint64, std::shared_ptr<RunControl>> controls;
    int most_at_once = 0;
    DownloadScheduler scheduler;
};

} // namespace

TEST(DownloadScheduler, RowsRunInListOrderNeverMoreThanTheLimit) {
    // With a limit of 2, A and B start as they are added and C, D and E wait; the end of A starts
    // C, the end of B starts D, and so on. E has to wait under all three limits.
    for (const int limit : {1, 2, 3}) {
        Bench bench;
        bench.scheduler.set_limit(limit);
        for (const QString& title : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s})
            bench.add(title);
        EXPECT_EQ(bench.scheduler.running(), limit);
        EXPECT_EQ(bench.state_of(u"E"_s), RowState::queued);
        bench.finish_all();
        EXPECT_EQ(bench.order, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
        EXPECT_EQ(bench.most_at_once, limit);
        for (const DownloadRow& made : bench.model.rows())
            EXPECT_EQ(made.state, RowState::saved) << made.title.toStdString();
    }
}

TEST(DownloadScheduler, TheLimitStaysWithinOneToFourAndARaiseStartsWaitingRows) {
    Bench bench;
    for (const QString& title : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s})
        bench.add(title);
    // Nothing has set a limit yet, so this is the default of 1.
    EXPECT_EQ(bench.scheduler.running(), 1);
    bench.scheduler.set_limit(3);
    EXPECT_EQ(bench.scheduler.running(), 3);
    // 9 becomes 4, and the raise from 3 starts D at once.
    bench.scheduler.set_limit(9);
    EXPECT_EQ(bench.scheduler.limit(), 4);
    EXPECT_EQ(bench.scheduler.running(), 4);
    // A lower limit ends no run; the places free up as runs end.
    bench.scheduler.set_limit(0);
    EXPECT_EQ(bench.scheduler.limit(), 1);
    EXPECT_EQ(bench.scheduler.running(), 4);
    // Three runs are still more than the limit of 1, so the freed place is not given to E.
    bench.scheduler.run_ended(bench.id_of(u"A"_s), RowState::saved);
    EXPECT_EQ(bench.scheduler.running(), 3);
    EXPECT_EQ(bench.state_of(u"E"_s), RowState::queued);
}

// A long playlist and single videos added after it take turns; the playlist's rows keep their
// order, and so do the single videos.
TEST(DownloadScheduler, GroupsTakeTurns) {
    // P1 starts before the single videos exist. After it the turn goes to S1, back to P2, then to
    // S2; with no single video left, P3 and P4 follow each other.
    Bench bench;
    bench.add_group({u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s});
    bench.add(u"S1"_s);
    bench.add(u"S2"_s);
    bench.finish_all();
    EXPECT_EQ(bench.order, (QStringList{u"P1"_s, u"S1"_s, u"P2"_s, u"S2"_s, u"P3"_s, u"P4"_s}));

    Bench two;
    // P1 and P2 fill both places while theirs is the only group. The end of P1 lets in Q1 and the
    // end of P2 lets in S1, so each group has had a turn; then P3 and Q2 follow in the same round.
    two.scheduler.set_limit(2);
    two.add_group({u"P1"_s, u"P2"_s, u"P3"_s});
    two.add_group({u"Q1"_s, u"Q2"_s});
    two.add(u"S1"_s);
    two.finish_all();
    EXPECT_EQ(two.order, (QStringList{u"P1"_s, u"P2"_s, u"Q1"_s, u"S1"_s, u"P3"_s, u"Q2"_s}));
}

TEST(DownloadScheduler, AQueuedRowMovedUpRunsSooner) {
    Bench bench;
    bench.add(u"A"_s);
    bench.add(u"B"_s);
    const quint64 c = bench.add(u"C"_s);
    // A already runs, so the move by one place only swaps the two waiting rows, B and C.
    EXPECT_TRUE(bench.model.move(c, -1));
    bench.finish_all();
    EXPECT_EQ(bench.order, (QStringList{u"A"_s, u"C"_s, u"B"_s}));
}

// Cancel ends the one run it is for; the row is cancelled when its run has ended as a failure,
// and the next row takes its place. A run that saved its file before it could be ended is saved.
TEST(DownloadScheduler, CancelEndsOneRunAndLeavesTheOthers) {
    Bench bench;
    bench.scheduler.set_limit(2);
    const quint64 a = bench.add(u"A"_s);
    const quint64 b = bench.add(u"B"_s);
    bench.add(u"C"_s);
    // Cancelling a running row only raises its stop flag. The row stays running and keeps its
    // place until run_ended reports the end.
    ASSERT_TRUE(bench.scheduler.cancel(a));
    EXPECT_TRUE(bench.controls[a]->stop);
    EXPECT_FALSE(bench.controls[b]->stop);
    EXPECT_TRUE(bench.scheduler.was_cancelled(a));
    EXPECT_EQ(bench.state_of(u"A"_s), RowState::running);
    // Reported as failed, but the earlier cancel turns it into cancelled. The freed place goes to
    // C in the same call.
    bench.scheduler.run_ended(a, RowState::failed, u"ended"_s);
    EXPECT_EQ(bench.state_of(u"A"_s), RowState::cancelled);
    EXPECT_EQ(bench.state_of(u"B"_s), RowState::running);
    EXPECT_EQ(bench.state_of(u"C"_s), RowState::running);
    // A row that has ended has nothing left to cancel, so the answer is false.
    EXPECT_FALSE(bench.scheduler.cancel(a));
    ASSERT_TRUE(bench.scheduler.cancel(b));
    bench.scheduler.run_ended(b, RowState::saved);
    EXPECT_EQ(bench.state_of(u"B"_s), RowState::saved);
}

TEST(DownloadScheduler, ACancelledQueuedRowNeverStarts) {
    Bench bench;
    bench.add(u"A"_s);
    const quint64 b = bench.add(u"B"_s);
    bench.add(u"C"_s);
    // A queued row has no run to wait for, so it is cancelled at once and is passed over when A
    // ends.
    ASSERT_TRUE(bench.scheduler.cancel(b));
    EXPECT_EQ(bench.state_of(u"B"_s), RowState::cancelled);
    bench.finish_all();
    EXPECT_EQ(bench.order, (QStringList{u"A"_s, u"C"_s}));
}

TEST(DownloadScheduler, RetryQueuesAFailedOrCancelledRowAgain) {
    Bench bench;
    const quint64 a = bench.add(u"A"_s);
    const quint64 b = bench.add(u"B"_s);
    // Neither a running row (A) nor a queued one (B) can be retried.
    EXPECT_FALSE(bench.scheduler.retry(a));
    EXPECT_FALSE(bench.scheduler.retry(b));
    // This also starts B, the only row waiting, which is why B can be cancelled as a running row
    // next.
    bench.scheduler.run_ended(a, RowState::failed, u"No such video."_s);
    EXPECT_EQ(bench.model.find(a)->error, u"No such video.");
    bench.scheduler.cancel(b);
    bench.scheduler.run_ended(b, RowState::failed);
    ASSERT_EQ(bench.state_of(u"B"_s), RowState::cancelled);
    // Nothing is running by now, so A starts again within the call, its old error cleared. B then
    // finds the one place taken and has to queue.
    ASSERT_TRUE(bench.scheduler.retry(a));
    EXPECT_EQ(bench.state_of(u"A"_s), RowState::running);
    EXPECT_TRUE(bench.model.find(a)->error.isEmpty());
    ASSERT_TRUE(bench.scheduler.retry(b));
    EXPECT_EQ(bench.state_of(u"B"_s), RowState::queued);
    bench.finish_all();
    // Every start is recorded, so both rows appear twice. A is saved by now and can no longer be
    // retried.
    EXPECT_EQ(bench.order, (QStringList{u"A"_s, u"B"_s, u"A"_s, u"B"_s}));
    EXPECT_FALSE(bench.scheduler.retry(a));
}

TEST(DownloadScheduler, ProgressReachesOnlyRunningRowsAndEndAllEndsEveryRun) {
    Bench bench;
    bench.scheduler.set_limit(2);
    const quint64 a = bench.add(u"A"_s);
    const quint64 b = bench.add(u"B"_s);
    const quint64 c = bench.add(u"C"_s);
    bench.scheduler.run_progress(a, {12.5, u"1.00MiB/s"_s, u"00:03"_s});
    // C is still queued behind the limit of 2, so this report must be dropped without a trace in
    // its row.
    bench.scheduler.run_progress(c, {50.0, {}, {}});
    bench.scheduler.run_phase(b, u"merging"_s);
    EXPECT_DOUBLE_EQ(bench.model.find(a)->progress->percent, 12.5);
    EXPECT_FALSE(bench.model.find(c)->progress);
    EXPECT_EQ(bench.model.find(b)->phase_key, u"merging");
    // Like cancel, this raises the stop flag of each run. C never started, so it has no control to
    // look at.
    bench.scheduler.end_all();
    EXPECT_TRUE(bench.controls[a]->stop);
    EXPECT_TRUE(bench.controls[b]->stop);
    EXPECT_EQ(bench.controls.count(c), 0u);
}
