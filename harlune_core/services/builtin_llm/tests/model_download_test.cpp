#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/download_error.h"
#include "platform/async/clock.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

QByteArray modelBytes(int size) {
    QByteArray bytes("GGUF");
    while (bytes.size() < size)
        bytes.append(char('a' + bytes.size() % 26));
    return bytes.left(size);
}

// The head of an answer that ends with its connection: with this length announced when one is given.
QByteArray head(int status, std::optional<qint64> length, QByteArray extra = {}) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n" + extra;
    if (length)
        head += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

// A whole body in one piece, its length announced.
HttpPeer::Script sized(QByteArray body, int status = 200, QByteArray extra = {}) {
    return HttpPeer::rawPieces(head(status, body.size(), std::move(extra)), {body});
}

// Waits (two seconds at most) until the file holds `size` bytes: the client has taken what was sent.
// Looked at every 10 ms: awaiting QFileSystemWatcher's private signal through QCoro is undefined behaviour.
QCoro::Task<void> fileHolds(QString path, qint64 size) {
    QDeadlineTimer deadline(2s);
    while (QFileInfo(path).size() < size && !deadline.hasExpired())
        co_await QCoro::sleepFor(10ms);
}

std::vector<QByteArray> split(const QByteArray& body, int pieceSize) {
    std::vector<QByteArray> pieces;
    for (int at = 0; at < body.size(); at += pieceSize)
        pieces.push_back(body.mid(at, pieceSize));
    return pieces;
}

