/*
 * Checks the voice turn log byte for byte, down to key order, optional keys and the closing
 * newline. A fixture gives each test its own temporary folder and a clock moved by hand, so the
 * times in the expected lines can be worked out in advance. Two tests compare the lines written
 * for finished VoiceTurn values and for a TurnContext plus the way it ended; the other two cover
 * moving the file aside at a size cap and folders where no log can be written. Start times have to
 * be read before the clock is advanced, or the durations come out as zero.
 */
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/engine/voice_turn_log.h"
#include "platform/async/clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// Gives an empty array when the file can't be opened, so a missing log and an empty one look the
// same to the caller.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VoiceTurnLogTest : public ::testing::Test {
protected:
    QString logPath() const { return QDir(dir.path()).filePath(VoiceTurnLog::fileName); }

    // The local time of `ms` as the log writes it, up to the milliseconds.
    static QString local(qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }

    // Made anew for each test and deleted with the fixture, so no log carries over from one test
    // to the next.
    QTemporaryDir dir;
    // Moves only when a test advances it, which makes the `ms` values exact.
    platform::ManualClock clock{1'700'000'000'000};
};

TEST_F(VoiceTurnLogTest, LinesCarryExactlyTheKeysOfHowTheTurnEnded) {
    const qint64 startMs = clock.nowMs();
    const QString at = local(startMs);
    // QMap sorts these keys by name, yet the expected lines list start, save_on_yes, reply: the
    // log keeps an order of its own. `route` and `hand_over` are 0 and must not appear.
    const QMap<QString, qint64> stages{
        {"reply", 1200}, {"route", 0}, {"start", 3}, {"hand_over", 0}, {"save_on_yes", 7}};
    struct Case {
        const char* what;
        VoiceTurn turn;
        QString line;
    };
    // `dropped` appears only when true, `room` and `stages` only when set. In the last case the
    // start has 250 extra microseconds, so `at` gains three digits, and 1,500,000 - 250 =
    // 1,499,750 microseconds is written as 1499: cut down, not rounded.
    const std::vector<Case> cases{
        {"full pipeline",
         VoiceTurn{"caller", "en", "Table for two at 7", "Booked for two at 7pm.", startMs * 1000, false,
                   QStringLiteral("pstn-in-1-_+447700900123_x"), stages},
         R"({"at":")" + at +
             R"(","mode":"caller","lang":"en","heard":"Table for two at 7","said":"Booked for two at 7pm.","ms":1500,"room":"pstn-in-1-_+447700900123_x","stages":{"start":3,"save_on_yes":7,"reply":1200}})"},
        {"client gone during the model run",
         VoiceTurn{"owner", "fa", "سلام", "One moment. ", startMs * 1000, true, std::nullopt, stages},
         R"({"at":")" + at +
             R"(","mode":"owner","lang":"fa","heard":"سلام","said":"One moment. ","ms":1500,"dropped":true,"stages":{"start":3,"save_on_yes":7,"reply":1200}})"},
        {"goodbye short cut",
         VoiceTurn{"outbound#12", "en", "bye", "Thanks for calling — goodbye!", startMs * 1000, false,
                   QStringLiteral("room-a"), std::nullopt},
         R"({"at":")" + at +
             R"(","mode":"outbound#12","lang":"en","heard":"bye","said":"Thanks for calling — goodbye!","ms":1500,"room":"room-a"})"},
        {"card numbers and microseconds",
         VoiceTurn{"caller", "en", "card 4111 1111 1111 1111 ok", "Not 4111111111111111",
                   startMs * 1000 + 250, false, std::nullopt, std::nullopt},
         R"({"at":")" + at +
             R"(250","mode":"caller","lang":"en","heard":"card [card number removed] ok","said":"Not [card number removed]","ms":1499})"},
    };
    clock.advance(1500ms);
    for (const Case& each : cases)
        EXPECT_EQ(VoiceTurnLog::line(each.turn, clock.nowMs() * 1000), each.line.toUtf8() + "\n")
            << each.what;

    // The same lines, appended in order.
    VoiceTurnLog log(dir.path(), clock);
    QByteArray expected;
    for (const Case& each : cases) {
        log.logVoiceTurn(each.turn);
        expected += each.line.toUtf8() + "\n";
    }
    EXPECT_EQ(readFile(logPath()), expected);
}

