/*
 * Checks that the print journal's file carries the state of each job over a restart: whether it
 * was sent, whether it printed, and which outcome is still to be reported. The tests record steps
 * through one PrintJournal, open a second one on the same folder and question that. Some of them
 * write raw bytes into the file to imitate a crash or foreign lines, and others set small limits
 * to see what a rewrite of the file keeps.
 */
#include "brenvik_app/src/cloud/printing/print_journal.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::testing::print_journal_test {
namespace {

using Outcome = PrintJournal::Outcome;

class PrintJournalTest : public ::testing::Test {
protected:
    // The old journal is destroyed first. A plain assignment would build the new one while the old
    // one still existed on the same file.
    void reopen() {
        journal.reset();
        journal = std::make_unique<PrintJournal>(folder.path());
    }
    QByteArray fileBytes() const {
        QFile file(journal->filePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Returns void because ASSERT_TRUE needs it; a failure leaves only this helper, not the test.
    void appendRaw(const QByteArray& bytes) const {
        QFile file(journal->filePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }

    // Declared before the journal, whose initializer uses its path; it is also removed after the
    // journal is gone.
    QTemporaryDir folder;
    std::unique_ptr<PrintJournal> journal = std::make_unique<PrintJournal>(folder.path());
};

TEST_F(PrintJournalTest, EveryStepOutlivesTheProcess) {
    // Four jobs stop at different steps: 1 printed, 2 sent with no end, 3 failed without being
    // sent, 4 sent and then failed.
    journal->sending(1, QStringLiteral("Kitchen"));
    journal->printed(1);
    journal->sending(2, QStringLiteral("Bar"));
    journal->outcome({3, false, QStringLiteral("Bar: The printer is out of paper."), true});
    journal->sending(4, QStringLiteral("Bar"));
    journal->outcome({4, false, QStringLiteral("Bar: may have printed"), false});
    reopen();

    EXPECT_TRUE(journal->wasPrinted(1));
    EXPECT_EQ(journal->pendingOutcome(1), (Outcome{1, true, std::nullopt, false}));
    EXPECT_TRUE(journal->wasSent(2));
    EXPECT_FALSE(journal->wasPrinted(2));
    EXPECT_EQ(journal->printerNameOf(2), "Bar");
    // An outcome alone does not make a job a sent one.
    EXPECT_FALSE(journal->wasSent(3));
    EXPECT_EQ(journal->unreported(),
              (std::vector<Outcome>{{1, true, std::nullopt, false},
                                    {3, false, QStringLiteral("Bar: The printer is out of paper."), true},
                                    {4, false, QStringLiteral("Bar: may have printed"), false}}));
    // Job 2 only: 1 and 4 were sent too but have an outcome.
    EXPECT_EQ(journal->interrupted(), (std::vector<PrintJournal::Interrupted>{{2, QStringLiteral("Bar")}}));
}

// Reporting clears the outcome of all three jobs. Jobs 1 and 3 are still known as sent, and 1 as
// printed, while 2 never reached the printer and is forgotten entirely.
TEST_F(PrintJournalTest, AReportedJobLeavesTheJournalButOneThatWasSentIsRemembered) {
    journal->sending(1, QStringLiteral("Kitchen"));
    journal->printed(1);
    journal->reported(1);
    journal->outcome({2, false, QStringLiteral("Kitchen: paper out"), true});
    journal->reported(2);
    journal->sending(3, QStringLiteral("Kitchen"));
    journal->outcome({3, false, QStringLiteral("Kitchen: may have printed"), false});
    journal->reported(3);
    reopen();

    EXPECT_TRUE(journal->unreported().empty());
    EXPECT_TRUE(journal->interrupted().empty());
    EXPECT_TRUE(journal->wasPrinted(1));
    EXPECT_FALSE(journal->wasSent(2));
    EXPECT_EQ(journal->pendingOutcome(2), std::nullopt);
    EXPECT_TRUE(journal->wasSent(3));
    EXPECT_FALSE(journal->wasPrinted(3));
}

TEST_F(PrintJournalTest, ALineCutByACrashIsDroppedAndWhatFollowsStillReads) {
    journal->sending(1, QStringLiteral("Kitchen"));
    // Cut in the middle of a word, with no closing quote and no line end.
    appendRaw(R"({"id":1,"step":"prin)");
    reopen();
    // The cut step does not count, so job 1 is back to sent without an end.
    EXPECT_FALSE(journal->wasPrinted(1));
    EXPECT_EQ(journal->interrupted().size(), 1u);

    // The next record must not be glued to the cut one.
    journal->sending(2, QStringLiteral("Bar"));
    reopen();
    EXPECT_TRUE(journal->wasSent(2));
    EXPECT_EQ(journal->printerNameOf(2), "Bar");
}

TEST_F(PrintJournalTest, LinesThatDoNotReadAreSkipped) {
    journal->sending(1, QStringLiteral("Kitchen"));
    // Plain text, an id given as text, an unknown step, a list and an empty line.
    appendRaw("not json\n{\"id\":\"2\",\"step\":\"sending\"}\n{\"id\":3,\"step\":\"eaten\"}\n[]\n\n");
    journal.reset();
    // The name is spelled out because there is no journal left to ask for its path.
    QFile file(folder.filePath(QStringLiteral("print_journal.jsonl")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("{\"id\":4,\"step\":\"sending\",\"printer\":\"Bar\"}\n");
    file.close();
    reopen();
    EXPECT_TRUE(journal->wasSent(1));
    EXPECT_FALSE(journal->wasSent(2));
    EXPECT_FALSE(journal->wasSent(3));
    // Reading goes on past the bad lines instead of stopping at the first.
    EXPECT_TRUE(journal->wasSent(4));
}

TEST_F(PrintJournalTest, StaysSmallAndRemembersTheLatestSentJobs) {
    const PrintJournal::Limits limits{.keptSent = 20, .rewriteAfter = 50};
    journal = std::make_unique<PrintJournal>(folder.path(), limits);
    // 60 jobs of three records each, 180 in all, against a limit of 20 remembered jobs.
    const int jobs = 3 * limits.keptSent;
    qsizetype largest = 0;
    for (int job = 1; job <= jobs; ++job) {
        journal->sending(job, QStringLiteral("Kitchen"));
        journal->printed(job);
        journal->reported(job);
        largest = std::max(largest, fileBytes().size());
    }
    // Job 61 is left open, to show that it is kept beside the remembered ones.
    journal->sending(jobs + 1, QStringLiteral("Kitchen"));
    // One line is at most about 50 bytes: the remembered jobs and the records since the last rewrite.
    EXPECT_LT(largest, 50 * (3 * limits.keptSent + limits.rewriteAfter));
    journal.reset();
    journal = std::make_unique<PrintJournal>(folder.path(), limits);
    // The edge of the limit: of 60 jobs the latest 20 are 41 to 60, so 40 is forgotten and 41 is
    // still known.
    EXPECT_FALSE(journal->wasSent(jobs - limits.keptSent));
    EXPECT_TRUE(journal->wasPrinted(jobs - limits.keptSent + 1));
    EXPECT_TRUE(journal->wasPrinted(jobs));
    EXPECT_EQ(journal->interrupted(),
              (std::vector<PrintJournal::Interrupted>{{jobs + 1, QStringLiteral("Kitchen")}}));
    // After opening there is no allowance for rewriteAfter: three lines for each of 20 jobs and
    // one for the open job make 61 lines, or 3050 bytes.
    EXPECT_LT(fileBytes().size(), 50 * (3 * limits.keptSent + 1));
}

// keptSent is 5 and 39 jobs follow, so job 1 would be long forgotten if it counted like the
// others. Its unreported outcome is what keeps it.
TEST_F(PrintJournalTest, AnUnreportedOutcomeIsKeptHoweverManyJobsFollow) {
    const PrintJournal::Limits limits{.keptSent = 5, .rewriteAfter = 10};
    journal = std::make_unique<PrintJournal>(folder.path(), limits);
    journal->sending(1, QStringLiteral("Kitchen"));
    journal->outcome({1, false, QStringLiteral("Kitchen: may have printed"), false});
    for (int job = 2; job <= 40; ++job) {
        journal->sending(job, QStringLiteral("Kitchen"));
        journal->printed(job);
        journal->reported(job);
    }
    journal.reset();
    journal = std::make_unique<PrintJournal>(folder.path(), limits);
    EXPECT_EQ(journal->unreported(),
              (std::vector<Outcome>{{1, false, QStringLiteral("Kitchen: may have printed"), false}}));
    EXPECT_TRUE(journal->wasSent(1));
}

TEST(PrintJournalFolder, AFolderThatCannotBeMadeIsAnError) {
    QTemporaryDir parent;
    // A plain file stands where the path needs a folder, so creating the folder fails whatever the
    // permissions are.
    QFile blocker(parent.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(PrintJournal(parent.filePath(QStringLiteral("file/journal"))), PrintJournalError);
}

} // namespace
} // namespace brenvik::testing::print_journal_test
