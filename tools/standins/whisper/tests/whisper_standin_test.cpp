#include "platform/http/http_client.h"
#include "platform/process/child_process.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::ProcessCommand;
using platform::testing::runTask;
using namespace std::chrono_literals;

ProcessCommand command(const QString& program, const QStringList& arguments) {
    ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    return command;
}

class WhisperStandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QFile model(path("ggml-base.bin"));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        // The magic check reads four bytes as a little-endian number, so 0x67676d6c has to be
        // stored as "lmgg". The zeros just fill the file up to 64 bytes.
        model.write(QByteArray("lmgg") + QByteArray(60, '\0'));
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // An English clip spoken by espeak-ng (22,050 Hz, which the stand-in brings down to 16 kHz).
    QString spoken(const QString& text) {
        const QString clip = path(QStringLiteral("clip.wav"));
        // The outer limit is 10 s longer than the process's own, so a stuck program runs into the
        // process limit first.
        const platform::CapturedRun run = runTask(
            platform::runAndCapture(command("espeak-ng", {"-v", "en-us", "-w", clip, text}), 20s), 30s);
        // EXPECT, because gtest's fatal assertions work only in functions that return void. The
        // path is returned even when the synthesis failed.
        EXPECT_TRUE(run.exit.succeeded()) << run.standardError.constData();
        return clip;
    }

    static platform::CapturedRun run(const QString& program, const QStringList& arguments) {
        return runTask(platform::runAndCapture(command(program, arguments), 30s), 40s);
    }

    // Removed with its contents when the fixture is destroyed, so tests can reuse names such as
    // bad.bin without meeting each other's files.
    QTemporaryDir folder;
};

// Trimming comes first because output that ends in a newline would otherwise split into an empty
// last piece: "a\nb\n" gives "b".
QByteArray lastLine(const QByteArray& output) {
    return output.trimmed().split('\n').last();
}

TEST_F(WhisperStandinTest, CliPrintsTheKeyWordsOfASpokenClip) {
    const platform::CapturedRun heard =
        run(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
            {"-m", path("ggml-base.bin"), "-f",
             spoken("can you help me book a table for four at seven tomorrow evening"), "-nt", "-np", "-l",
             "en"});
    ASSERT_TRUE(heard.exit.succeeded()) << heard.standardError.constData();
    // Words such as "can" or "four" are left out of the check, so mishearing them does not fail
    // the test.
    for (const char* word : {"table", "seven", "tomorrow", "evening"})
        EXPECT_TRUE(heard.standardOutput.contains(word))
            << word << " not in " << heard.standardOutput.constData();
}

TEST_F(WhisperStandinTest, CliRefusals) {
    QFile junk(path("junk.wav"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The length is given because the zero bytes would end a C string early. After the 12-byte
    // header, "junkjunk" reads as one chunk with the id "junk" and a size far past the end of the
    // file, so the chunk walk stops without having met a data chunk.
    junk.write("RIFF\x10\0\0\0WAVEjunkjunk", 20);
    junk.close();
    // Opening for writing creates the file, and the temporary QFile closes it at once with nothing
    // in it.
    QFile(path("empty.wav")).open(QIODevice::WriteOnly);
    QFile badModel(path("bad.bin"));
    ASSERT_TRUE(badModel.open(QIODevice::WriteOnly));
    badModel.write("GGUF0000");
    badModel.close();
    // The first case pairs a bad model with a bad clip and expects the model to be refused. The
    // unknown option is given a value because, as the last argument, it would get the "unknown
    // argument or missing value" message instead.
    struct Case {
        const char* name;
        QStringList arguments;
        // Compared as an ending, so a prefix on the same line, such as a file name, does not
        // matter.
        QByteArray lastLine;
    } cases[] = {
        {"model without the ggml magic",
         {"-m", path("bad.bin"), "-f", path("junk.wav")},
         "error: failed to initialize whisper context"},
        {"WAV without audio", {"-m", path("ggml-base.bin"), "-f", path("junk.wav")}, "it has no audio data"},
        {"empty file", {"-m", path("ggml-base.bin"), "-f", path("empty.wav")}, "the file is empty"},
        {"unknown option",
         {"-m", path("ggml-base.bin"), "--frobnicate", "1"},
         "unknown argument: --frobnicate"},
    };
    for (const Case& c : cases) {
        const platform::CapturedRun refused =
            run(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)), c.arguments);
        EXPECT_FALSE(refused.exit.succeeded()) << c.name;
        EXPECT_TRUE(lastLine(refused.standardError).endsWith(c.lastLine))
            << c.name << ": " << refused.standardError.constData();
    }
}

