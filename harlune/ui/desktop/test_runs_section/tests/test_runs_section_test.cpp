/*
 * Drives the section's view model without any view, from files in the engine's results folder to
 * the texts, chips and tiles it offers. A test starts the state, fills the folder, opens the
 * section and waits for its reading to end; later changes on disk are noticed when the test moves
 * the engine's clock on and fires the timers that are due. The tiles model is checked for correct
 * row signals all the while. Reading ends through the event loop, so values are compared after
 * that wait.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_section_model.h"

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_runs_fixture.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/async/clock_timers.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// What the status says when there is no result and no run to report; the empty-folder test
// compares the whole text with it.
const QString kIntroduction = QStringLiteral(
    "Test your assistant on your own apps: pretend customers phone it, and each booking or order is checked "
    "on the app’s website.");

// The section's view model over a real engine, its results folder filled by the test.
class TestRunsSectionTest : public DeskEngineTest {
protected:
    // The order matters: the tester watches the tiles model that the section owns, and the section
    // points to the state, so both go before the base class does its part.
    void TearDown() override {
        tester.reset();
        section.reset();
        DeskEngineTest::TearDown();
    }

    QString folder() const { return state->testRunsFolder(); }
    QString resultsFile() const { return folder() + QStringLiteral("/app-2026-01-05T09-00-00.jsonl"); }

    // Shows the section and waits for its first reading to end.
    void open() {
        section = std::make_unique<TestRunsSectionModel>();
        // Fatal mode aborts the program on a broken model rule, such as rows changing without
        // their signals. It is attached before the state is set, so it sees the first filling as
        // well.
        tester = std::make_unique<QAbstractItemModelTester>(
            section->tiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        section->setModelObject(state.get());
        ASSERT_TRUE(settled());
    }
    bool settled() {
        // Runs the event loop while it waits. It returns at once when nothing is loading and gives
        // false after ten seconds.
        return QTest::qWaitFor([&] { return !section->loading(); }, 10'000);
    }
    // Moves the engine's clock on; the section polls when 5 s have passed since its last look.
    void wait(std::chrono::milliseconds by) {
        clock.advance(by);
        // Advancing the clock alone runs nothing; the timers now due have to be fired by hand. A
        // poll that finds a change starts a reading, which the next line waits for.
        engine().timers().fireDue();
        ASSERT_TRUE(settled());
    }

    // One value of every tile in the order shown, so a test can compare a whole column at once. An
    // unknown key gives empty texts.
    QStringList column(const char* key) const {
        QStringList out;
        for (const auto& [id, item] : section->tiles()->entries())
            out << item.value(QString::fromLatin1(key)).toString();
        return out;
    }
    // The tile keys are the result ids, in the order shown.
    QStringList keys() const {
        QStringList out;
        for (const auto& entry : section->tiles()->entries())
            out << entry.first;
        return out;
    }
    QStringList chips(const char* key) const {
        QStringList out;
        for (const QVariant& chip : section->appChips())
            out << chip.toMap().value(QString::fromLatin1(key)).toString();
        return out;
    }

    std::unique_ptr<TestRunsSectionModel> section;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TestRunsSectionTest, ShowsTheMergedResultsNewestFirstWithTheirCounts) {
    startState();
    ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    open();
    ASSERT_TRUE(section->hasResults());
    // Five ids remain after merging and barber-2 is the one that passed, hence 1 of 5 and 20%.
    EXPECT_EQ(section->heading(), u"1 of 5 test scenarios passed");
    EXPECT_EQ(section->rateText(), u"20%");
    EXPECT_EQ(section->rateToneName(), u"red");
    EXPECT_EQ(section->phoneCallsText(), u"4 phone calls");
    // The chips follow the order in which the apps first appear in the list. Half passed, as for
    // barber, is still red.
    EXPECT_EQ(chips("label"), (QStringList{u"cafe 0/2"_qs, u"barber 1/2"_qs, u"pizzeria 0/1"_qs}));
    EXPECT_EQ(chips("tone"), (QStringList{u"red"_qs, u"red"_qs, u"red"_qs}));
    EXPECT_EQ(section->listTitle(), u"5 scenarios · newest first");
    EXPECT_EQ(keys(), (QStringList{u"cafe-2"_qs, u"7"_qs, u"barber-2"_qs, u"pizza-1"_qs, u"barber-1"_qs}));
    EXPECT_EQ(column("title"), (QStringList{u"cafe · speak to a person"_qs, u"cafe · order collection"_qs,
                                            u"barber · ask price"_qs, u"pizzeria · order delivery"_qs,
                                            u"barber · book a haircut"_qs}));
    // A result without "pass" failed; a passed website-only result has no caller turn; a scenario run twice
    // shows its later line.
    EXPECT_EQ(column("subtitle"), (QStringList{u"No reason was recorded."_qs, u"No reason was recorded."_qs,
                                               u"Website / tools only"_qs, u"no order was saved"_qs,
                                               u"the booking was for Sunday"_qs}));
    // The result with id 7 has no usable seconds, so the dash takes the place of the number.
    EXPECT_EQ(column("meta"), (QStringList{u"cafe-2 · 9s"_qs, u"7 · –s"_qs, u"barber-2 · 5s"_qs,
                                           u"pizza-1 · 44.5s"_qs, u"barber-1 · 35s"_qs}));
    EXPECT_EQ(column("pill")[4], u"your assistant · in a hurry");
    EXPECT_FALSE(section->canShowMore());
}

TEST_F(TestRunsSectionTest, ListsTheVoiceTestCallsFromTheirResultsListOneTilePerCall) {
    startState();
    // As voice test callers leave it: a stopped call, then two calls of one persona in the same second.
    ASSERT_TRUE(copyFixture(QStringLiteral("voice"), folder()));
    open();
    // Newest first also holds within one second: the second call of the persona, with "-2" on its
    // id, stands above the first.
    EXPECT_EQ(keys(),
              (QStringList{u"voice-2027-01-04T09-20-05-booking-2"_qs, u"voice-2027-01-04T09-20-05-booking"_qs,
                           u"voice-2027-01-04T09-13-21-hurried"_qs}));
    const QString booking = u"voice · Book a table for four on Saturday at seven in the evening."_qs;
    EXPECT_EQ(column("title"),
              (QStringList{booking, booking,
                           u"voice · Order quickly, change the order once and hear the total again."_qs}));
    // A failed call shows its reason and a passed one the caller's first words, so the middle tile
    // is the one that passed. It is also the 1 in the chip's 1/3.
    EXPECT_EQ(column("subtitle"),
              (QStringList{u"No reply within 20 s after: My name is Jo, and my number is 07700 900 123."_qs,
                           u"Hello, I would like to book a table for four people on Saturday at seven."_qs,
                           u"The call was stopped before its end."_qs}));
    EXPECT_EQ(column("pill"),
              (QStringList{u"your assistant · Table booking"_qs, u"your assistant · Table booking"_qs,
                           u"your assistant · In a hurry"_qs}));
    EXPECT_EQ(column("meta")[1], u"voice-2027-01-04T09-20-05-booking · 41.3s");
    EXPECT_EQ(chips("label"), QStringList{u"voice 1/3"_qs});
    EXPECT_EQ(section->phoneCallsText(), u"3 phone calls");
}

TEST_F(TestRunsSectionTest, NoFolderOrNoResultsFilesLeaveItEmpty) {
    startState();
    open();
    // Opening the section does not create the folder.
    EXPECT_FALSE(QDir(folder()).exists());
    EXPECT_FALSE(section->hasResults());
    EXPECT_EQ(section->sizeSignature(), -1) << "a missing folder is not looked into";
    EXPECT_EQ(section->statusText(), kIntroduction);

    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(writeText(folder() + QStringLiteral("/notes.txt"), resultLine("x", "cafe", true)));
    // The file holds a good result line under another suffix, so its name alone keeps it out.
    wait(5s);
    // The signature moves from -1 to 0: the folder is now looked into, and the text file adds
    // nothing to the size.
    EXPECT_EQ(section->sizeSignature(), 0);
    EXPECT_FALSE(section->hasResults());
    EXPECT_EQ(section->tiles()->rowCount(), 0);
}

TEST_F(TestRunsSectionTest, FiltersNarrowTheListButNotTheCounts) {
    startState();
    ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    open();

    section->setResultFilter(QStringLiteral("failed"));
    EXPECT_EQ(keys(), (QStringList{u"cafe-2"_qs, u"7"_qs, u"pizza-1"_qs, u"barber-1"_qs}));
    EXPECT_EQ(section->listTitle(), u"4 scenarios · newest first");
    section->setResultFilter(QStringLiteral("passed"));
    EXPECT_EQ(keys(), QStringList{u"barber-2"_qs});
    EXPECT_EQ(section->listTitle(), u"1 scenario · newest first");
    section->setResultFilter(QStringLiteral("nonsense"));
    // An unknown filter name is ignored and the last good one stays.
    EXPECT_EQ(section->resultFilter(), u"passed");
    EXPECT_EQ(section->heading(), u"1 of 5 test scenarios passed") << "the summary ignores the filters";

    // Back to all results first, because neither cafe result passed and the list would otherwise
    // be empty.
    section->setResultFilter(QStringLiteral("all"));
    section->tapApp(QStringLiteral("cafe"));
    EXPECT_EQ(section->appFilter(), u"cafe");
    EXPECT_EQ(keys(), (QStringList{u"cafe-2"_qs, u"7"_qs}));
    // The chip of the chosen app turns blue and the others keep the tone of their rate.
    EXPECT_EQ(chips("tone"), (QStringList{u"blue"_qs, u"red"_qs, u"red"_qs}));
    EXPECT_EQ(section->showingText(), u"Showing cafe ✕");
    section->tapApp(QStringLiteral("cafe"));
    EXPECT_EQ(section->appFilter(), u"all") << "the chip of the filtered app clears the filter";
    EXPECT_EQ(section->showingText(), QString());

    section->tapApp(QStringLiteral("barber"));
    section->setResultFilter(QStringLiteral("failed"));
    // Both filters apply together: barber has two results, and one of them failed.
    EXPECT_EQ(keys(), QStringList{u"barber-1"_qs});
    section->clearAppFilter();
    EXPECT_EQ(section->appFilter(), u"all");
    // Clearing the app leaves the result filter on "failed", so four of the five are listed and
    // not all.
    EXPECT_EQ(keys().size(), 4);
}

TEST_F(TestRunsSectionTest, ShowMoreAddsAHundredAndFiltersKeepWhatIsShown) {
    startState();
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Every third result fails, so the 240 lines hold 160 passed and 80 failed ones.
    ASSERT_TRUE(writeText(resultsFile(), resultLines(240, "cafe")));
    open();
    EXPECT_EQ(section->tiles()->rowCount(), 60);
    EXPECT_TRUE(section->canShowMore());
    EXPECT_EQ(section->listTitle(), u"240 scenarios · newest first");
    // The ids count up from case-0, so the last line written is at the top.
    EXPECT_EQ(keys().first(), u"case-239");

    section->setResultFilter(QStringLiteral("passed"));
    EXPECT_EQ(section->tiles()->rowCount(), 60);
    section->showMore();
    // 60 and 100 more make 160, exactly the number of passed results. The limit is kept when the
    // filter changes, so "all" then shows 160 of 240 and still offers more.
    EXPECT_EQ(section->shown(), 160);
    EXPECT_EQ(section->tiles()->rowCount(), 160);
    EXPECT_FALSE(section->canShowMore()) << "160 passed results, all shown";
    section->setResultFilter(QStringLiteral("all"));
    EXPECT_EQ(section->tiles()->rowCount(), 160);
    EXPECT_TRUE(section->canShowMore());
    section->showMore();
    // The limit is now above the number of results, so the row count stops at 240.
    EXPECT_EQ(section->tiles()->rowCount(), 240);
    EXPECT_FALSE(section->canShowMore());
}

TEST_F(TestRunsSectionTest, AppendedLinesChangeRowsInPlaceWithinFiveSeconds) {
    startState();
    ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    open();
    // The spies start after the first reading, so they count what the appended lines cause and not
    // the first filling.
    QSignalSpy resets(section->tiles(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(section->tiles(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(section->tiles(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy updated(section->tiles(), &QAbstractItemModel::dataChanged);

    // The file as a lane leaves it mid-write: a new line, pizza-1 run again and passed, and half a line.
    ASSERT_TRUE(appendText(resultsFile(), "\n" + resultLine("cafe-9", "cafe", true) +
                                              resultLine("pizza-1", "pizzeria", true) +
                                              "{\"id\":\"cafe-10\",\"pa"));
    // The appended text begins with a line break because the fixture ends in a half-written line;
    // without it cafe-9 would be joined to that line and lost.
    wait(4900ms);
    EXPECT_EQ(section->tiles()->rowCount(), 5) << "not looked at before 5 s";
    wait(100ms);
    EXPECT_EQ(keys(), (QStringList{u"cafe-9"_qs, u"cafe-2"_qs, u"7"_qs, u"barber-2"_qs, u"pizza-1"_qs,
                                   u"barber-1"_qs}));
    // cafe-9 and the new run of pizza-1 join barber-2 as passed. The half line for cafe-10 is no
    // result yet, so the total is 6.
    EXPECT_EQ(section->heading(), u"3 of 6 test scenarios passed");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row, here the top of the list.
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    ASSERT_EQ(updated.count(), 1);
    // pizza-1 was in row 3 and is reported in row 4, so its change comes after the new row went in
    // above it. The one signal also shows that unchanged rows are not reported.
    EXPECT_EQ(updated.first().at(0).toModelIndex().row(), 4);
    // Now that it passed, the tile shows the caller's first words in place of the failure.
    EXPECT_EQ(column("subtitle")[4], u"A table for two, please.");

    // The rest of the half line arrives.
    ASSERT_TRUE(appendText(resultsFile(), "ss\":true}\n"));
    wait(5s);
    // The two halves join into {"id":"cafe-10","pass":true}, which is a whole line and a new id.
    EXPECT_EQ(keys().first(), u"cafe-10");
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(TestRunsSectionTest, AFileRewrittenAtTheSameSizeIsNotReadAgain) {
    startState();
    ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    open();
    QFile file(resultsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // The new id is as long as the old one, so the size signature does not change.
    text.replace("pizza-1", "pizza-8");
    ASSERT_TRUE(writeText(resultsFile(), text));
    wait(5s);
    EXPECT_TRUE(keys().contains(u"pizza-1"_qs));

    // The next change in size reads everything again, the rewrite too.
    ASSERT_TRUE(appendText(resultsFile(), "\n"));
    wait(5s);
    // A single line break was enough: it adds a byte to the size but no result, and the whole file
    // is read again.
    EXPECT_TRUE(keys().contains(u"pizza-8"_qs));
    EXPECT_FALSE(keys().contains(u"pizza-1"_qs));
}

} // namespace
} // namespace harlune::desk