class ModelDownload : public ::testing::Test {
protected:
    QString finalPath() const { return QDir(engine.modelsDir()).filePath("m.gguf"); }
    QString partPath() const { return finalPath() + ".part"; }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The Range field of each request, empty where none was sent.
    std::vector<QByteArray> ranges() const {
        std::vector<QByteArray> ranges;
        for (const HttpPeer::Seen& seen : peer.seen())
            ranges.push_back(seen.header("Range"));
        return ranges;
    }
    void writePart(const QByteArray& bytes) {
        QDir().mkpath(engine.modelsDir());
        QFile file(partPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Runs a download, keeping every progress value; rethrows its failure.
    void download(QPointer<platform::CancelSource> cancel = nullptr, BuiltinEngine::ProgressFn extra = {}) {
        auto onProgress = [this, extra](double fraction) {
            progress.push_back(fraction);
            reportedAt.push_back(clock.steadyNow());
            if (extra)
                extra(fraction);
        };
        runTask(engine.download(QUrl(peer.url() + "/model.gguf"), "m.gguf", onProgress, cancel));
    }
    template <typename Error>
    QString failure(QPointer<platform::CancelSource> cancel = nullptr, BuiltinEngine::ProgressFn extra = {}) {
        try {
            download(cancel, extra);
        } catch (const Error& error) {
            return error.message();
        }
        return "(no failure)";
    }

    QTemporaryDir dir;
    platform::ManualClock clock;
    BuiltinEngine engine{dir.path(), clock};
    HttpPeer peer;
    std::vector<double> progress;
    std::vector<std::chrono::steady_clock::time_point> reportedAt;
};

TEST_F(ModelDownload, ExistingFileNeedsNoRequest) {
    QDir().mkpath(engine.modelsDir());
    QFile(finalPath()).open(QIODevice::WriteOnly);
    download();
    EXPECT_EQ(progress, std::vector<double>({1.0}));
    EXPECT_EQ(peer.seen().size(), 0u);
}

TEST_F(ModelDownload, WholeFileLandsUnderItsName) {
    peer.then(sized(modelBytes(5000)));
    download();
    EXPECT_EQ(read(finalPath()), modelBytes(5000));
    EXPECT_FALSE(QFile::exists(partPath()));
    EXPECT_EQ(ranges(), std::vector<QByteArray>({""}));
    EXPECT_EQ(progress.back(), 1.0);
}

TEST_F(ModelDownload, ResumesFromThePartialFile) {
    const QByteArray whole = modelBytes(3000);
    writePart(whole.left(1000));
    peer.then(sized(whole.mid(1000), 206, "Content-Range: bytes 1000-2999/3000\r\n"));
    download();
    EXPECT_EQ(ranges(), std::vector<QByteArray>({"bytes=1000-"}));
    EXPECT_EQ(read(finalPath()), whole);
}

// A 206 answer must continue the partial file at its end; any other range would corrupt it, so the
// download asks for the whole file once more and writes it from its first byte.
TEST_F(ModelDownload, RangeNotAtThePartialFilesEndStartsOver) {
    const QByteArray model = modelBytes(3000);
    struct Case {
        const char* name;
        QByteArray contentRange;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"from the start", "Content-Range: bytes 0-2999/3000\r\n", model},
        {"from elsewhere", "Content-Range: bytes 500-2999/3000\r\n", model.mid(500)},
        {"past the end", "Content-Range: bytes 1200-2999/3000\r\n", model.mid(1200)},
        {"no range given", "", model.mid(1000)},
        {"not a byte range", "Content-Range: items 1000-2999/3000\r\n", model.mid(1000)},
    };
    for (const Case& test : cases) {
        HttpPeer host;
        QFile::remove(finalPath());
        writePart(model.left(1000));
        host.then(sized(test.body, 206, test.contentRange));
        // The fresh request may get a whole 206 as well as a 200.
        host.then(sized(model, 206, "Content-Range: bytes 0-2999/3000\r\n"));
        runTask(engine.download(QUrl(host.url() + "/m"), "m.gguf"));
        EXPECT_EQ(read(finalPath()), model) << test.name;
        ASSERT_EQ(host.seen().size(), 2u) << test.name;
        EXPECT_EQ(host.seen()[0].header("Range"), "bytes=1000-") << test.name;
        EXPECT_FALSE(host.seen()[1].hasHeader("Range")) << test.name;
    }
}

TEST_F(ModelDownload, WrongRangeForTheWholeFileFailsAndKeepsThePart) {
    writePart(modelBytes(1000));
    peer.then(sized(modelBytes(500), 206, "Content-Range: bytes 1500-1999/3000\r\n"));
    peer.then(sized(modelBytes(500), 206, "Content-Range: bytes 1500-1999/3000\r\n"));
    EXPECT_EQ(failure<DownloadError>(), "Download failed (206).");
    EXPECT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(read(partPath()), modelBytes(1000));
    EXPECT_FALSE(QFile::exists(finalPath()));
}

TEST_F(ModelDownload, ServerIgnoringTheRangeStartsOver) {
    writePart("stale bytes that must go");
    peer.then(sized(modelBytes(2000)));
    download();
    EXPECT_EQ(ranges(), std::vector<QByteArray>({"bytes=24-"}));
    EXPECT_EQ(read(finalPath()), modelBytes(2000));
}

TEST_F(ModelDownload, ProgressCountsTheResumedPartAndComesAtMostEvery250Ms) {
    const QByteArray whole = modelBytes(10 * 1000);
    writePart(whole.left(2000));
    // Each piece moves the clock 100 ms and leaves once the one before is on disk.
    HttpPeer::Pace pace{.gap = 0ms, .clock = &clock, .clockStep = 100ms};
    // The end needs no wait: the whole body is announced, so the client finishes on the last piece.
    pace.before = [path = partPath()](int piece) {
        return fileHolds(path, piece < 8 ? 2000 + piece * 1000 : 0);
    };
    peer.then(HttpPeer::rawPieces(head(206, 8000, "Content-Range: bytes 2000-9999/10000\r\n"),
                                  split(whole.mid(2000), 1000), pace));
    download();
    // 700 ms pass after the body began, reports at least 250 ms apart, and the final 1.0.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.back(), 1.0);
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_GT(progress[i], 0.2) << "the resumed 2000 of 10000 bytes count";
        EXPECT_LE(progress[i], progress[i + 1]);
    }
    // The final 1.0 may follow at once; the others keep their distance.
    for (std::size_t i = 1; i + 1 < reportedAt.size(); ++i)
        EXPECT_GT(reportedAt[i] - reportedAt[i - 1], 250ms);
    EXPECT_EQ(read(finalPath()), whole);
}

TEST_F(ModelDownload, WithoutLengthReportsOnlyTheEnd) {
    peer.then(HttpPeer::rawPieces(head(200, std::nullopt), split(modelBytes(3000), 1500),
                                  {.gap = 5ms, .clock = &clock, .clockStep = 400ms}));
    download();
    EXPECT_EQ(progress, std::vector<double>({1.0}));
    EXPECT_EQ(read(finalPath()), modelBytes(3000));
}