TEST_F(VoiceTurnLogTest, ACallsTurnIsLoggedAsItEnded) {
    TurnContext turn;
    turn.mode = QStringLiteral("owner");
    turn.language = QStringLiteral("en");
    turn.room = QStringLiteral("talk-owner-1");
    turn.callerText = QStringLiteral("Charge 4111 1111 1111 1111 please");
    // Milliseconds here, while the VoiceTurn values above take their start in microseconds.
    turn.turnStart = clock.nowMs();
    turn.spoken = QStringLiteral("Done.");
    turn.stages = {{"start", 4}, {"route", 0}, {"reply", 900}};
    // Stops inside the open `said` string, so that each case can add its own text and the keys
    // that follow.
    const QString start =
        R"({"at":")" + local(turn.turnStart) +
        R"(","mode":"owner","lang":"en","heard":"Charge [card number removed] please","said":")";
    const QString stages = R"("stages":{"start":4,"reply":900}})";
    struct Case {
        const char* what;
        std::function<void(TurnContext&)> set;
        TurnEnd end;
        // Handed to logTurn() as the closing line. The short cut and the refusal fill it in, and
        // the turn's own `spoken` text is then absent from the log.
        QString line;
        QString expected;
    };
    const auto none = [](TurnContext&) {};
    const auto quick = [](TurnContext& t) {
        t.quickLine = QStringLiteral("Sure, one sec. ");
        t.quickMs = 42;
    };
    // clientGone gives `dropped`, but not when cutLong is set too. A cancelled turn is `dropped`
    // even with clientGone unset, loses its room, and shows the quick line without the `[42 ms]`
    // mark. The short cut and the refusal keep the room but carry no stages.
    const std::vector<Case> cases{
        {"a whole turn",
         none,
         TurnEnd::full,
         {},
         start + R"(Done.","ms":250,"room":"talk-owner-1",)" + stages},
        {"a whole turn with an at-once holding line",
         quick,
         TurnEnd::full,
         {},
         start + R"([42 ms] Sure, one sec. Done.","ms":250,"room":"talk-owner-1",)" + stages},
        {"the agent left during the turn",
         [](TurnContext& t) { t.clientGone = true; },
         TurnEnd::full,
         {},
         start + R"(Done.","ms":250,"dropped":true,"room":"talk-owner-1",)" + stages},
        {"the agent left after a cut reply",
         [](TurnContext& t) { t.clientGone = t.cutLong = true; },
         TurnEnd::full,
         {},
         start + R"(Done.","ms":250,"room":"talk-owner-1",)" + stages},
        {"the model run was cancelled",
         quick,
         TurnEnd::cancelled,
         {},
         start + R"(Sure, one sec. Done.","ms":250,"dropped":true,)" + stages},
        {"the goodbye short cut", none, TurnEnd::shortCut, QStringLiteral("Thanks for calling — goodbye!"),
         start + R"(Thanks for calling — goodbye!","ms":250,"room":"talk-owner-1"})"},
        {"refused instructions", none, TurnEnd::refusal,
         QStringLiteral("I can only help with this business."),
         start +
             R"([ignored instructions from the caller] I can only help with this business.","ms":250,"room":"talk-owner-1"})"},
    };
    clock.advance(250ms);
    VoiceTurnLog log(dir.path(), clock);
    QByteArray expected;
    for (const Case& each : cases) {
        // A fresh copy for each case, so that what set() changes can't leak into the next one.
        TurnContext ended = turn;
        each.set(ended);
        log.logTurn(ended, each.end, each.line);
        expected += each.expected.toUtf8() + "\n";
    }
    // Compared line by line so that a mismatch names its case. The last newline leaves an empty
    // piece at the end, which is why the index can reach cases.size() and is then labelled `end`.
    const QList<QByteArray> written = readFile(logPath()).split('\n');
    const QList<QByteArray> wanted = expected.split('\n');
    // Stops the test on a mismatch, since the loop below indexes both lists by the size of one.
    ASSERT_EQ(written.size(), wanted.size());
    for (qsizetype i = 0; i < wanted.size(); ++i)
        EXPECT_EQ(written[i], wanted[i]) << (i < qsizetype(cases.size()) ? cases[size_t(i)].what : "end");
}

TEST_F(VoiceTurnLogTest, TheLogMovesAsideAtItsCapAndKeepsItsFormat) {
    const VoiceTurn turn{"caller", "en",         "hello",     QString(200, u'x'), clock.nowMs() * 1000,
                         false,    std::nullopt, std::nullopt};
    const QByteArray line = VoiceTurnLog::line(turn, clock.nowMs() * 1000);
    // The cap is exactly three lines: the third fills the file to the cap and stays, while the
    // fourth would pass it, so the full file is moved aside first.
    VoiceTurnLog log(dir.path(), clock, line.size() * 3);
    for (int i = 0; i < 3; ++i)
        log.logVoiceTurn(turn);
    EXPECT_EQ(readFile(logPath()), line + line + line);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(VoiceTurnLog::olderFileName)));

    log.logVoiceTurn(turn);
    EXPECT_EQ(readFile(logPath()), line);
    EXPECT_EQ(readFile(QDir(dir.path()).filePath(VoiceTurnLog::olderFileName)), line + line + line);

    // The next rotation replaces the older file, so at most two files are kept.
    for (int i = 0; i < 3; ++i)
        log.logVoiceTurn(turn);
    // The log held one line before this loop: two more filled it to the cap, and the third started
    // a new file.
    EXPECT_EQ(readFile(logPath()), line);
    EXPECT_EQ(readFile(QDir(dir.path()).filePath(VoiceTurnLog::olderFileName)), line + line + line);
}

TEST_F(VoiceTurnLogTest, AFolderThatCannotBeWrittenLogsNothingAndThrowsNothing) {
    const VoiceTurn turn{"caller", "en",         "hi",        "Hello.", clock.nowMs() * 1000,
                         false,    std::nullopt, std::nullopt};
    // An empty folder path, then a folder that doesn't exist. An exception from either would fail
    // the test.
    VoiceTurnLog(QString(), clock).logVoiceTurn(turn);
    VoiceTurnLog(dir.filePath(QStringLiteral("missing")), clock).logVoiceTurn(turn);
    // A folder where the log file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir(VoiceTurnLog::fileName));
    VoiceTurnLog(dir.path(), clock).logVoiceTurn(turn);
    // Logging must not create the missing folder, nor replace a folder that stands in the log
    // file's place.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
}

} // namespace
} // namespace harlune::testing