TEST_F(WhisperStandinTest, ServerTakesTheEnginesOptionsAndAnswersInference) {
    const quint16 port = platform::testing::freePort();
    platform::ChildProcess server;
    QByteArray log;
    bool ready = false;
    // Output may arrive in pieces that cut a line in two, so the pieces are gathered and the whole
    // log is searched. Once set, ready stays set.
    server.setOutputHandler([&](platform::OutputChannel, const QByteArray& piece) {
        log += piece;
        ready =
            ready || log.contains("whisper server listening at http://127.0.0.1:" + QByteArray::number(port));
    });
    runTask(server.start(
        command(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
                {"-m", path("ggml-base.bin"), "--host", "127.0.0.1", "--port", QString::number(port), "-l",
                 "auto", "-ac", "768", "-nf", "-bo", "1", "-bs", "1", "-t", "2"})));
    (void)platform::testing::runEventsUntil([&] { return ready || !server.running(); }, 20s);
    // The wait also ends when the server exits, so an early failure shows up here with its log
    // instead of using up the 20 s.
    ASSERT_TRUE(ready) << log.constData();

    platform::http::HttpClient client;
    platform::http::ClientRequest page;
    page.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_EQ(runTask(client.send(page)).status, 200);

    QFile clip(spoken("please book a table for two people"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    platform::http::ClientRequest inference;
    inference.method = "POST";
    inference.url = QUrl(QStringLiteral("http://127.0.0.1:%1/inference").arg(port));
    inference.setHeader("Content-Type", "multipart/form-data; boundary=xyz");
    // The boundary must match the one in the Content-Type header. Each part starts with "--xyz"
    // and the closing line adds two more dashes; the WAV bytes go in unencoded between the blank
    // line and the next CRLF.
    inference.body =
        "--xyz\r\nContent-Disposition: form-data; name=\"file\"; filename=\"clip.wav\"\r\n"
        "Content-Type: audio/wav\r\n\r\n" +
        clip.readAll() +
        "\r\n--xyz\r\nContent-Disposition: form-data; name=\"response_format\"\r\n\r\njson\r\n--xyz--\r\n";
    const platform::http::ClientResponse answer = runTask(client.send(inference), 30s);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const std::string text = answer.json().at("text").get<std::string>();
    EXPECT_NE(text.find("table"), std::string::npos) << text;
    EXPECT_NE(text.find("people"), std::string::npos) << text;

    // The same request is sent again with its header but without a file part, so there is no clip
    // to transcribe.
    inference.body = "--xyz\r\nContent-Disposition: form-data; name=\"temperature\"\r\n\r\n0\r\n--xyz--\r\n";
    EXPECT_EQ(runTask(client.send(inference)).status, 400);
    runTask(server.stop());
}

TEST_F(WhisperStandinTest, ServerRefusesAModelWithoutTheMagic) {
    QFile badModel(path("bad.bin"));
    ASSERT_TRUE(badModel.open(QIODevice::WriteOnly));
    badModel.write("GGUF0000");
    badModel.close();
    const platform::CapturedRun refused =
        run(platform::testing::buildPath(QStringLiteral(WHISPER_SERVER_STANDIN_PATH)),
            {"-m", path("bad.bin"), "--host", "127.0.0.1", "--port",
             QString::number(platform::testing::freePort())});
    // The server checks the magic before it loads the recogniser or listens, and 3 sets this
    // refusal apart from bad options (2) and a failed bind (1).
    EXPECT_EQ(refused.exit.code, 3);
    EXPECT_TRUE(refused.standardError.contains("invalid model data (bad magic)"))
        << refused.standardError.constData();
}

} // namespace
