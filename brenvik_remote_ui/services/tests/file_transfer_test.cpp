/*
 * Runs uploads, knowledge files and recording downloads over real HTTP against a small server on
 * loopback. FileRoutes plays the two file routes and records the requests, while FakeLink supplies
 * the address and the token and records engine calls and toasts. A test sets the status and body
 * on the routes first, runs the transfer, then compares what reached the server with what reached
 * the link. Uploads report a refusal by throwing, recordings by a toast.
 */
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/services/file_transfer.h"
#include "brenvik_remote_ui/services/remote_knowledge.h"
#include "brenvik_remote_ui/services/tests/fake_link.h"
#include "platform/http/http_server.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using brenvik::RpcFailure;
using brenvik::testing::FakeLink;
using platform::testing::runTask;

namespace {

// The cloud service's two file routes on loopback, with room for the largest upload; each answers with
// what the test sets and keeps what it was sent.
class FileRoutes {
public:
    // What one request carried. `bodySize` is filled in for any request, `body` only for small
    // ones.
    struct Seen {
        QString path{};
        QUrlQuery query{};
        QByteArray authorization{};
        qsizetype bodySize = 0;
        QByteArray body{};
    };

    FileRoutes() {
        platform::http::Router router;
        // The handler holds `this`, so a FileRoutes must stay where it was built while its server
        // runs. It reads `status` and `body` when a request comes in, which lets a test change
        // them between two requests.
        auto handler = [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            Seen seen;
            seen.path = request.path();
            seen.query = request.query();
            seen.authorization = request.header("Authorization");
            seen.bodySize = request.body().size();
            // From 1024 bytes on, `body` stays empty and a test can check the size alone.
            if (seen.bodySize < 1024)
                seen.body = request.body();
            requests.push_back(std::move(seen));
            co_return platform::http::Response(status, body, "text/plain");
        };
        router.post(QStringLiteral("/api/t/shop/rpc/upload"), handler);
        router.get(QStringLiteral("/api/t/shop/rpc/file"), handler);
        platform::http::ServerLimits limits;
        // 60 MiB is above the 50 MiB upload limit, so a file that is one byte too large would
        // still be accepted here. Its refusal must therefore come from the client side.
        limits.maxBodyBytes = 60 * 1024 * 1024;
        _server = std::make_unique<platform::http::HttpServer>(std::move(router), limits);
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor does
        // not allow that.
        EXPECT_TRUE(_server->listen());
    }

    QUrl base() const {
        // Ends in a slash, unlike FakeLink's default address, so the paths checked below also show
        // that joining does not double it.
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/t/shop/rpc/").arg(_server->port()));
    }

    int status = 200;
    // A valid upload answer by default; tests about recordings or refusals replace it.
    QByteArray body = R"({"ref":"up-1"})";
    std::vector<Seen> requests;

private:
    // Declared last and so destroyed first, while the status, body and request list that its
    // handler uses still exist.
    std::unique_ptr<platform::http::HttpServer> _server;
};

class FileTransferTest : public ::testing::Test {
protected:
    // The port is known only once the routes are listening, so the link gets its address here,
    // before each test body.
    void SetUp() override { link.base = routes.base(); }

    // Gives the message of an RpcFailure, or a marker text when the upload succeeds, so a
    // comparison shows what happened. Other exceptions pass through and fail the test. The 60
    // seconds leave room for the 50 MiB bodies.
    QString failureOf(QCoro::Task<QString> task) {
        try {
            runTask(std::move(task), std::chrono::seconds(60));
        } catch (const RpcFailure& failure) {
            return failure.message();
        }
        return QStringLiteral("(no failure)");
    }

