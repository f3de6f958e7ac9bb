/*
 * Checks how results files are found, merged and read again, on a real folder that is made afresh
 * for every test. listResultsFiles picks the files and their total size, readResults turns their
 * lines into summaries with one entry per id, and ResultsWatch compares the total size with that
 * of its last look to tell whether reading is needed. The watch remembers that size between calls,
 * so the order of calls inside its test matters.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_loader.h"

#include "harlune/ui/desktop/test_runs_section/tests/test_runs_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace harlune::desk {
namespace {

using namespace testing;

class ResultsFolder : public ::testing::Test {
protected:
    // A fatal failure in here makes gtest skip the test body, so no test runs on a half-copied
    // folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    }
    QString folder() const { return dir.filePath(QStringLiteral("test-runs")); }
    QString file(const QString& name) const { return folder() + u'/' + name; }
    static QStringList ids(const std::vector<ResultSummary>& results) {
        QStringList out;
        for (const ResultSummary& result : results)
            out << result.id;
        return out;
    }
    QTemporaryDir dir;
    const QString fixtureFile = QStringLiteral("app-2026-01-05T09-00-00.jsonl");
};

TEST_F(ResultsFolder, MergesByIdKeepingTheFirstPlaceAndTheLatestLine) {
    const ResultsFiles files = listResultsFiles(folder());
    ASSERT_EQ(files.paths, QStringList{file(fixtureFile)});
    const std::vector<ResultSummary> results = readResults(files.paths);
    // Newest first; barber-1 ran twice and keeps the place of its first line. Blank lines, a line that is
    // not JSON, an array and the half-written last line are left out; a number id reads as text.
    EXPECT_EQ(ids(results),
              (QStringList{u"cafe-2"_qs, u"7"_qs, u"barber-2"_qs, u"pizza-1"_qs, u"barber-1"_qs}));
    const ResultSummary& rerun = results.back();
    EXPECT_FALSE(rerun.passed);
    EXPECT_EQ(rerun.firstFailure, u"the booking was for Sunday"_qs);
    EXPECT_EQ(rerun.seconds, u"35");
    EXPECT_TRUE(rerun.line.startsWith("{\"id\":\"barber-1\"")) << "the line is kept trimmed";
    EXPECT_TRUE(rerun.line.endsWith('}'));
}

TEST_F(ResultsFolder, OnlyPlainResultsFilesDirectlyInTheFolderCount) {
    const QString outside = dir.filePath(QStringLiteral("outside.jsonl"));
    ASSERT_TRUE(writeText(outside, resultLine("outside", "x", true)));
    // The link points to a good results file, so being a link is the one thing that can keep it
    // out.
    ASSERT_TRUE(QFile::link(outside, file(QStringLiteral("linked.jsonl"))));
    // A folder whose name matches the suffix, with a good file inside: neither is listed, so the
    // search does not go down into folders.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("old.jsonl"))));
    ASSERT_TRUE(writeText(file(QStringLiteral("old.jsonl/inner.jsonl")), resultLine("inner", "x", true)));
    // Opening a pipe for reading blocks until something writes to it, so a pipe taken for a
    // results file could hang the reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe.jsonl"))).constData(), 0600), 0);
    // The suffix is matched with its case, so this good line is not counted either.
    ASSERT_TRUE(writeText(file(QStringLiteral("UPPER.JSONL")), resultLine("upper", "x", true)));

    const ResultsFiles files = listResultsFiles(folder());
    EXPECT_TRUE(files.folderExists);
    EXPECT_EQ(files.paths, QStringList{file(fixtureFile)});
    EXPECT_EQ(files.size, QFileInfo(file(fixtureFile)).size());
    EXPECT_EQ(readResults(files.paths).size(), 5u);
}

TEST_F(ResultsFolder, FilesAreReadInTheGivenOrderAndLaterLinesWin) {
    ASSERT_TRUE(writeText(file(QStringLiteral("a.jsonl")),
                          resultLine("x", "one", false) + resultLine("y", "one", true)));
    ASSERT_TRUE(writeText(file(QStringLiteral("b.jsonl")),
                          resultLine("z", "two", true) + resultLine("x", "two", true)));
    const std::vector<ResultSummary> results =
        readResults({file(QStringLiteral("a.jsonl")), file(QStringLiteral("b.jsonl"))});
    // The first places over both files are x, y, z, and newest first turns them into z, y, x. The
    // x of b.jsonl replaces the content of the earlier one but not its place.
    EXPECT_EQ(ids(results), (QStringList{u"z"_qs, u"y"_qs, u"x"_qs}));
    EXPECT_EQ(results.back().app, u"two");
    EXPECT_TRUE(results.back().passed);
}

TEST_F(ResultsFolder, UnreadableAndMissingFilesAreSkipped) {
    ASSERT_TRUE(writeText(file(QStringLiteral("a.jsonl")), resultLine("x", "one", true)));
    const std::vector<ResultSummary> results =
        readResults({file(QStringLiteral("gone.jsonl")), file(QStringLiteral("a.jsonl"))});
    // The missing file comes first in the list, which shows that it does not end the reading of
    // those after it.
    EXPECT_EQ(ids(results), QStringList{u"x"_qs});
    EXPECT_TRUE(readResults({}).empty());
}

TEST_F(ResultsFolder, TheSizeSignatureDecidesWhetherToRead) {
    ResultsWatch watch;
    // -1 stands for no look so far. It differs from the 0 of an empty folder, so the first look at
    // an empty folder still counts as a change.
    EXPECT_EQ(watch.signature(), -1);
    const std::optional<QStringList> first = watch.changedFiles(folder());
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, QStringList{file(fixtureFile)});
    EXPECT_EQ(watch.signature(), QFileInfo(file(fixtureFile)).size());

    EXPECT_FALSE(watch.changedFiles(folder())) << "nothing changed";

    // The same total size with other content: not read again.
    QFile original(file(fixtureFile));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray text = original.readAll();
    original.close();
    // Both ids have the same number of bytes, so the total size stays as it was.
    text.replace("barber-1", "barber-9");
    ASSERT_TRUE(writeText(file(fixtureFile), text));
    EXPECT_FALSE(watch.changedFiles(folder()));

    // A file that grows is.
    ASSERT_TRUE(appendText(file(fixtureFile), "\n" + resultLine("new", "cafe", true)));
    // This look also stores the new size, which is why the same call right after it reports
    // nothing.
    EXPECT_TRUE(watch.changedFiles(folder()));
    EXPECT_FALSE(watch.changedFiles(folder()));

    // A new empty folder differs from the files before it, and a missing one is not looked at.
    ResultsWatch empty;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("empty"))));
    const std::optional<QStringList> none = empty.changedFiles(dir.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(empty.signature(), 0);
    EXPECT_FALSE(empty.changedFiles(dir.filePath(QStringLiteral("empty"))));
    ResultsWatch missing;
    EXPECT_FALSE(missing.changedFiles(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(missing.changedFiles(QString()));
    // Looking for a missing folder leaves the signature alone, so the folder counts as changed
    // once it appears, even when it is empty.
    EXPECT_EQ(missing.signature(), -1);
}

} // namespace
} // namespace harlune::desk
