/*
 * Checks how a recorded voice note becomes text through a chain of fallbacks. The fast server is
 * asked first; if it reports a language outside those it hears well, the accurate server is asked
 * too, and its text wins if it is usable. If the fast server gives no usable answer, the local
 * command-line tool hears the note, which needs a model on disk; without one the person gets a
 * refusal that says what to do. The fixture builds the data folder, the tool and the note, and
 * each test chooses what the two servers answer.
 */
#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/speech/tool_run.h"
#include "harlune_engine/engine/hearing_transcriber.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/program_peer.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// Used both as the name of the file addModel writes and as the chosen model handed to the
// transcriber; the two must agree for the local tool to have a model.
const QString kModel = QStringLiteral("ggml-base.en.bin");

// A data folder with a hearing model, whisper.cpp's command-line tool (its stand-in) as the only one the
// speech service finds, and an English voice note spoken by espeak-ng.
class HearingTranscriberTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Only the folder is made here. It stays empty until a test calls addModel, which lets the
        // last test run without a model.
        ASSERT_TRUE(QDir(root.path()).mkpath("data/models/stt"));
        ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
        // The link gives the program the name whisper-cli inside a folder that holds nothing else.
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                                root.filePath("bin/whisper-cli")));
        SpeechTools tools;
        // With the search path emptied and a single folder listed, a whisper tool installed on the
        // machine cannot change the results.
        tools.locations.searchPath.clear();
        tools.locations.folders = {root.filePath("bin")};
        speech = runTask(Speech::create(root.filePath("data"), tools));
        note = root.filePath("note.wav");
        // The program gets 30 seconds and the surrounding task 40, so a hanging espeak-ng is ended
        // by its own limit first and the assertion below can print its error output.
        const platform::CapturedRun spoken = runTask(
            platform::runAndCapture(
                toolCommand("espeak-ng", {"-v", "en-us", "-w", note, "can you book a table for four"}), 30s),
            40s);
        ASSERT_TRUE(spoken.exit.succeeded()) << spoken.standardError.constData();
    }

    // Writes a file of 64 bytes, four letters and 60 zeros: enough for a model to be present under
    // the right name.
    void addModel() {
        QFile model(root.filePath("data/models/stt/" + kModel));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write(QByteArray("lmgg") + QByteArray(60, '\0'));
    }

    // Either server may be an address where nobody answers. The start timeout is how long a server
    // may take to begin its reply; the long default keeps slow machines from failing tests that
    // are not about time.
    HearingTranscriber transcriber(QUrl fast, QUrl accurate, std::chrono::milliseconds start = 30s) {
        HearingServers servers;
        servers.fast = std::move(fast);
        servers.accurate = std::move(accurate);
        servers.startTimeout = start;
        return HearingTranscriber(
            *speech, [] { return kModel; }, servers);
    }

    // A port where nothing listens.
    static QUrl nobody() {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()));
    }

    // The reply form shared by both servers: the text, and the language the server believes it
    // heard.
    static HttpPeer::Script heard(const char* text, const char* language) {
        return HttpPeer::json(Json{{"text", text}, {"language", language}});
    }

    QTemporaryDir root;
    std::unique_ptr<Speech> speech;
    QString note;
};

// Looks for two words instead of the exact sentence, because recognised speech can differ in case
// and punctuation. It also demands that no outer white space is left.
bool saysBookATable(const QString& text) {
    return text.contains(QLatin1String("book")) && text.contains(QLatin1String("table")) &&
           text == text.trimmed();
}

TEST_F(HearingTranscriberTest, TheFastServerIsSentTheNoteAsAFormAndItsEnglishTextIsKept) {
    HttpPeer fast;
    HttpPeer accurate;
    fast.otherwise(heard("  Book a table for four.\n", "english"));
    HearingTranscriber hearing = transcriber(QUrl(fast.url()), QUrl(accurate.url()));

    EXPECT_EQ(runTask(hearing.transcribe(note)), QStringLiteral("Book a table for four."));
    ASSERT_EQ(fast.seen().size(), 1u);
    const HttpPeer::Seen& request = fast.seen()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/inference");
    // The boundary is chosen for each request, so only the part before it can be compared.
    EXPECT_TRUE(request.header("content-type").startsWith("multipart/form-data; boundary="));
    const QByteArray& body = request.body;
    EXPECT_TRUE(body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"note.wav\"\r\n"));
    EXPECT_TRUE(body.contains("Content-Type: application/octet-stream\r\n"));
    QFile clip(note);
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    // The complete file has to appear unchanged in the form.
    EXPECT_TRUE(body.contains(clip.readAll()));
    // Name, blank line and value are matched as one string, so a right value under a wrong field
    // name does not pass.
    for (const char* field : {"name=\"response_format\"\r\n\r\nverbose_json\r\n",
                              "name=\"language\"\r\n\r\nauto\r\n", "name=\"temperature\"\r\n\r\n0\r\n"})
        EXPECT_TRUE(body.contains(field)) << field;
    // The fast server said "english", so its text is final and no second request is made.
    EXPECT_TRUE(accurate.seen().empty());
}

