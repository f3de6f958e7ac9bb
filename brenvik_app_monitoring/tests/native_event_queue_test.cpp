#include "brenvik_app_monitoring/native_event_queue.h"

#include "platform/testing/http_peer.h"
#include "platform/testing/signal_wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brenvik::NativeEventQueue;
using platform::testing::HttpPeer;
using platform::testing::waitForSignals;

namespace {

constexpr qint64 day = 86'400'000;

class EventQueueTest : public ::testing::Test {
protected:
    EventQueueTest() { peer.otherwise(accept()); }

    static HttpPeer::Script accept() { return HttpPeer::json(Json::object()); }
    NativeEventQueue::Options options() {
        NativeEventQueue::Options o;
        o.cacheRoot = cache.path();
        o.clock = &clock;
        o.requiredScheme = "http";
        return o;
    }
    QString dsn() const {
        return "http://pubkey:secret@127.0.0.1:" + QString::number(peer.port()) + "/a/b/42";
    }
    QString folder() const { return cache.path() + "/brenvik-errors/127.0.0.1/42"; }

    // An event file as an earlier run would have left it, written at the given time.
    QString putFile(const QString& name, const QByteArray& body, qint64 timeMs) {
        QDir().mkpath(folder());
        const QString path = folder() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.flush(); // a later flush would move the time again
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC), QFileDevice::FileModificationTime);
        return path;
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    QList<QByteArray> uploadedBodies() const {
        QList<QByteArray> bodies;
        for (const auto& request : peer.seen())
            bodies << request.body;
        return bodies;
    }

    QTemporaryDir cache;
    platform::ManualClock clock;
    HttpPeer peer;
};

} // namespace

TEST_F(EventQueueTest, DsnRules) {
    struct Case {
        const char* dsn;
        bool accepted;
        const char* endpoint;
    };
    const std::vector<Case> cases = {
        {"https://key@sentry.example.com/a/b/42", true, "https://sentry.example.com/api/42/store/"},
        {"https://key:pw@sentry.example.com:8443/7?x=1#f", true,
         "https://sentry.example.com:8443/api/7/store/"},
        {"http://key@sentry.example.com/42", false, ""},
        {"HTTPS://key@sentry.example.com/42", false, ""},
        {"https://sentry.example.com/42", false, ""},
        {"https://key@sentry.example.com/", false, ""},
        {"https://key@sentry.example.com", false, ""},
        {"https://key@sentry.example.com/a/..", false, ""},
        {"", false, ""},
        {"not a url", false, ""},
    };
    NativeEventQueue::Options o;
    o.cacheRoot = cache.path();
    for (const Case& c : cases) {
        const auto queue = NativeEventQueue::create(c.dsn, o);
        EXPECT_EQ(queue != nullptr, c.accepted) << c.dsn;
        if (queue) {
            EXPECT_EQ(queue->endpoint().toString(), c.endpoint) << c.dsn;
            EXPECT_EQ(queue->publicKey(), "key");
        }
    }
    const auto ported = NativeEventQueue::create("https://key@sentry.example.com:8443/7", o);
    EXPECT_EQ(ported->directory(), cache.path() + "/brenvik-errors/sentry.example.com/7");
}

TEST_F(EventQueueTest, UploadsEachEventWithTheCollectorHeadersThenDeletesIt) {
    auto queue = NativeEventQueue::create(dsn(), options());
    ASSERT_TRUE(queue);
    QSignalSpy finished(queue.get(), &NativeEventQueue::uploadFinished);
    queue->enqueue(R"({"event_id":"one"})");
    ASSERT_TRUE(waitForSignals(finished, 1));
    const auto& request = peer.seen().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/42/store/");
    EXPECT_EQ(request.header("x-sentry-auth"), "Sentry sentry_version=7, sentry_key=pubkey");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_FALSE(request.hasHeader("authorization"));
    EXPECT_FALSE(request.hasHeader("cookie"));
    EXPECT_EQ(request.body, R"({"event_id":"one"})");
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(EventQueueTest, ProductionDsnFormUploadsToTheInjectedBase) {
    NativeEventQueue::Options o = options();
    o.requiredScheme = "https";
    o.uploadBase = QUrl(peer.url());
    auto queue = NativeEventQueue::create("https://pubkey@collector.example.com/a/b/42", o);
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->directory(), cache.path() + "/brenvik-errors/collector.example.com/42");
    queue->enqueue(R"({"event_id":"two"})");
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_EQ(peer.seen()[0].target, "/api/42/store/");
    EXPECT_EQ(peer.seen()[0].header("x-sentry-auth"), "Sentry sentry_version=7, sentry_key=pubkey");
}

TEST_F(EventQueueTest, RefusedUploadKeepsTheFileAndStopsUntilTheNextEvent) {
    peer.otherwise(HttpPeer::json(Json::object(), 500));
    auto queue = NativeEventQueue::create(dsn(), options());
    QSignalSpy finished(queue.get(), &NativeEventQueue::uploadFinished);
    queue->enqueue(R"({"n":1})");
    ASSERT_TRUE(waitForSignals(finished, 1));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(files().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.seen().size(), 1u); // no retry on its own

    peer.otherwise(accept());
    queue->enqueue(R"({"n":2})");
    ASSERT_TRUE(waitForSignals(finished, 3));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(uploadedBodies(), QList<QByteArray>({R"({"n":1})", R"({"n":1})", R"({"n":2})"}));
}

