/*
 * Checks a scenario runner's static helpers with plain values, and its live file and closing with
 * a runner built by the bench fixture. updateLive() merges the given keys into the runner's live
 * map and then, when liveFile is set, writes the whole map there. The map therefore carries state
 * from one call to the next, and the steps of the live test build on each other. The closing test
 * covers state that the runner shares with the engine.
 */
#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_apps/testing/bench_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace harlune {
namespace {

struct RunnerPhoneRow {
    qint64 k;
    const char* number;
};

// GoogleTest finds this by argument-dependent lookup and prints k for a failing row instead of the
// struct's raw bytes.
void PrintTo(const RunnerPhoneRow& row, std::ostream* out) {
    *out << row.k;
}

class RunnerTestPhone : public ::testing::TestWithParam<RunnerPhoneRow> {};

// The thousands digit of k mod 10000 chooses the range and the last three digits end the number.
// So 3042 takes the fourth range with 042, and -9000 wraps to 1000, which is the second range with
// 000.
TEST_P(RunnerTestPhone, PicksTheRangeByThousandsAndKeepsThreeDigits) {
    EXPECT_EQ(ScenarioRunner::testPhone(GetParam().k), QString::fromLatin1(GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RunnerTestPhone,
    ::testing::Values(RunnerPhoneRow{0, "+447700900000"}, RunnerPhoneRow{7, "+447700900007"},
                      RunnerPhoneRow{999, "+447700900999"}, RunnerPhoneRow{1042, "+442079460042"},
                      RunnerPhoneRow{2042, "+441614960042"}, RunnerPhoneRow{3042, "+441214960042"},
                      RunnerPhoneRow{4042, "+441134960042"}, RunnerPhoneRow{5042, "+441314960042"},
                      RunnerPhoneRow{6042, "+441174960042"}, RunnerPhoneRow{7042, "+441154960042"},
                      RunnerPhoneRow{8042, "+442890180042"}, RunnerPhoneRow{9999, "+442920180999"},
                      // Only k mod 10000 counts, and it is never negative.
                      RunnerPhoneRow{10000, "+447700900000"}, RunnerPhoneRow{123456, "+441214960456"},
                      RunnerPhoneRow{-1, "+442920180999"}, RunnerPhoneRow{-10001, "+442920180999"},
                      RunnerPhoneRow{-9000, "+442079460000"}));

TEST(RunnerSalt, IsDrawnOnceFromOneHundredToNineHundredNinetyNine) {
    const int salt = ScenarioRunner::salt();
    EXPECT_GE(salt, 100);
    EXPECT_LE(salt, 999);
    EXPECT_EQ(ScenarioRunner::salt(), salt);
}

TEST(RunnerTestPhoneShape, EveryNumberIsAReservedUkNumber) {
    static const QRegularExpression shape(QStringLiteral("^\\+44\\d{10}$"));
    // The step is shorter than a range of 1000, so each range is hit on both sides of zero.
    for (qint64 k = -20000; k <= 20000; k += 37)
        EXPECT_TRUE(shape.match(ScenarioRunner::testPhone(k)).hasMatch()) << k;
}

class RunnerLive : public harlune::testing::BenchTest {};

TEST_F(RunnerLive, MergesKeysRewritesTheFileAndIgnoresWhatCannotBeWritten) {
    const std::unique_ptr<ScenarioRunner> runner = makeRunner(QStringLiteral("caller-x"));
    EXPECT_EQ(runner->callerModel, QStringLiteral("caller-x"));
    EXPECT_FALSE(runner->stopped);
    ASSERT_NE(runner->client, nullptr);

    // Without a live file only the map changes.
    runner->updateLive(Json{{"id", "r-1"}, {"turns", Json::array()}});
    EXPECT_EQ(runner->live, (Json{{"id", "r-1"}, {"turns", Json::array()}}));

    const QString path = tempPath("live.json");
    runner->liveFile = path;
    runner->updateLive(Json{{"turns", Json::array({"AI: Hello"})}, {"times", Json::array()}});
    // An unreadable file gives empty bytes, which match none of the texts expected below.
    const auto fileText = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The repeated key keeps its place and the new one goes last: keys stay in insertion order.
    EXPECT_EQ(fileText(), QByteArray(R"({"id":"r-1","turns":["AI: Hello"],"times":[]})"));
    // The whole file is replaced, never appended to.
    runner->live = Json::object();
    // This text is shorter than the one before, so leftover bytes would show.
    runner->updateLive(Json{{"id", "r-2"}});
    EXPECT_EQ(fileText(), QByteArray(R"({"id":"r-2"})"));
    // Values that are not an object add nothing; the file is still written.
    runner->updateLive(Json::array({1, 2}));
    EXPECT_EQ(fileText(), QByteArray(R"({"id":"r-2"})"));

    // A file that cannot be written is ignored.
    runner->liveFile = tempPath("missing/folder/live.json");
    EXPECT_NO_THROW(runner->updateLive(Json{{"done", 1}}));
    // The merge holds although the write failed.
    EXPECT_EQ(runner->live, (Json{{"id", "r-2"}, {"done", 1}}));
    EXPECT_FALSE(QFileInfo::exists(*runner->liveFile));
}

TEST_F(RunnerLive, ClosingClearsTheAppUnderTest) {
    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    // Setting an app id is what makes the engine report running tests.
    engine().setTestAppId(41);
    ASSERT_TRUE(engine().testsRunning());
    runner->close();
    EXPECT_EQ(engine().testAppId(), std::nullopt);
}

} // namespace
} // namespace harlune
