/*
 * Runs Speech::download() against a local HTTP peer that plays scripted answers, then looks at the
 * files in the models folder, the progress reported and the error raised. Answers are queued
 * before the download starts, and a voice needs two of them, the voice file first and its settings
 * second. Together the tests hold download() to one rule: the final name appears only after a
 * whole body has arrived, and until then the bytes stay in the ".part" file.
 */
#include "harlune_core/services/speech/speech_error.h"
#include "harlune_core/services/speech/tests/speech_fixture.h"
#include "platform/async/cancel_source.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/refusal.h"

#include <QCoroTimer>

namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;
using speech_testing::SpeechFixture;

class SpeechDownloadTest : public SpeechFixture {
protected:
    // The URL ends in the bare id, without ".onnx" for a voice. The default size of 1 MB matters
    // whenever an answer has no length: it is then the base for both the progress and the cap.
    harlune::SpeechEntry entry(const QString& id, qint64 sizeMb = 1) const {
        return {id, QStringLiteral("Base English"), peer.url() + "/files/" + id, QString(), sizeMb};
    }

    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    HttpPeer peer;
};

TEST_F(SpeechDownloadTest, AWhisperModelLandsInSttWithRisingProgressEndingInOne) {
    const auto speech = makeSpeech();
    peer.then(HttpPeer::pieces({QByteArray(40000, 'a'), QByteArray(60000, 'b')},
                               std::chrono::milliseconds(20), "application/octet-stream"));
    std::vector<double> progress;
    runTask(speech->download(entry("ggml-base.en.bin"), false, [&](double f) { progress.push_back(f); }));
    const QString target = speech->modelsDir() + "/stt/ggml-base.en.bin";
    EXPECT_EQ(contents(target), QByteArray(40000, 'a') + QByteArray(60000, 'b'));
    // The rename moves the ".part" file to the final name, so nothing is left under the old one.
    EXPECT_FALSE(QFile::exists(target + ".part"));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_EQ(peer.seen()[0].target, "/files/ggml-base.en.bin");
}

TEST_F(SpeechDownloadTest, AVoiceBringsItsSettingsAndOnlyTheVoiceFileReportsProgress) {
    const auto speech = makeSpeech();
    peer.then(HttpPeer::raw(QByteArray(1000, 'v'), 200, "application/octet-stream"));
    peer.then(HttpPeer::raw("{\"espeak\":{\"voice\":\"en-us\"}}", 200, "application/json"));
    std::vector<double> progress;
    runTask(speech->download(entry("en_US-amy"), true, [&](double f) { progress.push_back(f); }));
    EXPECT_EQ(contents(speech->modelsDir() + "/tts/en_US-amy.onnx"), QByteArray(1000, 'v'));
    EXPECT_EQ(contents(speech->modelsDir() + "/tts/en_US-amy.onnx.json"),
              "{\"espeak\":{\"voice\":\"en-us\"}}");
    EXPECT_EQ(speech->voicePath("en_US-amy"), speech->modelsDir() + "/tts/en_US-amy.onnx");
    // The settings address is the entry's URL plus ".json", while the file on disk is named after
    // the ".onnx" file; the two names differ here.
    EXPECT_EQ(peer.seen()[1].target, "/files/en_US-amy.json");
    // The settings file's own pieces add nothing between the voice's progress and the closing 1.
    ASSERT_GE(progress.size(), 2u);
    // This 1 is the voice file's own last report, 1000 of 1000 bytes. Measured against the
    // catalogue's 1 MiB it would be about 0.001.
    EXPECT_EQ(progress[progress.size() - 2], 1.0);
}

TEST_F(SpeechDownloadTest, AMissingSettingsFileFailsAfterTheVoiceFileWasComplete) {
    const auto speech = makeSpeech();
    peer.then(HttpPeer::raw(QByteArray(1000, 'v'), 200, "application/octet-stream"));
    peer.then(HttpPeer::raw("not here", 404));
    const QString message = platform::testing::refusalOf<harlune::SpeechError>(
        [&] { runTask(speech->download(entry("en_US-amy"), true)); });
    // The message carries the entry's display name, not its id or the file that failed.
    EXPECT_EQ(message, "Download failed (404) for Base English");
    // The files are fetched one after the other, so the voice was already renamed into place when
    // the second request failed.
    EXPECT_TRUE(QFile::exists(speech->modelsDir() + "/tts/en_US-amy.onnx"));
    // voicePath() wants both files, so half a voice is not offered for use.
    EXPECT_EQ(speech->voicePath("en_US-amy"), std::nullopt);
}

