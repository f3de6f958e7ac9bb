/*
 * Checks the client that posts a clip to a hearing server and turns the answer into text, language
 * and time taken. The first tests run it against scripted HTTP peers, which record the form they
 * were sent and return chosen answers or failures. The speech tests start a server program instead
 * and send it a sentence spoken by espeak-ng. The failure checks compare the exact message of the
 * HearingError, so changing the wording in the client breaks them.
 */
#include "harlune_voice_agent/hearing/hearing_client.h"
#include "platform/media/pcm_audio.h"

#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::voice {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// No server is started on this port, so connecting to it fails at once and nothing answers.
QString nobodyUrl() {
    return QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
}

// The sample rate is left at the frame's default, and the form test relies on it when it compares
// the whole frame with the WAV that was sent.
platform::AudioFrame quietClip() {
    platform::AudioFrame clip;
    clip.pcm = QByteArray(3200, '\0');
    return clip;
}

// The value of one field of a multipart form body.
QByteArray formField(const QByteArray& body, const QByteArray& name) {
    // The closing quote is part of the search, so a field whose name only begins with `name` does
    // not match.
    const QByteArray head = "name=\"" + name + "\"";
    const qsizetype at = body.indexOf(head);
    if (at < 0)
        return {};
    // An empty line ends the headers of a part, and the 4 skips its two line breaks. A part with
    // `name="language"`, an empty line and `en` before the next boundary gives `en`.
    const qsizetype start = body.indexOf("\r\n\r\n", at) + 4;
    return body.mid(start, body.indexOf("\r\n--", start) - start);
}