TEST_F(HearingTranscriberTest, OtherLanguagesAreHeardAgainByTheAccurateServer) {
    // One row: the language the fast server reports, what the accurate server would answer, the
    // text that must come out and how many requests the accurate server must get.
    struct Case {
        const char* language;
        HttpPeer::Script accurate;
        QString expected;
        size_t accurateAsked;
    };
    const std::vector<Case> cases = {
        {"persian", heard(" سلام، یک میز برای چهار نفر \n", "persian"),
         QStringLiteral("سلام، یک میز برای چهار نفر"), 1},
        {"Japanese", heard("テーブルを予約", "japanese"), QStringLiteral("テーブルを予約"), 1},
        // Only white space, a failure or something that is not JSON keeps the fast server's text.
        {"persian", heard(" \n\t ", "persian"), QStringLiteral("fast words"), 1},
        {"persian", HttpPeer::json(Json{{"error", "busy"}}, 503), QStringLiteral("fast words"), 1},
        {"persian", HttpPeer::raw("not json"), QStringLiteral("fast words"), 1},
        {"persian", HttpPeer::json(Json::array({"text"})), QStringLiteral("fast words"), 1},
        // The European languages the fast model hears well, in any case, and no language at all.
        {"English", heard("never asked", "english"), QStringLiteral("fast words"), 0},
        {"dutch", heard("never asked", "dutch"), QStringLiteral("fast words"), 0},
        {"", heard("never asked", ""), QStringLiteral("fast words"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // New servers for each row, so the request count starts at zero every time.
        HttpPeer fast;
        HttpPeer accurate;
        fast.otherwise(heard(" fast words ", c.language));
        accurate.otherwise(c.accurate);
        HearingTranscriber hearing = transcriber(QUrl(fast.url()), QUrl(accurate.url()));
        EXPECT_EQ(runTask(hearing.transcribe(note)), c.expected);
        EXPECT_EQ(accurate.seen().size(), c.accurateAsked);
    }
}

TEST_F(HearingTranscriberTest, WhisperServersHearTheNoteAndAPersianResultGoesToTheAccurateOne) {
    addModel();
    const quint16 port = platform::testing::freePort();
    platform::testing::ProgramPeer server;
    // Started with Persian as its language although the note is English. That makes it report a
    // language which has to go on to the accurate server.
    server.start(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
                 {"-m", root.filePath("data/models/stt/" + kModel), "--host", "127.0.0.1", "--port",
                  QString::number(port), "-l", "persian"});
    // Without this wait the request could come before the port is open. The transcriber would then
    // turn to the local tool, and the accurate server would not be asked at all.
    ASSERT_TRUE(server.waitFor("listening", 20s)) << server.output().constData();
    HttpPeer accurate;
    accurate.otherwise(heard("accurate words", "persian"));
    const QUrl fastUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));

    EXPECT_EQ(runTask(transcriber(fastUrl, QUrl(accurate.url())).transcribe(note), 60s),
              QStringLiteral("accurate words"));
    ASSERT_EQ(accurate.seen().size(), 1u);
    // The accurate server down: the fast server's own hearing stands.
    EXPECT_TRUE(saysBookATable(runTask(transcriber(fastUrl, nobody()).transcribe(note), 60s)));
}

TEST_F(HearingTranscriberTest, WithoutAnAnsweringFastServerTheLocalToolHearsTheNote) {
    addModel();
    // The first fault carries a well-formed "text" with status 503: the status has to be checked
    // before the body, or "busy" would be taken for the note.
    std::vector<std::pair<const char*, HttpPeer::Script>> faults = {
        {"503", HttpPeer::json(Json{{"text", "busy"}}, 503)},
        {"not JSON", HttpPeer::raw("<html>whisper</html>", 200, "text/html")},
        {"not an object", HttpPeer::json(Json::array())},
        {"hang-up", HttpPeer::hangUp()},
    };
    for (auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        HttpPeer fast;
        fast.otherwise(fault);
        EXPECT_TRUE(saysBookATable(runTask(transcriber(QUrl(fast.url()), nobody()).transcribe(note), 60s)));
    }
    // The same result when the connection is refused, with no HTTP answer of any kind.
    EXPECT_TRUE(saysBookATable(runTask(transcriber(nobody(), nobody()).transcribe(note), 60s)));
}

TEST_F(HearingTranscriberTest, AFastServerThatDoesNotBeginToAnswerIsGivenUpOnTime) {
    addModel();
    // Takes the connection and the upload, and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QUrl fast(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    QElapsedTimer took;
    took.start();
    // The 300 ms replace the usual 30 seconds. The 60 seconds are for the whole run, including the
    // local tool that takes over afterwards.
    EXPECT_TRUE(saysBookATable(runTask(transcriber(fast, nobody(), 300ms).transcribe(note), 60s)));
    // At least 300 ms must have passed, which shows that the timeout ended the wait and not an
    // early connection error.
    EXPECT_GE(took.elapsed(), 300);
}

TEST_F(HearingTranscriberTest, WithNeitherServerNorModelThePersonIsToldToGetOne) {
    // addModel is not called, so the local tool has nothing to work with and the last fallback
    // fails as well.
    const QString refusal =
        platform::testing::refusalOf([&] { runTask(transcriber(nobody(), nobody()).transcribe(note)); });
    EXPECT_EQ(refusal, HearingTranscriber::noModel);
    // Compared with the written-out text too, so a changed constant does not go unnoticed.
    EXPECT_EQ(
        refusal,
        QStringLiteral("Download a hearing model first (Settings → Voice & hearing), or start Live voice."));
}

} // namespace
} // namespace harlune