TEST_F(SpeechDownloadTest, WithoutALengthProgressIsMeasuredAgainstTheCatalogueSizeAndNeverPassesOne) {
    const auto speech = makeSpeech();
    // 1.5 MiB sent against a catalogue size of 1 MiB.
    std::vector<QByteArray> parts(6, QByteArray(256 * 1024, 'x'));
    std::vector<double> progress;
    // Each piece goes once the client has reported the ones before: on a busy machine the first report
    // would otherwise cover several pieces.
    HttpPeer::Pace inStep;
    // Piece n waits until n reports have come in, for at most 150 rounds of 10 ms; after that it
    // is sent anyway, so a stalled client cannot hang the test.
    inStep.before = [&progress](int piece) -> QCoro::Task<void> {
        for (int waited = 0; progress.size() < std::size_t(piece) && waited < 150; ++waited)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    };
    peer.then(HttpPeer::rawPieces("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                  "Connection: close\r\n\r\n",
                                  parts, inStep));
    runTask(speech->download(entry("ggml-tiny.bin", 1), false, [&](double f) { progress.push_back(f); }));
    ASSERT_GE(progress.size(), 2u);
    // The first piece is 256 KiB of 1 MiB, a fraction of 0.25. The fourth reaches 1, and the last
    // two would give 1.25 and 1.5 without the clamp.
    EXPECT_LT(progress.front(), 0.5);
    EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](double f) { return f >= 0 && f <= 1; }));
    EXPECT_EQ(contents(speech->modelsDir() + "/stt/ggml-tiny.bin").size(), 6 * 256 * 1024);
}

// A cut transfer is never put in place as the model, and a body without a length cannot grow without end.
TEST_F(SpeechDownloadTest, OnlyAWholeBodyWithinItsCapBecomesTheModel) {
    struct Case {
        const char* name;
        QByteArray head;
        std::vector<QByteArray> parts;
        bool kept;
        // Empty where the transport may notice the broken connection first and word it itself.
        QString failure;
    };
    const QByteArray unsized = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    // 68 pieces of 256 KiB are 17 MiB, or 17,825,792 bytes: the 1 MiB of the catalogue plus the
    // least margin of 16 MiB. A body of exactly the cap is accepted, so the single byte added
    // below is what tips it over.
    const std::vector<QByteArray> quarters = std::vector<QByteArray>(68, QByteArray(256 * 1024, 'x'));
    std::vector<QByteArray> oneMore = quarters;
    oneMore.push_back("x");
    const Case cases[] = {
        {"ends short of its length",
         "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n",
         {QByteArray(4000, 'a')},
         false,
         {}},
        // One MiB in the catalogue may bring 17 MiB at most.
        {"grows past its cap", unsized, oneMore, false,
         "Download failed for Base English: it went past 17.8 MB without ending."},
        {"fills its cap", unsized, quarters, true, {}},
    };
    for (const Case& c : cases) {
        const auto speech = makeSpeech();
        const QString target = speech->modelsDir() + "/stt/ggml-base.bin";
        HttpPeer host;
        host.then(HttpPeer::rawPieces(c.head, c.parts));
        // Written out in full because entry() points at the fixture's peer, while each case has a
        // host of its own.
        const harlune::SpeechEntry model{"ggml-base.bin", QStringLiteral("Base English"),
                                         host.url() + "/files/ggml-base.bin", QString(), 1};
        QString failed;
        try {
            runTask(speech->download(model, false));
        } catch (const std::exception&) {
            failed = platform::failureMessage(std::current_exception());
        }
        // File and failure are checked together: a refused body must leave no model behind, and a
        // kept one must raise nothing.
        EXPECT_EQ(QFile::exists(target), c.kept) << c.name;
        EXPECT_EQ(failed.isEmpty(), c.kept) << c.name << ": " << failed.toStdString();
        if (c.kept) {
            EXPECT_EQ(contents(target).size(), 68 * 256 * 1024) << c.name;
        }
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(failed, c.failure) << c.name;
        }
    }
}

TEST_F(SpeechDownloadTest, CancellingStopsAfterThePieceAndKeepsThePartFile) {
    const auto speech = makeSpeech();
    peer.then(HttpPeer::pieces({QByteArray(1000, 'a'), QByteArray(1000, 'b'), QByteArray(1000, 'c')},
                               std::chrono::milliseconds(200), "application/octet-stream"));
    platform::CancelSource cancel;
    // The progress callback runs after a piece is written and just before download() looks at the
    // cancel source, so the first report already ends the transfer. The pauses of 200 ms keep the
    // later pieces from arriving with it.
    EXPECT_THROW(runTask(speech->download(
                     entry("ggml-base.bin"), false, [&](double) { cancel.cancel(); }, &cancel)),
                 platform::CancelledError);
    const QString target = speech->modelsDir() + "/stt/ggml-base.bin";
    EXPECT_FALSE(QFile::exists(target));
    // The exception leaves before the rename, and nothing on that way removes the partial file.
    EXPECT_TRUE(QFile::exists(target + ".part"));
}

TEST_F(SpeechDownloadTest, AnIdThatIsAPathIsRefusedBeforeAnyRequest) {
    const auto speech = makeSpeech();
    // The first two ids contain a slash, ".." is refused by name and the last is empty. No answer
    // is queued, as download() must throw before it opens a connection.
    for (const QString& id :
         {QString("../../evil.bin"), QString("/tmp/evil.bin"), QString(".."), QString()}) {
        const QString message = platform::testing::refusalOf<harlune::SpeechError>(
            [&] { runTask(speech->download(entry(id), false)); });
        EXPECT_EQ(message, "Download failed for Base English: the catalogue gives no usable file name.")
            << id.toStdString();
    }
    EXPECT_TRUE(peer.seen().empty());
}

} // namespace