    FileRoutes routes;
    FakeLink link;
};

// The limit is inclusive: 50 × 1024 × 1024 = 52,428,800 bytes arrive whole, while 52,428,801 are
// refused before a request is made, so the request count stays at 1.
TEST_F(FileTransferTest, UploadsUpTo50MiBWithTheNameAndTheToken) {
    const QByteArray largest(brenvik::maxUploadBytes, 'x');
    EXPECT_EQ(runTask(brenvik::uploadFile(link, QStringLiteral("menu & prices.pdf"), largest),
                      std::chrono::seconds(60)),
              QStringLiteral("up-1"));
    ASSERT_EQ(routes.requests.size(), 1u);
    EXPECT_EQ(routes.requests[0].path, QStringLiteral("/api/t/shop/rpc/upload"));
    // The "&" and the spaces check the encoding: left as they are, the query would split at "&"
    // and the name would arrive cut short.
    EXPECT_EQ(routes.requests[0].query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
              QStringLiteral("menu & prices.pdf"));
    EXPECT_EQ(routes.requests[0].authorization, "Bearer tok-1");
    EXPECT_EQ(routes.requests[0].bodySize, 52'428'800);

    EXPECT_EQ(failureOf(brenvik::uploadFile(link, QStringLiteral("big.pdf"), QByteArray(52'428'801, 'x'))),
              QStringLiteral("That file is too large (at most 50 MB)."));
    EXPECT_EQ(routes.requests.size(), 1u);
}

TEST_F(FileTransferTest, NoTokenSendsNoAuthorization) {
    link.token.reset();
    runTask(brenvik::uploadFile(link, QStringLiteral("a.txt"), QByteArray("hi")));
    ASSERT_EQ(routes.requests.size(), 1u);
    EXPECT_TRUE(routes.requests[0].authorization.isEmpty());
    EXPECT_EQ(routes.requests[0].body, "hi");
}

TEST_F(FileTransferTest, ARefusedUploadFailsWithTheServersTextOrTheStatus) {
    struct Case {
        int status;
        QByteArray body;
        const char* message;
    };
    // An error status with an empty body gives a text with the status number, and one with a body
    // shows that body. A 200 still fails when the body is not JSON or when "ref" is not text, as
    // with 5.
    const std::vector<Case> cases = {
        {413, QByteArray(), "Upload failed (413)."},
        {500, QByteArray(), "Upload failed (500)."},
        {400, "That kind of file can’t be sent.", "That kind of file can’t be sent."},
        {200, "not json", "The engine’s answer couldn’t be read."},
        {200, R"({"ref":5})", "The engine’s answer couldn’t be read."},
    };
    for (const Case& c : cases) {
        routes.status = c.status;
        routes.body = c.body;
        EXPECT_EQ(failureOf(brenvik::uploadFile(link, QStringLiteral("a.txt"), QByteArray("x"))),
                  QString::fromUtf8(c.message))
            << c.status << " " << c.body.toStdString();
    }
}

// Each operation makes two trips: the bytes go over HTTP and give "up-1", then one engine call
// carries that reference. Uploads take nothing from `answers`, so three operations need three
// queued answers.
TEST_F(FileTransferTest, KnowledgeFilesAreUploadedFirstAndSentByReference) {
    brenvik::RemoteKnowledge knowledge(link);
    link.answers = {Json("the text"), Json(14), Json(15)};
    EXPECT_EQ(runTask(knowledge.readText(QByteArray("abc"), QStringLiteral("notes.txt"),
                                         QStringLiteral("/here/notes.txt"))),
              QStringLiteral("the text"));
    EXPECT_EQ(runTask(knowledge.addFile(QByteArray("abc"), QStringLiteral("notes.txt"), QString(),
                                        QStringLiteral("all"))),
              14);
    EXPECT_EQ(runTask(knowledge.addFile(QByteArray("abc"), QStringLiteral("notes.txt"), QString(),
                                        QStringLiteral("staff"), QStringLiteral("House notes"))),
              15);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[0].method, QStringLiteral("knowledge.readText"));
    // The local path "/here/notes.txt" is not among the arguments. The later cases show "title"
    // left out when none is given.
    EXPECT_EQ(platform::dumpJson(link.sent[0].n), R"({"name":"notes.txt","ref":"up-1"})");
    EXPECT_EQ(platform::dumpJson(link.sent[1].n), R"({"name":"notes.txt","ref":"up-1","scope":"all"})");
    EXPECT_EQ(platform::dumpJson(link.sent[2].n),
              R"({"name":"notes.txt","ref":"up-1","scope":"staff","title":"House notes"})");
    EXPECT_EQ(routes.requests.size(), 3u);
}

// The first call is refused by the server with 413, the second by the size limit at one byte over.
// Neither may leave an engine call behind, since there would be no reference to send.
TEST_F(FileTransferTest, AFailedUploadSendsNothingToKnowledge) {
    brenvik::RemoteKnowledge knowledge(link);
    routes.status = 413;
    routes.body.clear();
    EXPECT_THROW(runTask(knowledge.addFile(QByteArray("abc"), QStringLiteral("a.txt"), QString(),
                                           QStringLiteral("all"))),
                 RpcFailure);
    EXPECT_THROW(runTask(knowledge.readText(QByteArray(brenvik::maxUploadBytes + 1, 'x'),
                                            QStringLiteral("a.txt"), QString())),
                 RpcFailure);
    EXPECT_TRUE(link.sent.empty());
}