// A body without a length ends alike whether it is whole or its connection broke, and nothing else ends it:
// the catalogue's size tells a whole file from a cut one, and it, or else the engine's most, caps the growth.
TEST_F(ModelDownload, WithoutALengthOnlyAWholeFileWithinItsCapIsKept) {
    constexpr qint64 kMargin = 1 << 20;
    const QString early = "Download stopped early. Press Download again to carry on.";
    struct Case {
        const char* name;
        std::optional<qint64> length;
        int bodySize;
        std::optional<qint64> expected;
        QString failure;
        // What stays of the partial file after a failure.
        int partKept;
    };
    const Case cases[] = {
        {"the catalogue's size", std::nullopt, 3000, 3000, {}, 0},
        {"a little more than the catalogue's size", std::nullopt, 3000 + kMargin, 3000, {}, 0},
        {"cut before the catalogue's size", std::nullopt, 2000, 3000, early, 2000},
        {"past the catalogue's size and its margin", std::nullopt, 3001 + kMargin, 3000,
         "The download went past 1.1 MB without ending, more than the model can be, so it was stopped.", 0},
        {"past the engine's most", std::nullopt, 9000, std::nullopt,
         "The download went past 5.0 kB without ending, more than the model can be, so it was stopped.", 0},
        {"within the engine's most", std::nullopt, 5000, std::nullopt, {}, 0},
        {"a length the catalogue does not know", 4000, 4000, 3000, {}, 0},
    };
    engine.setMaxDownloadBytes(5000);
    for (const Case& c : cases) {
        QFile::remove(finalPath());
        QFile::remove(partPath());
        HttpPeer host;
        const QByteArray body = modelBytes(c.bodySize);
        host.then(HttpPeer::rawPieces(head(200, c.length), split(body, 64 * 1024)));
        QString failed;
        try {
            runTask(engine.download(QUrl(host.url() + "/m"), "m.gguf", {}, nullptr, c.expected));
        } catch (const DownloadError& error) {
            failed = error.message();
        }
        EXPECT_EQ(failed, c.failure) << c.name;
        if (c.failure.isEmpty()) {
            EXPECT_EQ(read(finalPath()), body) << c.name;
            EXPECT_FALSE(QFile::exists(partPath())) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(finalPath())) << c.name;
            EXPECT_EQ(read(partPath()), body.left(c.partKept)) << c.name;
            EXPECT_EQ(QFile::exists(partPath()), c.partKept > 0) << c.name;
        }
    }
}

TEST_F(ModelDownload, HtmlDecoyIsThrownAway) {
    peer.then(sized("<!doctype html><html>Sign in</html>"));
    EXPECT_EQ(failure<DownloadError>(), "That link did not give a model file.");
    EXPECT_FALSE(QFile::exists(partPath()));
    EXPECT_FALSE(QFile::exists(finalPath()));
}

TEST_F(ModelDownload, CutMidBodyKeepsThePartForAResume) {
    // The cut comes once the piece is on disk: Qt drops bytes it has not read yet when it sees the end.
    HttpPeer::Pace pace;
    pace.before = [path = partPath()](int piece) { return fileHolds(path, piece * 4000); };
    peer.then(HttpPeer::rawPieces(head(200, 100000), {modelBytes(4000)}, pace));
    // Whether the transport notices the cut or the body just ends short depends on timing; either way the
    // owner is told and the partial file stays.
    const QString message = failure<platform::UserError>();
    EXPECT_TRUE(message == "Download stopped early. Press Download again to carry on." ||
                message.contains("stopped sending in the middle"))
        << message.toStdString();
    EXPECT_FALSE(QFile::exists(finalPath()));
    EXPECT_EQ(read(partPath()), modelBytes(4000));

    const QByteArray whole = modelBytes(6000);
    // Qt may send the cut request once more on its own; only the resumed request gets the rest.
    peer.otherwise(
        [rest = whole.mid(4000)](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            const HttpPeer::Script answer = request.header("Range") == "bytes=4000-"
                                                ? sized(rest, 206, "Content-Range: bytes 4000-5999/6000\r\n")
                                                : HttpPeer::raw("not this one", 500);
            co_return co_await answer(std::move(request));
        });
    download();
    EXPECT_EQ(read(finalPath()), whole);
}

