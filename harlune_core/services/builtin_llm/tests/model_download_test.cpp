#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/download_error.h"
#include "harlune_core/services/builtin_llm/tests/download_peer.h"
#include "platform/async/clock.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using harlune::testing::DownloadPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

QByteArray modelBytes(int size) {
    QByteArray bytes("GGUF");
    while (bytes.size() < size)
        bytes.append(char('a' + bytes.size() % 26));
    return bytes.left(size);
}

class ModelDownload : public ::testing::Test {
protected:
    QString finalPath() const { return QDir(engine.modelsDir()).filePath("m.gguf"); }
    QString partPath() const { return finalPath() + ".part"; }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        runTask(engine.download(peer.url(), "m.gguf", onProgress, cancel));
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
    DownloadPeer peer{&clock};
    std::vector<double> progress;
    std::vector<std::chrono::steady_clock::time_point> reportedAt;
};

TEST_F(ModelDownload, ExistingFileNeedsNoRequest) {
    QDir().mkpath(engine.modelsDir());
    QFile(finalPath()).open(QIODevice::WriteOnly);
    download();
    EXPECT_EQ(progress, std::vector<double>({1.0}));
    EXPECT_EQ(peer.requests(), 0);
}

TEST_F(ModelDownload, WholeFileLandsUnderItsName) {
    peer.then(DownloadPeer::ok(modelBytes(5000)));
    download();
    EXPECT_EQ(read(finalPath()), modelBytes(5000));
    EXPECT_FALSE(QFile::exists(partPath()));
    EXPECT_EQ(peer.ranges(), std::vector<QByteArray>({""}));
    EXPECT_EQ(progress.back(), 1.0);
}

TEST_F(ModelDownload, ResumesFromThePartialFile) {
    const QByteArray whole = modelBytes(3000);
    writePart(whole.left(1000));
    peer.then(DownloadPeer::ok(whole.mid(1000), 206, "Content-Range: bytes 1000-2999/3000\r\n"));
    download();
    EXPECT_EQ(peer.ranges(), std::vector<QByteArray>({"bytes=1000-"}));
    EXPECT_EQ(read(finalPath()), whole);
}

TEST_F(ModelDownload, ServerIgnoringTheRangeStartsOver) {
    writePart("stale bytes that must go");
    peer.then(DownloadPeer::ok(modelBytes(2000)));
    download();
    EXPECT_EQ(peer.ranges(), std::vector<QByteArray>({"bytes=24-"}));
    EXPECT_EQ(read(finalPath()), modelBytes(2000));
}

TEST_F(ModelDownload, ProgressCountsTheResumedPartAndComesAtMostEvery250Ms) {
    const QByteArray whole = modelBytes(10 * 1000);
    writePart(whole.left(2000));
    DownloadPeer::Answer answer = DownloadPeer::ok({}, 206);
    answer.head.replace("Content-Length: 0", "Content-Length: 8000");
    answer.pieces.clear();
    for (int i = 0; i < 8; ++i)
        answer.pieces.push_back(whole.mid(2000 + i * 1000, 1000));
    answer.clockStep = 100ms;
    // In step with the client: each piece leaves once the one before is on disk.
    answer.ready = [this](int piece) { return QFileInfo(partPath()).size() >= 2000 + piece * 1000; };
    peer.then(answer);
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
    DownloadPeer::Answer answer = DownloadPeer::unsized({});
    answer.pieces = {modelBytes(3000).left(1500), modelBytes(3000).mid(1500)};
    answer.clockStep = 400ms;
    peer.then(answer);
    download();
    EXPECT_EQ(progress, std::vector<double>({1.0}));
    EXPECT_EQ(read(finalPath()), modelBytes(3000));
}

TEST_F(ModelDownload, HtmlDecoyIsThrownAway) {
    peer.then(DownloadPeer::ok("<!doctype html><html>Sign in</html>"));
    EXPECT_EQ(failure<DownloadError>(), "That link did not give a model file.");
    EXPECT_FALSE(QFile::exists(partPath()));
    EXPECT_FALSE(QFile::exists(finalPath()));
}

TEST_F(ModelDownload, CutMidBodyKeepsThePartForAResume) {
    DownloadPeer::Answer answer = DownloadPeer::ok({});
    answer.head.replace("Content-Length: 0", "Content-Length: 100000");
    answer.pieces = {modelBytes(4000)};
    // The cut comes once the client has written the piece.
    answer.ready = [this](int piece) { return piece == 0 || QFileInfo(partPath()).size() == 4000; };
    peer.then(answer);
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
    DownloadPeer::Answer rest = DownloadPeer::ok(whole.mid(4000), 206);
    rest.forRange = "bytes=4000-";
    peer.then(rest);
    download();
    EXPECT_EQ(read(finalPath()), whole);
}

TEST_F(ModelDownload, CancelStopsAndKeepsThePart) {
    DownloadPeer::Answer answer = DownloadPeer::ok({});
    answer.head.replace("Content-Length: 0", "Content-Length: 20000");
    for (int i = 0; i < 20; ++i)
        answer.pieces.push_back(modelBytes(20000).mid(i * 1000, 1000));
    answer.clockStep = 300ms;
    peer.then(answer);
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

TEST_F(ModelDownload, StatusFailuresLeaveThePartAlone) {
    const std::vector<std::pair<int, QString>> cases = {
        {401, "Hugging Face needs you to accept this model’s licence on its page first (or it is private)."},
        {403, "Hugging Face needs you to accept this model’s licence on its page first (or it is private)."},
        {404, "Download failed (404)."},
        {500, "Download failed (500)."},
        {204, "Download failed (204)."},
        {416, "Download failed (416)."},
    };
    writePart("GGUF partial");
    for (const auto& [status, message] : cases) {
        peer.then(DownloadPeer::ok("nope", status));
        EXPECT_EQ(failure<DownloadError>(), message) << status;
        EXPECT_EQ(read(partPath()), "GGUF partial");
    }
}

TEST_F(ModelDownload, CompletePartAnswered416IsCheckedAndPutInPlace) {
    writePart(modelBytes(1000));
    peer.then(DownloadPeer::ok("", 416, "Content-Range: bytes */1000\r\n"));
    download();
    EXPECT_EQ(progress, std::vector<double>({1.0}));
    EXPECT_EQ(read(finalPath()), modelBytes(1000));
    EXPECT_FALSE(QFile::exists(partPath()));
}

TEST_F(ModelDownload, CompletePartThatIsNoModelIsThrownAway) {
    const QByteArray page = "<html>a complete page</html>";
    writePart(page);
    peer.then(
        DownloadPeer::ok("", 416, "Content-Range: bytes */" + QByteArray::number(page.size()) + "\r\n"));
    EXPECT_EQ(failure<DownloadError>(), "That link did not give a model file.");
    EXPECT_FALSE(QFile::exists(partPath()));
}

TEST_F(ModelDownload, FileNamesStayInTheModelsFolder) {
    for (const QString& name : {QString("../escape.gguf"), QString("a/b.gguf"), QString(".."), QString("")}) {
        try {
            runTask(engine.download(peer.url(), name));
            ADD_FAILURE() << name.toStdString();
        } catch (const DownloadError& error) {
            EXPECT_EQ(error.message(), "That link did not give a model file.");
        }
    }
    EXPECT_EQ(peer.requests(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("models/escape.gguf")));
}

} // namespace
} // namespace harlune
