/*
 * Runs Downloads against a local HTTP peer and checks the files, stored choices, messages and
 * progress that result. The services Downloads needs are handed over as functions that either
 * return the fixture's objects or note the call in one of its lists. A listener copies the
 * progress maps at every notice, so a test can compare the whole course of a download and not just
 * its end. Most tests queue the peer's answers first, run the download to its end and then compare
 * the lists. The answers are used in the order they were queued, so they must match the order of
 * the requests.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace harlune {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;
using Progress = QMap<QString, std::optional<double>>;

QByteArray ggufBytes(int size) {
    // Starts with the four letters of the GGUF format, then fills up with a letter that depends on
    // the position: byte 4 is `e`, byte 26 is `a`. Pieces joined at a wrong offset therefore
    // differ from the whole, unless they are off by a multiple of 26.
    QByteArray bytes("GGUF");
    while (bytes.size() < size)
        bytes.append(char('a' + bytes.size() % 26));
    return bytes.left(size);
}

// The head of an answer announcing `length` bytes and the connection's end.
QByteArray head(int status, qint64 length) {
    // The length is the caller's claim and is not checked against what follows; a test can
    // announce more than it sends to stage a broken transfer.
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n";
}

// Waits (two seconds at most) until the file holds `size` bytes: the client has taken what was sent.
QCoro::Task<void> fileHolds(QString path, qint64 size) {
    QDeadlineTimer deadline(std::chrono::seconds(2));
    // A new QFileInfo each time reads the size from disk instead of a cached one. A file that does
    // not exist yet counts as 0 bytes, and a wait for 0 returns at once. At the deadline it
    // returns without an error, so a script goes on rather than hangs.
    while (QFileInfo(path).size() < size && !deadline.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

// One JSON object per line with a newline after the last one too, the form in which Ollama streams
// its progress.
QByteArray ndjson(const std::vector<Json>& lines) {
    QByteArray body;
    for (const Json& line : lines)
        body += QByteArray::fromStdString(line.dump()) + "\n";
    return body;
}

QString textOrMissing(const QString& path) {
    // A file that cannot be opened yields a text of its own, so a failed comparison tells a
    // missing file from an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves this helper but not the test that called it; it also requires the
    // function to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before the mode is set: the bytes must be on disk, and Linux refuses to run a file
    // that is still open for writing.
    file.close();
    if (executable)
        ::chmod(QFile::encodeName(path).constData(), 0755);
}

class EngineDownloads : public ::testing::Test {
protected:
    // The services are passed as functions that look at the members on each call. That lets a test
    // drop the database, switch Ollama off or create the voice engine after `downloads` has been
    // built; a null pointer stands for a service that is not there.
    DownloadDeps deps() {
        DownloadDeps d;
        d.db = [this] { return db.get(); };
        d.builtin = [this] { return &builtin; };
        d.ollama = [this] { return withOllama ? &ollama : nullptr; };
        d.speech = [this] { return speech.get(); };
        d.voiceEngine = [this] { return voice.get(); };
        d.log = [this](QString what) -> QCoro::Task<void> {
            logs << what;
            co_return;
        };
        d.toast = [this](QString text) { toasts << text; };
        d.setBuiltinModel = [this](QString model) -> QCoro::Task<void> {
            builtinChoices << model;
            co_return;
        };
        // The mark added to the name records the `manual` flag, so one list shows both the model
        // and how it was chosen.
        d.setLlmModel = [this](QString model, bool manual) -> QCoro::Task<void> {
            llmChoices << model + (manual ? " (by hand)" : "");
            co_return;
        };
        d.refreshEngine = [this]() -> QCoro::Task<void> {
            ++refreshes;
            co_return;
        };
        d.packageAssetText = [this](QString path) -> QCoro::Task<QString> {
            assetsRead << path;
            // An unknown path throws a UserError, whose text installVoiceEngine is expected to
            // hand back unchanged.
            if (!assets.contains(path))
                throw platform::UserError("No asset " + path);
            co_return assets.value(path);
        };
        // Sends catalogue and Hugging Face downloads to the peer, so these tests need no network.
        d.downloadBase = QUrl(peer.url());
        return d;
    }

    void SetUp() override {
        // Both maps are copied at every notice, whichever of them changed. A speech download
        // therefore adds entries to pullsSeen as well, and the other way round.
        downloads.addListener([this] {
            pullsSeen.push_back(downloads.pulls());
            speechSeen.push_back(downloads.speechDownloads());
        });
    }

    // The place of a finished model; while it is being fetched, the same name with `.part` added
    // holds the bytes so far.
    QString modelFile(const QString& name) const { return QDir(builtin.modelsDir()).filePath(name); }

    // Declared before the objects that keep files in it, so the folder is removed after they are
    // gone.
    QTemporaryDir dir;
    platform::ManualClock clock;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath("harlune.db"));
    BuiltinEngine builtin{dir.path(), clock};
    HttpPeer peer;
    platform::http::HttpClient client;
    Ollama ollama{client, SessionEnvironment(SessionEnvironment::Store::application),
                  OllamaPlaces{peer.url()}};
    bool withOllama = true;
    std::unique_ptr<Speech> speech = runTask(Speech::create(dir.filePath("speech")));
    // Stays null until a test creates one, which stands for a device without the voice engine.
    std::unique_ptr<VoiceEngine> voice;
    QMap<QString, QString> assets;

    QStringList toasts;
    QStringList logs;
    QStringList builtinChoices;
    QStringList llmChoices;
    QStringList assetsRead;
    int refreshes = 0;
    std::vector<Progress> pullsSeen;
    std::vector<QMap<QString, double>> speechSeen;
    // Declared last because deps() reads the peer's address at once and its functions use the
    // members above. It is also destroyed first, so nothing it calls has gone by then.
    Downloads downloads{deps()};
};

TEST_F(EngineDownloads, CatalogueModelComesFromTheDownloadBaseAndIsPutInUse) {
    const BuiltinModel& entry = BuiltinModel::catalogue().front();
    const QString key = "builtin:" + entry.id;
    peer.then(HttpPeer::raw(ggufBytes(3000), 200, "application/octet-stream"));
    runTask(downloads.downloadCatalogueModel(entry));

    ASSERT_EQ(peer.seen().size(), 1u);
    // The peer sees the path as sent, so it is compared with the encoded form of the entry's
    // address.
    EXPECT_EQ(peer.seen()[0].target, entry.downloadUrl().path(QUrl::FullyEncoded).toUtf8());
    EXPECT_EQ(QFileInfo(modelFile(entry.file)).size(), 3000);
    EXPECT_EQ(builtinChoices, QStringList{entry.id});
    EXPECT_EQ(logs, QStringList{"Downloaded " + entry.name + " for the built-in engine"});
    EXPECT_EQ(toasts, QStringList{entry.name + " downloaded and in use."});
    // Shown as running with no size yet, then done, then gone.
    ASSERT_GE(pullsSeen.size(), 3u);
    EXPECT_EQ(pullsSeen.front(), (Progress{{key, std::nullopt}}));
    // Searched for rather than looked up by index, since the number of notices in between depends
    // on how the bytes arrive.
    EXPECT_TRUE(std::find(pullsSeen.begin(), pullsSeen.end(), Progress{{key, 1.0}}) != pullsSeen.end());
    EXPECT_TRUE(pullsSeen.back().isEmpty());
    EXPECT_TRUE(downloads.pulls().isEmpty());
}

TEST_F(EngineDownloads, CutOffLinkDownloadCarriesOnWhereItStopped) {
    const QByteArray whole = ggufBytes(4000);
    const QString link = "https://huggingface.co/org/repo/blob/main/small%20model.gguf";
    // The escaped space of the link is decoded in the file's name, both for the partial file and
    // for the finished one.
    const QString part = modelFile("small model.gguf.part");
    // The cut comes once the piece is on disk: Qt drops bytes it has not read yet when it sees the end.
    HttpPeer::Pace pace;
    // Piece 0 waits for 0 bytes and goes out at once; the step after it waits for 1500, and then
    // the connection ends.
    pace.before = [part](int piece) { return fileHolds(part, piece * 1500); };
    // The head announces 4000 bytes and 1500 follow, which is how the client can tell a broken
    // transfer from a finished one.
    peer.then(HttpPeer::rawPieces(head(200, whole.size()), {whole.left(1500)}, pace));
    // Qt may send the cut request once more on its own; only a request resuming the part gets the rest.
    peer.otherwise(
        [rest = whole.mid(1500)](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            // The default for every other request. It carries no model data, so the partial file
            // has to stay at its 1500 bytes.
            platform::http::Response answer(500, "not this one");
            if (request.header("Range") == "bytes=1500-") {
                answer = platform::http::Response(206, rest, "application/octet-stream");
                // The range counts from 0 and includes its last byte: 1500 to 3999 are the 2500
                // bytes left of 4000.
                answer.setHeader("Content-Range", "bytes 1500-3999/4000");
            }
            co_return answer;
        });
    runTask(downloads.downloadGgufLink(link));

    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts[0].startsWith("Download of small model.gguf failed: ")) << toasts[0].toStdString();
    // A broken transfer must not put the model in use.
    EXPECT_TRUE(builtinChoices.isEmpty());
    EXPECT_TRUE(downloads.pulls().isEmpty());
    EXPECT_EQ(QFileInfo(part).size(), 1500) << "the partial file is kept";

    toasts.clear();
    runTask(downloads.downloadGgufLink(link));

    // The link was to the `/blob/` page; the request goes to `/resolve/`, where the file itself is
    // served.
    EXPECT_EQ(peer.seen().back().target, "/org/repo/resolve/main/small%20model.gguf");
    EXPECT_EQ(peer.seen().back().header("Range"), "bytes=1500-");
    QFile done(modelFile("small model.gguf"));
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    // Comparing every byte shows that the two parts meet without a gap or an overlap, which the
    // size alone would not.
    EXPECT_EQ(done.readAll(), whole);
    EXPECT_EQ(builtinChoices, QStringList{"small model.gguf"});
    EXPECT_EQ(toasts, QStringList{"small model.gguf downloaded and in use."});
}

// A second start of a download that runs sends no second request and leaves the first one's progress.
TEST_F(EngineDownloads, SecondStartWhileRunningIsIgnored) {
    const SpeechEntry hearing{"ggml-tiny.en.bin", "Tiny English", peer.url() + "/tiny.bin", {}, 1};
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> start;
        QString key;
        platform::http::Response answer;
        QString done;
    };
    // The three kinds of download are filed under different keys: `builtin:` and the file name for
    // a link, the bare model name for Ollama, the entry's first field for speech.
    const Case cases[] = {
        {"model file", [&] { return downloads.downloadGgufLink("hf.co/o/r/resolve/main/a.gguf"); },
         "builtin:a.gguf", platform::http::Response(200, ggufBytes(100)), "a.gguf downloaded and in use."},
        {"Ollama model", [&] { return downloads.pullOllamaModel("qwen3:4b"); }, "qwen3:4b",
         platform::http::Response(200, ndjson({{{"status", "success"}}})),
         "qwen3:4b downloaded and selected."},
        {"hearing model", [&] { return downloads.downloadSpeechModel(hearing, false); }, "ggml-tiny.en.bin",
         platform::http::Response(200, "weights"), "Tiny English is ready."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        const std::size_t before = peer.seen().size();
        // Holds the answer back, which keeps the first download running for as long as the test
        // needs.
        peer.then(peer.hold());
        // A QCoro task starts running when it is called, so the request goes out without an await.
        // The task is kept in `first` so that its end can be awaited later.
        QCoro::Task<void> first = c.start();
        // The second start must come after the first has reached the peer, or the request count
        // would prove nothing.
        ASSERT_TRUE(peer.waitForRequests(before + 1));

        // Has to finish while the first answer is still held, so the repeated start may not wait
        // for the running download.
        runTask(c.start());
        // The key is in one map or the other, depending on the kind of download.
        EXPECT_TRUE(downloads.pulls().contains(c.key) || downloads.speechDownloads().contains(c.key));
        EXPECT_TRUE(toasts.isEmpty());

        peer.release(c.answer);
        runTask(std::move(first));
        // One request for two starts, and below one message.
        EXPECT_EQ(peer.seen().size(), before + 1);
        EXPECT_EQ(toasts, QStringList{c.done});
        EXPECT_TRUE(downloads.pulls().isEmpty());
        EXPECT_TRUE(downloads.speechDownloads().isEmpty());
    }
}

// A pasted link to a catalogue entry's file while that entry downloads would write the same partial file.
TEST_F(EngineDownloads, LinkToAFileBeingDownloadedIsIgnored) {
    const BuiltinModel& entry = BuiltinModel::catalogue().front();
    peer.then(peer.hold());
    QCoro::Task<void> first = downloads.downloadCatalogueModel(entry);
    ASSERT_TRUE(peer.waitForRequests(1));

    // The running entry is filed under its id and a link under its file name, so comparing keys
    // would not catch this clash; it is the target file that the two have in common.
    runTask(downloads.downloadGgufLink("https://huggingface.co/" + entry.repo + "/blob/main/" + entry.file));
    // The ignored link must not add a key of its own.
    EXPECT_EQ(downloads.pulls().keys(), QStringList{"builtin:" + entry.id});

    peer.release(platform::http::Response(200, ggufBytes(100)));
    runTask(std::move(first));
    EXPECT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(toasts, QStringList{entry.name + " downloaded and in use."});
}

TEST_F(EngineDownloads, OllamaPullShowsProgressOnceTheSizeIsKnown) {
    peer.then(HttpPeer::raw(ndjson({{{"status", "pulling manifest"}},
                                    {{"status", "pulling"}, {"total", 1000}, {"completed", 0}},
                                    {{"status", "pulling"}, {"total", 1000}, {"completed", 250}},
                                    {{"status", "success"}}}),
                            200, "application/x-ndjson"));
    runTask(downloads.pullOllamaModel("llama3.2:3b"));

    EXPECT_EQ(peer.seen()[0].target, "/api/pull");
    EXPECT_EQ(peer.seen()[0].json()["model"], "llama3.2:3b");
    // Unknown at the start and again for the manifest line, which has no total; then 0 of 1000
    // gives 0.0 and 250 of 1000 gives 0.25. The success line has no total either, so the progress
    // is unknown once more before the entry goes.
    const std::vector<Progress> expected{
        {{"llama3.2:3b", std::nullopt}}, {{"llama3.2:3b", std::nullopt}}, {{"llama3.2:3b", 0.0}},
        {{"llama3.2:3b", 0.25}},         {{"llama3.2:3b", std::nullopt}}, {},
    };
    EXPECT_EQ(pullsSeen, expected);
    EXPECT_EQ(logs, QStringList{"Downloaded model llama3.2:3b"});
    EXPECT_EQ(llmChoices, QStringList{"llama3.2:3b (by hand)"});
    EXPECT_EQ(toasts, QStringList{"llama3.2:3b downloaded and selected."});
    EXPECT_EQ(refreshes, 2) << "after the pull, and again once it is no longer shown";
}

TEST_F(EngineDownloads, OllamaPullWithoutSelectLeavesTheChoiceAlone) {
    peer.then(HttpPeer::raw(ndjson({{{"status", "success"}}}), 200, "application/x-ndjson"));
    // With `false` the model is fetched but not selected: the message loses its ending, while both
    // refreshes still take place.
    runTask(downloads.pullOllamaModel("phi4", false));
    EXPECT_TRUE(llmChoices.isEmpty());
    EXPECT_EQ(toasts, QStringList{"phi4 downloaded."});
    EXPECT_EQ(refreshes, 2);
}

TEST_F(EngineDownloads, HearingModelAndVoiceBecomeTheOnesInUse) {
    const SpeechEntry hearing{"ggml-small.en.bin", "Small English", peer.url() + "/stt/small.bin", {}, 1};
    // A catalogue address on Hugging Face is fetched from the download base.
    const SpeechEntry voiceEntry{
        "en_US-amy-low", "Amy", "https://huggingface.co/rhasspy/piper-voices/resolve/main/amy.onnx", {}, 1};
    // Three answers for two downloads, because a voice consists of the model and a settings file
    // beside it. The order here is the order of the calls below.
    peer.then(HttpPeer::raw(QByteArray(2048, 'w'), 200, "application/octet-stream"));
    peer.then(HttpPeer::raw("voice", 200, "application/octet-stream"));
    peer.then(HttpPeer::raw("{}", 200, "application/json"));

    runTask(downloads.downloadSpeechModel(hearing, false));
    runTask(downloads.downloadSpeechModel(voiceEntry, true));

    ASSERT_EQ(peer.seen().size(), 3u);
    // The path stays as in the catalogue and only the host is replaced; the second file has the
    // same path with `.json` added.
    EXPECT_EQ(peer.seen()[1].target, "/rhasspy/piper-voices/resolve/main/amy.onnx");
    EXPECT_EQ(peer.seen()[2].target, "/rhasspy/piper-voices/resolve/main/amy.onnx.json");
    EXPECT_TRUE(speech->whisperModelPath("ggml-small.en.bin").has_value());
    EXPECT_TRUE(speech->voicePath("en_US-amy-low").has_value());
    // The choice is checked in memory and in the settings, as it has to survive a restart.
    EXPECT_EQ(downloads.sttModel(), "ggml-small.en.bin");
    EXPECT_EQ(downloads.ttsVoice(), "en_US-amy-low");
    EXPECT_EQ(db->getSetting("stt.model"), "ggml-small.en.bin");
    EXPECT_EQ(db->getSetting("tts.voice"), "en_US-amy-low");
    EXPECT_EQ(logs, (QStringList{"Downloaded hearing model Small English", "Downloaded voice Amy"}));
    EXPECT_EQ(toasts, (QStringList{"Small English is ready.", "Amy is ready."}));
    ASSERT_FALSE(speechSeen.empty());
    // Speech progress starts at 0.0 and not at unknown: its map holds plain numbers, whereas the
    // one for pulls has optional ones.
    EXPECT_EQ(speechSeen.front(), (QMap<QString, double>{{"ggml-small.en.bin", 0.0}}));
    EXPECT_TRUE(speechSeen.back().isEmpty());
}

// Every failure reaches the owner as one sentence, leaves nothing shown as running and nothing in use.
TEST_F(EngineDownloads, FailuresAreWordedAndNeverThrown) {
    const BuiltinModel& entry = BuiltinModel::catalogue().front();
    const SpeechEntry hearing{"ggml-base.bin", "Base", peer.url() + "/base.bin", {}, 1};
    // A null answer goes with zero requests: such a link must be turned down before anything is
    // sent.
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> start;
        HttpPeer::Script answer;
        QString toast;
        std::size_t requests;
    };
    // A good status is not enough: the web page and the Ollama refusal both arrive with 200 and
    // are told by their content. The 403 gets its own sentence through its X-Error-Code header. In
    // the last link `%2F` stands for a slash, so the decoded name would be `../../evil.gguf`.
    const Case cases[] = {
        {"model file missing", [&] { return downloads.downloadCatalogueModel(entry); },
         HttpPeer::raw("gone", 404), "Download of " + entry.name + " failed: Download failed (404).", 1},
        {"gated model", [&] { return downloads.downloadGgufLink("hf.co/o/r/resolve/main/gated.gguf"); },
         HttpPeer::rawPieces("HTTP/1.1 403 Forbidden\r\nX-Error-Code: GatedRepo\r\nContent-Length: 2\r\n"
                             "Connection: close\r\n\r\n",
                             {"no"}),
         "Download of gated.gguf failed: Hugging Face needs you to accept this model’s licence on its page "
         "first (or it is private).",
         1},
        {"link gives no model file",
         [&] { return downloads.downloadGgufLink("hf.co/o/r/resolve/main/b.gguf"); },
         HttpPeer::raw("<html>sign in</html>", 200, "text/html"),
         "Download of b.gguf failed: That link did not give a model file.", 1},
        {"Ollama refuses", [&] { return downloads.pullOllamaModel("nope"); },
         HttpPeer::raw(ndjson({{{"error", "pull model manifest: file does not exist"}}}), 200,
                       "application/x-ndjson"),
         "Download of nope failed: pull model manifest: file does not exist", 1},
        {"speech file missing", [&] { return downloads.downloadSpeechModel(hearing, false); },
         HttpPeer::raw("gone", 404), "Download failed: Download failed (404) for Base", 1},
        {"not a Hugging Face link", [&] { return downloads.downloadGgufLink("https://example.com/m.gguf"); },
         nullptr, "Paste a Hugging Face link to a .gguf file.", 0},
        {"link climbing out of the models folder",
         [&] { return downloads.downloadGgufLink("hf.co/o/r/resolve/main/..%2F..%2Fevil.gguf"); }, nullptr,
         "Paste a Hugging Face link to a .gguf file.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        const std::size_t before = peer.seen().size();
        // An answer queued for a case that sends no request would be left over and go to the next
        // one.
        if (c.answer)
            peer.then(c.answer);
        // The start is called inside the macro, so an exception thrown there is caught as well as
        // one from the running task.
        EXPECT_NO_THROW(runTask(c.start()));
        EXPECT_EQ(toasts, QStringList{c.toast});
        EXPECT_EQ(peer.seen().size(), before + c.requests);
        EXPECT_TRUE(downloads.pulls().isEmpty());
        EXPECT_TRUE(downloads.speechDownloads().isEmpty());
    }
    // Checked after the loop, so these hold for all the cases together.
    EXPECT_TRUE(builtinChoices.isEmpty());
    EXPECT_TRUE(llmChoices.isEmpty());
    EXPECT_EQ(downloads.sttModel(), Downloads::kDefaultSttModel);
    // No value at all, which differs from the default having been written to the settings.
    EXPECT_EQ(db->getSetting("stt.model"), std::nullopt);
    // Looks on disk as well, at the place the decoded name would lead to.
    EXPECT_FALSE(QFile::exists(QDir(builtin.modelsDir()).filePath("../../evil.gguf")));
}

TEST_F(EngineDownloads, MissingServiceIsASentenceToo) {
    // Takes effect although `downloads` already exists, since the function in deps() reads the
    // flag on each call.
    withOllama = false;
    runTask(downloads.pullOllamaModel("qwen3:4b"));
    EXPECT_EQ(toasts, QStringList{"Download of qwen3:4b failed: Ollama isn't ready yet."});
    // The missing service is noticed before any request is made.
    EXPECT_TRUE(peer.seen().empty());
}

TEST_F(EngineDownloads, VoiceChoiceIsStoredBeforeItIsKept) {
    downloads.setTtsVoice("en_GB-cori-high");
    EXPECT_EQ(downloads.ttsVoice(), "en_GB-cori-high");
    EXPECT_EQ(db->getSetting("tts.voice"), "en_GB-cori-high");

    // Without the settings store nothing changes and the owner is told.
    db.reset();
    // Storing comes first and fails here, so the choice in memory stays at the default. In the
    // other order a model would seem chosen and be forgotten at the next start.
    downloads.setSttModel("ggml-large.bin");
    EXPECT_EQ(downloads.sttModel(), Downloads::kDefaultSttModel);
    // One message in all: the voice choice stored above succeeded without saying anything.
    EXPECT_EQ(toasts, QStringList{"The settings aren't open yet."});
}

TEST_F(EngineDownloads, StoredVoiceChoiceIsRestored) {
    // Written straight to the settings, so `downloads` does not know of it until
    // restoreVoiceChoice reads it.
    db->setSetting("stt.model", "ggml-medium.bin");
    downloads.restoreVoiceChoice(*db);
    EXPECT_EQ(downloads.sttModel(), "ggml-medium.bin");
    // No voice was stored, and a missing setting leaves the default in place.
    EXPECT_EQ(downloads.ttsVoice(), Downloads::kDefaultTtsVoice);
}

TEST_F(EngineDownloads, VoiceEngineInstallHandsEachAssetToItsFile) {
    // Without a voice engine the install ends with a sentence for the caller. It is the return
    // value that carries it, not a toast as with the downloads.
    EXPECT_EQ(runTask(downloads.installVoiceEngine()),
              "Live voice is installed on the main computer, not on this device.");

    voice = std::make_unique<VoiceEngine>("key", "http://127.0.0.1:7420", dir.filePath("voice"), clock);
    // A uv that fails, and an environment already there: the files are written, then the package step fails.
    writeFile(dir.filePath("bin/uv"), "#!/bin/sh\nexit 3\n", true);
    writeFile(voice->pythonPath(), "#!/bin/sh\nexit 0\n", true);
    // Points the search at the test's own folder, so that the `uv` found is the script that exits
    // with 3.
    voice->setToolSearch({{dir.filePath("bin")}, "/bin/false"});
    // Each asset has a text of its own, so two files swapped by mistake would show in the
    // comparisons below.
    assets = {{"assets/engine/harlune_voice.py", "# agent"},
              {"assets/engine/offline_voice.py", "# offline"},
              {"assets/engine/requirements.txt", "livekit-agents"},
              {"assets/engine/voice_policy.py", "# policy"}};

    // The files are written before the package step, so they must be in place although the install
    // as a whole reports a failure.
    const std::optional<QString> failure = runTask(downloads.installVoiceEngine());
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith("Install step failed: ")) << failure->toStdString();
    const QDir engine(dir.filePath("voice/engine"));
    EXPECT_EQ(textOrMissing(engine.filePath("harlune_voice.py")), "# agent");
    EXPECT_EQ(textOrMissing(engine.filePath("offline_voice.py")), "# offline");
    EXPECT_EQ(textOrMissing(engine.filePath("requirements.txt")), "livekit-agents");
    EXPECT_EQ(textOrMissing(engine.filePath("voice_policy.py")), "# policy");

    // With one asset gone the function in deps() throws, and its text comes back as the result
    // without the `Install step failed` opening.
    assets.remove("assets/engine/voice_policy.py");
    EXPECT_EQ(runTask(downloads.installVoiceEngine()), "No asset assets/engine/voice_policy.py");
}

} // namespace
} // namespace harlune