TEST(HearingClientTest, TheClipIsPostedAsAFormToTheServerOfItsCall) {
    HttpPeer first;
    HttpPeer second;
    HttpPeer accurate;
    // The spaces around the text check that it is trimmed. The second server names no language, so
    // there the result must fall back to the language asked for.
    first.otherwise(HttpPeer::json(Json{{"text", " first "}, {"language", "en"}}));
    second.otherwise(HttpPeer::json(Json{{"text", "second"}}));
    accurate.otherwise(HttpPeer::json(Json{{"text", "سلام"}, {"language", "fa"}}));
    HearingClient hearing({first.url(), second.url()}, accurate.url());
    struct Case {
        const char* language;
        int callIndex;
        QString text;
        QString heardLanguage;
        QByteArray askedLanguage;
    };
    // With two servers the call index is taken modulo 2, so calls 0 and 2 reach the first and 1
    // and 3 the second. English, "auto" and an empty language stay with them, the empty one being
    // sent as "auto". Other languages go to the accurate server whatever the index. The "de" row
    // shows that the language in the answer wins over the one asked for: "de" is sent and "fa"
    // comes back.
    const std::vector<Case> cases = {
        {"en", 0, "first", "en", "en"},     {"", 1, "second", "auto", "auto"},
        {"auto", 2, "first", "en", "auto"}, {"en", 3, "second", "en", "en"},
        {"fa", 0, "سلام", "fa", "fa"},      {"de", 1, "سلام", "fa", "de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.callIndex));
        // Counted over all three servers, so that a second copy of the request sent to another one
        // would be noticed.
        const std::size_t before = first.seen().size() + second.seen().size() + accurate.seen().size();
        const Heard heard = runTask(hearing.transcribe(quietClip(), c.language, c.callIndex, 5s));
        EXPECT_EQ(heard.text, c.text);
        EXPECT_EQ(heard.language, c.heardLanguage);
        EXPECT_GE(heard.took, 0ms);
        // Each server has its own text, so the expected text also tells which server must hold the
        // request.
        HttpPeer& server = c.text == u"first" ? first : c.text == u"second" ? second : accurate;
        ASSERT_EQ(first.seen().size() + second.seen().size() + accurate.seen().size(), before + 1);
        const HttpPeer::Seen& asked = server.seen().back();
        EXPECT_EQ(asked.method, "POST");
        EXPECT_EQ(asked.target, "/inference");
        EXPECT_TRUE(asked.header("Content-Type").startsWith("multipart/form-data"));
        EXPECT_EQ(formField(asked.body, "language"), c.askedLanguage);
        EXPECT_EQ(formField(asked.body, "response_format"), "verbose_json");
        EXPECT_EQ(formField(asked.body, "temperature"), "0");
        EXPECT_TRUE(asked.body.contains("name=\"file\"; filename=\"clip.wav\""));
        // Reading the posted WAV back must give an equal frame, so neither the samples nor the
        // format may change on the way.
        EXPECT_EQ(platform::readWav(formField(asked.body, "file")), quietClip());
    }
    // Without an accurate server every language goes to the servers of the calls.
    HearingClient fastOnly({first.url()}, std::nullopt);
    // Call 5 with a single server wraps round to index 0.
    EXPECT_EQ(runTask(fastOnly.transcribe(quietClip(), "fa", 5, 5s)).text, QStringLiteral("first"));
}

TEST(HearingClientTest, NoiseTagsAndBlankAudioAreNoWords) {
    struct Case {
        const char* answer;
        const char* text;
    };
    // An answer made up only of bracketed or parenthesised tags becomes empty, even with several
    // of them. As soon as a word stands outside the tags the text is kept whole, tags included,
    // and only the outer white space goes.
    const std::vector<Case> cases = {
        {" [BLANK_AUDIO]\n", ""},
        {" (music) ", ""},
        {"[ Silence ]", ""},
        {"[MUSIC] (applause)", ""},
        {"   ", ""},
        {" Hello there \n", "Hello there"},
        {"Hello (laughs)", "Hello (laughs)"},
        {"[BLANK_AUDIO] yes", "[BLANK_AUDIO] yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        HttpPeer server;
        server.otherwise(HttpPeer::json(Json{{"text", c.answer}}));
        const Heard heard =
            runTask(HearingClient({server.url()}, std::nullopt).transcribe(quietClip(), "en", 0, 5s));
        EXPECT_EQ(heard.text, QString::fromUtf8(c.text));
        EXPECT_EQ(heard.language, QStringLiteral("en"));
    }
}

TEST(HearingClientTest, FailuresAreHearingErrors) {
    struct Case {
        const char* name;
        // Empty means that no server listens at all.
        std::optional<HttpPeer::Script> answer;
        QString message;
    };
    const QString unreadable = QStringLiteral("The hearing server sent an answer that could not be read.");
    // The rows cover a failed connection, an error status, a body of the wrong shape and a missed
    // time limit. The array is valid JSON, yet counts as unreadable because the text must be a
    // string field of an object. In the last row seven pieces 300 ms apart need about 1.8 s: no
    // single pause reaches the 1 s limit, but the whole does.
    const std::vector<Case> cases = {
        {"refused", std::nullopt, "The hearing server could not be reached."},
        {"hangs up", HttpPeer::hangUp(), "The hearing server could not be reached."},
        {"server error", HttpPeer::raw("failed to read audio data", 500),
         "The hearing server answered with status 500."},
        {"bad request", HttpPeer::json(Json{{"error", "no file"}}, 400),
         "The hearing server answered with status 400."},
        {"not JSON", HttpPeer::raw("<html>whisper</html>"), unreadable},
        {"an array", HttpPeer::json(Json::array({"text"})), unreadable},
        {"no text", HttpPeer::json(Json{{"language", "en"}}), unreadable},
        {"text not a string", HttpPeer::json(Json{{"text", 5}}), unreadable},
        {"too slow to begin", HttpPeer::slow(5s, HttpPeer::json(Json{{"text", "late"}})),
         "The hearing server took too long to answer."},
        // The header comes at once, the body too slowly: the limit is for the whole request.
        {"too slow to finish", HttpPeer::pieces({"{\"text\":", " ", " ", " ", " ", " ", "\"late\"}"}, 300ms),
         "The hearing server took too long to answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpPeer server;
        if (c.answer)
            server.otherwise(*c.answer);
        const QString url = c.answer ? server.url() : nobodyUrl();
        HearingClient hearing({url}, std::nullopt);
        QElapsedTimer clock;
        clock.start();
        // The client's own limit is 1 s. The 10 s only bounds the test, and must stay the longer
        // one for the client's error to come first.
        EXPECT_EQ(platform::testing::refusalOf<HearingError>(
                      [&] { runTask(hearing.transcribe(quietClip(), "en", 0, 1s), 10s); }),
                  c.message);
        // Well under the 5 s of the slow answer, so the client cannot have waited for it.
        EXPECT_LT(clock.elapsed(), 3000);
    }
    // An empty server list can be constructed; the error comes only when a clip is transcribed.
    HearingClient none({}, std::nullopt);
    EXPECT_EQ(platform::testing::refusalOf<HearingError>(
                  [&] { runTask(none.transcribe(quietClip(), "en", 0, 1s)); }),
              QStringLiteral("No hearing server is set up."));
}

// Real speech (espeak-ng) heard by the whisper.cpp server's stand-in.
class HearingClientSpeechTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can count on `model` and
    // `clip` being ready.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        model = dir.filePath("ggml-base.en.bin");
        QFile file(model);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A 64-byte stub takes the place of a model file, so no real model is needed.
        file.write(QByteArray("lmgg") + QByteArray(60, '\0'));
        // Closed now so that the bytes are on disk before another process opens the file.
        file.close();

        const QString spoken = dir.filePath("spoken.wav");
        platform::ProcessCommand espeak;
        espeak.program = QStringLiteral("espeak-ng");
        espeak.arguments = {"-v", "en-us", "-s", "150", "-w", spoken, "can you book a table for four"};
        const platform::CapturedRun run = runTask(platform::runAndCapture(espeak, 30s), 40s);
        ASSERT_TRUE(run.exit.succeeded()) << run.standardError.constData();
        QFile wav(spoken);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
        const std::optional<platform::AudioFrame> frame = platform::readWav(wav.readAll());
        ASSERT_TRUE(frame);
        // The rate espeak-ng writes is its own, so the clip is brought to 16 kHz before it is
        // sent.
        clip = platform::resampled(*frame, 16000);
    }

    // Starts a server stand-in; WHISPER_STANDIN_FAULT is `fault` for it alone.
    QString startServer(platform::testing::ProgramPeer& server, const QByteArray& fault = {}) {
        const quint16 port = platform::testing::freePort();
        // The child inherits the test's environment when it starts, so the variables are set just
        // before that and removed straight after. The delay of 5 s is far beyond the 1 s the slow
        // test allows.
        if (!fault.isEmpty()) {
            qputenv("WHISPER_STANDIN_FAULT", fault);
            qputenv("WHISPER_STANDIN_DELAY_MS", "5000");
        }
        server.start(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
                     {"-m", model, "--host", "127.0.0.1", "--port", QString::number(port)});
        qunsetenv("WHISPER_STANDIN_FAULT");
        qunsetenv("WHISPER_STANDIN_DELAY_MS");
        // Waiting for this line keeps the first request from arriving before the port is open. It
        // is an EXPECT because ASSERT works only in functions that return void.
        EXPECT_TRUE(server.waitFor("listening", 20s)) << server.output().constData();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    QTemporaryDir dir;
    QString model;
    platform::AudioFrame clip;
};

TEST_F(HearingClientSpeechTest, SpokenWordsAreHeard) {
    platform::testing::ProgramPeer server;
    HearingClient hearing({startServer(server)}, std::nullopt);
    const Heard heard = runTask(hearing.transcribe(clip, "auto", 0, 30s), 40s);
    // Only two of the spoken words are required, so small differences in the rest of the
    // transcript do not fail the test.
    EXPECT_TRUE(heard.text.contains(QLatin1String("book")) && heard.text.contains(QLatin1String("table")))
        << heard.text.toStdString();
    EXPECT_EQ(heard.text, heard.text.trimmed());
    EXPECT_EQ(heard.language, QStringLiteral("en"));
    EXPECT_GT(heard.took, 0ms);

    // Silence is no words, and no error.
    platform::AudioFrame silence;
    // One second of 16-bit samples at 16 kHz.
    silence.pcm = QByteArray(16000 * 2, '\0');
    EXPECT_EQ(runTask(hearing.transcribe(silence, "en", 0, 30s), 40s).text, QString());
}

TEST_F(HearingClientSpeechTest, AServerThatTakesTooLongIsGivenUp) {
    platform::testing::ProgramPeer server;
    HearingClient hearing({startServer(server, "slow")}, std::nullopt);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::testing::refusalOf<HearingError>(
                  [&] { runTask(hearing.transcribe(clip, "en", 0, 1s), 10s); }),
              QStringLiteral("The hearing server took too long to answer."));
    // Less than the server's 5 s delay, which shows that the request was abandoned and not
    // answered.
    EXPECT_LT(clock.elapsed(), 4000);
}

} // namespace
} // namespace harlune::voice