TEST_F(ModelDownload, CancelStopsAndKeepsThePart) {
    peer.then(HttpPeer::rawPieces(head(200, 20000), split(modelBytes(20000), 1000),
                                  {.gap = 5ms, .clock = &clock, .clockStep = 300ms}));
    platform::CancelSource cancel;
    auto cancelAtFirstReport = [&cancel](double) { cancel.cancel(); };
    EXPECT_EQ(failure<platform::CancelledError>(&cancel, cancelAtFirstReport),
              "The operation was cancelled.");
    EXPECT_EQ(progress.size(), 1u);
    EXPECT_FALSE(QFile::exists(finalPath()));
    const QByteArray kept = read(partPath());
    EXPECT_GT(kept.size(), 0);
    EXPECT_LT(kept.size(), 20000);
    EXPECT_EQ(kept, modelBytes(20000).left(kept.size()));
}

// Only Hugging Face's answer for a gated repository asks for the licence; any other refusal names the host.
TEST_F(ModelDownload, StatusFailuresLeaveThePartAlone) {
    const QString licence =
        "Hugging Face needs you to accept this model’s licence on its page first (or it is private).";
    const QByteArray gated = "X-Error-Code: GatedRepo\r\nX-Error-Message: Access to model is restricted.\r\n";
    struct Case {
        const char* name;
        int status;
        QByteArray headers;
        QString message;
    };
    const std::vector<Case> cases = {
        {"gated, licence not accepted", 403, gated, licence},
        {"gated, not signed in", 401, gated, licence},
        {"plain 403 from a file host", 403, {}, "The file host 127.0.0.1 refused the download (403)."},
        {"plain 401 from a file host", 401, {}, "The file host 127.0.0.1 refused the download (401)."},
        {"403 with another error code", 403, "X-Error-Code: RepoNotFound\r\n",
         "The file host 127.0.0.1 refused the download (403)."},
        {"404, even with the gated code", 404, gated, "Download failed (404)."},
        {"500", 500, {}, "Download failed (500)."},
        {"204", 204, {}, "Download failed (204)."},
        {"416", 416, {}, "Download failed (416)."},
    };
    writePart("GGUF partial");
    for (const Case& c : cases) {
        peer.then(sized("{\"error\":\"nope\"}", c.status, c.headers));
        EXPECT_EQ(failure<DownloadError>(), c.message) << c.name;
        EXPECT_EQ(read(partPath()), "GGUF partial") << c.name;
    }
}

TEST_F(ModelDownload, CompletePartAnswered416IsCheckedAndPutInPlace) {
    writePart(modelBytes(1000));
    peer.then(sized("", 416, "Content-Range: bytes */1000\r\n"));
    download();
    EXPECT_EQ(progress, std::vector<double>({1.0}));
    EXPECT_EQ(read(finalPath()), modelBytes(1000));
    EXPECT_FALSE(QFile::exists(partPath()));
}

TEST_F(ModelDownload, CompletePartThatIsNoModelIsThrownAway) {
    const QByteArray page = "<html>a complete page</html>";
    writePart(page);
    peer.then(sized("", 416, "Content-Range: bytes */" + QByteArray::number(page.size()) + "\r\n"));
    EXPECT_EQ(failure<DownloadError>(), "That link did not give a model file.");
    EXPECT_FALSE(QFile::exists(partPath()));
}

TEST_F(ModelDownload, FileNamesStayInTheModelsFolder) {
    for (const QString& name : {QString("../escape.gguf"), QString("a/b.gguf"), QString(".."), QString("")}) {
        try {
            runTask(engine.download(QUrl(peer.url() + "/model.gguf"), name));
            ADD_FAILURE() << name.toStdString();
        } catch (const DownloadError& error) {
            EXPECT_EQ(error.message(), "That link did not give a model file.");
        }
    }
    EXPECT_EQ(peer.seen().size(), 0u);
    EXPECT_FALSE(QFile::exists(dir.filePath("models/escape.gguf")));
}

} // namespace
} // namespace harlune