TEST_F(EventQueueTest, EventsWrittenDuringAnUploadGoOutOneByOneOldestFirst) {
    peer.otherwise(peer.hold());
    auto queue = NativeEventQueue::create(dsn(), options());
    QSignalSpy finished(queue.get(), &NativeEventQueue::uploadFinished);
    queue->enqueue(R"({"n":1})");
    ASSERT_TRUE(peer.waitForRequests(1));
    queue->enqueue(R"({"n":2})");
    queue->enqueue(R"({"n":3})");
    QCoreApplication::processEvents(); // runs the queued writes
    EXPECT_EQ(files().size(), 3);
    EXPECT_EQ(peer.seen().size(), 1u); // one at a time

    peer.otherwise(accept());
    peer.release(platform::http::Response::empty(204));
    ASSERT_TRUE(waitForSignals(finished, 3));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(uploadedBodies(), QList<QByteArray>({R"({"n":1})", R"({"n":2})", R"({"n":3})"}));
}

TEST_F(EventQueueTest, PrunesToThirtyFilesAndThirtyDays) {
    struct Case {
        const char* name;
        std::vector<qint64> agesMs; // per file, oldest listed first
        QList<QByteArray> uploaded;
    };
    std::vector<qint64> thirtyOne;
    for (int i = 0; i < 31; ++i)
        thirtyOne.push_back((31 - i) * 1000);
    QList<QByteArray> lastThirty;
    for (int i = 1; i < 31; ++i)
        lastThirty << QByteArray::number(i);
    const std::vector<Case> cases = {
        {"31 files: the oldest goes", thirtyOne, lastThirty},
        {"exactly 30 days survives, a second more does not", {30 * day + 1000, 30 * day, 5}, {"1", "2"}},
    };
    for (const Case& c : cases) {
        QDir(folder()).removeRecursively();
        const std::size_t before = peer.seen().size();
        for (std::size_t i = 0; i < c.agesMs.size(); ++i)
            putFile(QString("F%1.json").arg(i), "{\"n\":" + QByteArray::number(qulonglong(i)) + "}",
                    clock.nowMs() - c.agesMs[i]);
        auto queue = NativeEventQueue::create(dsn(), options());
        QSignalSpy finished(queue.get(), &NativeEventQueue::uploadFinished);
        ASSERT_TRUE(waitForSignals(finished, c.uploaded.size())) << c.name;
        EXPECT_TRUE(files().isEmpty()) << c.name;
        QList<QByteArray> got;
        for (std::size_t i = before; i < peer.seen().size(); ++i)
            got << peer.seen()[i].body;
        QList<QByteArray> expected;
        for (const QByteArray& n : c.uploaded)
            expected << "{\"n\":" + n + "}";
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST_F(EventQueueTest, UnreadableFilesAreSetAsideWithoutBlockingTheOthers) {
    const qint64 now = clock.nowMs();
    putFile("A.json", "{\"truncated", now - 3000);
    QDir().mkpath(folder() + "/B.json"); // an entry that cannot be read as a file
    putFile("C.json", "{\"n\":3}", now - 1000);
    auto queue = NativeEventQueue::create(dsn(), options());
    QSignalSpy finished(queue.get(), &NativeEventQueue::uploadFinished);
    ASSERT_TRUE(waitForSignals(finished, 1));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(uploadedBodies(), QList<QByteArray>({"{\"n\":3}"}));
}

TEST_F(EventQueueTest, EventsSurviveACrashBeforeUploadAndAreSentOnce) {
    peer.otherwise(peer.hold());
    {
        auto crashed = NativeEventQueue::create(dsn(), options());
        crashed->enqueue(R"({"n":1})");
        crashed->enqueue(R"({"n":2})");
        QCoreApplication::processEvents(); // runs the queued writes
        ASSERT_TRUE(peer.waitForRequests(1));
        ASSERT_EQ(files().size(), 2);
        // the process ends here: no close, the upload never answered
    }
    peer.otherwise(accept());
    const std::size_t before = peer.seen().size();
    auto next = NativeEventQueue::create(dsn(), options());
    QSignalSpy finished(next.get(), &NativeEventQueue::uploadFinished);
    ASSERT_TRUE(waitForSignals(finished, 2));
    EXPECT_TRUE(files().isEmpty());
    QList<QByteArray> sent;
    for (std::size_t i = before; i < peer.seen().size(); ++i)
        sent << peer.seen()[i].body;
    EXPECT_EQ(sent, QList<QByteArray>({R"({"n":1})", R"({"n":2})"}));
}

TEST_F(EventQueueTest, CloseDeletesOnlyItsOwnFolderAndIgnoresALateAnswer) {
    peer.otherwise(peer.hold());
    const QString other = cache.path() + "/brenvik-errors/127.0.0.1/7";
    QDir().mkpath(other);
    auto queue = NativeEventQueue::create(dsn(), options());
    queue->enqueue(R"({"n":1})");
    ASSERT_TRUE(peer.waitForRequests(1));
    queue->close();
    EXPECT_FALSE(QDir(folder()).exists());
    EXPECT_TRUE(QDir(other).exists());
    EXPECT_FALSE(queue->isActive());
    queue->enqueue(R"({"n":2})");
    peer.release(platform::http::Response::json(Json::object()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QDir(folder()).exists());
    EXPECT_EQ(peer.seen().size(), 1u);
}