TEST(RecordingName, OnlyAPlainAudioFileNameIsKept) {
    // Both slash kinds separate folders and the last part alone counts, so "../x.wav" becomes
    // "x.wav". The longest name kept has 76 + 4 = 80 characters; 81 falls back to "recording.wav".
    // The accented name is split into two literals because the "c" after the escape would
    // otherwise be read as one more hex digit.
    const std::vector<std::pair<QString, QString>> cases = {
        {"calls/2024/rec-1.wav", "rec-1.wav"},
        {"calls\\2024\\rec-1.mp3", "rec-1.mp3"},
        {"a/b\\c.wav", "c.wav"},
        {"voicemail_7.OGG", "voicemail_7.OGG"},
        {"take.opus", "take.opus"},
        {"../x.wav", "x.wav"},
        {"..", "recording.wav"},
        {".hidden.wav", "recording.wav"},
        {"x.exe", "recording.wav"},
        {"rec.wav.sh", "recording.wav"},
        {"rec one.wav", "recording.wav"},
        {"rec:1.wav", "recording.wav"},
        {"calls/", "recording.wav"},
        {"", "recording.wav"},
        {QString(76, u'a') + ".wav", QString(76, u'a') + ".wav"},
        {QString(77, u'a') + ".wav", "recording.wav"},
        {QString::fromUtf8("r\xc3\xa9"
                           "c.wav"),
         "recording.wav"},
    };
    for (const auto& [ref, saved] : cases)
        EXPECT_EQ(brenvik::recordingFileName(ref), saved) << ref.toStdString();
}

TEST_F(FileTransferTest, ARecordingIsSavedInAPrivateFolderAndOpened) {
    routes.body = "RIFF-audio";
    QList<QUrl> opened;
    runTask(brenvik::downloadRecording(link, QStringLiteral("calls/7/rec-7.wav"),
                                       [&](QUrl url) { opened.append(url); }));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(routes.requests.size(), 1u);
    // The server gets the whole reference; only the name on disk is shortened to its last part.
    EXPECT_EQ(routes.requests[0].query.queryItemValue(QStringLiteral("ref"), QUrl::FullyDecoded),
              QStringLiteral("calls/7/rec-7.wav"));
    EXPECT_EQ(routes.requests[0].authorization, "Bearer tok-1");

    const QFileInfo saved(opened.first().toLocalFile());
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_EQ(saved.fileName(), QStringLiteral("rec-7.wav"));
    // Not the shared temporary root, and a folder only this user may enter.
    EXPECT_NE(QDir(saved.absolutePath()), QDir(QDir::tempPath()));
    // The mask leaves out the owner's bits, so the check is that group and others have no rights
    // at all.
    EXPECT_EQ(QFile::permissions(saved.absolutePath()) &
                  (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther |
                   QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    QFile file(saved.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "RIFF-audio");
    // Closed before the next download replaces the same path, which an open file can block on some
    // platforms.
    file.close();

    // The same name again replaces the file; a name from the server that is not a plain one never picks
    // the place.
    routes.body = "second";
    // A backslash path ends in the same name, so this must write over the first file and open the
    // same address.
    runTask(brenvik::downloadRecording(link, QStringLiteral("other\\rec-7.wav"),
                                       [&](QUrl url) { opened.append(url); }));
    // "x.sh" is not an audio name, so it is saved as "recording.wav" in the same folder as the
    // others.
    runTask(brenvik::downloadRecording(link, QStringLiteral("../../etc/x.sh"),
                                       [&](QUrl url) { opened.append(url); }));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[1], opened[0]);
    QFile again(saved.absoluteFilePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "second");
    EXPECT_EQ(QFileInfo(opened[2].toLocalFile()).absoluteFilePath(),
              QDir(saved.absolutePath()).filePath(QStringLiteral("recording.wav")));
    EXPECT_TRUE(link.toasts.isEmpty());
}

// The task ends normally although the server refused: nothing is thrown and the opener is not
// called. An empty body gives the fixed text, a body with text is shown as it came.
TEST_F(FileTransferTest, ARefusedRecordingIsAToastOnly) {
    struct Case {
        int status;
        QByteArray body;
        const char* toast;
    };
    for (const Case& c : std::vector<Case>{{404, QByteArray(), "The recording isn’t available."},
                                           {403, "You can’t hear this call.", "You can’t hear this call."}}) {
        routes.status = c.status;
        routes.body = c.body;
        // A new link for each case, so the toast list holds that case's text alone.
        FakeLink fresh;
        fresh.base = routes.base();
        bool opened = false;
        runTask(brenvik::downloadRecording(fresh, QStringLiteral("gone-%1.wav").arg(c.status),
                                           [&](QUrl) { opened = true; }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(fresh.toasts, QStringList{QString::fromUtf8(c.toast)});
    }
}

// With no server to answer, both transfers throw. A download that gets no answer is thus told
// apart from a refused one, which only shows a toast.
TEST_F(FileTransferTest, ANetworkFailureFailsBothTransfers) {
    FakeLink down;
    down.base = QUrl(QStringLiteral("http://127.0.0.1:1/api/t/shop/rpc"));
    EXPECT_THROW(runTask(brenvik::uploadFile(down, QStringLiteral("a.txt"), QByteArray("x"))),
                 platform::UserError);
    EXPECT_THROW(runTask(brenvik::downloadRecording(down, QStringLiteral("a.wav"), [](QUrl) {})),
                 platform::UserError);
    EXPECT_TRUE(down.toasts.isEmpty());
}

} // namespace
