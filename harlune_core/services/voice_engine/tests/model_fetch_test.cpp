#include "harlune_core/services/voice_engine/model_fetch.h"
#include "harlune_core/services/voice_engine/tests/file_checks.h"
#include "harlune_core/services/voice_engine/voice_model_error.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

constexpr qint64 kMost = 5000;
const QString kPastTheMost =
    QStringLiteral("The download of voice.bin went past 5.0 kB without ending, so it was stopped.");

class ModelFetchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The failure message of a fetch from `from`, empty when it succeeded.
    QString fetch(const HttpPeer& from) {
        try {
            runTask(fetchToFile(
                client, QUrl(from.url() + "/voice.bin"), target(),
                [](int status) { return QStringLiteral("status %1").arg(status); }, nullptr, kMost));
        } catch (const VoiceModelError& error) {
            return error.message();
        }
        return {};
    }
    QString target() const { return folder.filePath("voice.bin"); }

    QTemporaryDir folder;
    HttpPeer peer;
    platform::http::HttpClient client;
};

QByteArray head(std::optional<qint64> length) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (length)
        head += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    return head + "\r\n";
}

// Without a length only the end of the connection ends the body: it may bring up to the most, and a body
// past it is never put in place.
TEST_F(ModelFetchTest, WithoutALengthOnlyABodyWithinTheMostIsKept) {
    struct Case {
        const char* name;
        std::optional<qint64> length;
        int bodySize;
        QString failure;
    };
    const Case cases[] = {
        {"within the most", std::nullopt, 4000, {}},
        {"exactly the most", std::nullopt, int(kMost), {}},
        {"one byte past the most", std::nullopt, int(kMost) + 1, kPastTheMost},
        {"far past the most", std::nullopt, 40000, kPastTheMost},
        // A length is the body's own bound, whatever the most.
        {"a length past the most", 9000, 9000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target());
        QByteArray body;
        std::vector<QByteArray> pieces;
        for (int at = 0; at < c.bodySize; at += 1000) {
            pieces.push_back(QByteArray(std::min(1000, c.bodySize - at), char('a' + at / 1000 % 26)));
            body += pieces.back();
        }
        // Each case has its own peer: after a body that ended with the close, Qt may send the same GET once
        // more on a new connection, and on a shared peer that copy would take the next case's answer.
        HttpPeer casePeer;
        casePeer.then(HttpPeer::rawPieces(head(c.length), pieces));

        EXPECT_EQ(fetch(casePeer), c.failure);

        EXPECT_EQ(testing::fileBytes(target()), c.failure.isEmpty() ? body : QByteArray());
        EXPECT_EQ(QFile::exists(target()), c.failure.isEmpty());
        EXPECT_FALSE(QFile::exists(target() + ".part"));
    }
}

// A peer that never stops sending is let go at the most, with nothing left on disk.
TEST_F(ModelFetchTest, AnEndlessBodyIsStoppedAtTheMost) {
    peer.then(
        HttpPeer::endless(QByteArray(700, 'x'), std::chrono::milliseconds(0), "application/octet-stream"));

    EXPECT_EQ(fetch(peer), kPastTheMost);

    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(target() + ".part"));
}

// Its owner going ends a fetch mid-body: the download stops at once, with nothing left on disk.
TEST_F(ModelFetchTest, ACancelledFetchEndsMidBodyWithNothingOnDisk) {
    peer.then(
        HttpPeer::endless(QByteArray(700, 'x'), std::chrono::milliseconds(5), "application/octet-stream"));
    platform::CancelSource cancel;
    QCoro::Task<void> fetching = fetchToFile(
        client, QUrl(peer.url() + "/voice.bin"), target(), [](int status) { return QString::number(status); },
        &cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(target() + ".part").size() > 0; }, 10'000));
    cancel.cancel();

    EXPECT_THROW(runTask(std::move(fetching)), platform::CancelledError);

    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(target() + ".part"));
}

} // namespace
} // namespace harlune
