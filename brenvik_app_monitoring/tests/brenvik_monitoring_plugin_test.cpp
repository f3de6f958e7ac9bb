#include "brenvik_app_monitoring/brenvik_monitoring_plugin.h"

#include "platform/testing/http_peer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::HttpPeer;

namespace {

class PluginTest : public ::testing::Test {
protected:
    PluginTest() {
        peer.otherwise(peer.hold());
        NativeEventQueue::Options options;
        options.cacheRoot = cache.path();
        options.requiredScheme = "http";
        plugin = BrenvikMonitoringPlugin::registerWith(channels, client, options);
    }
    QString dsn() const { return "http://key@127.0.0.1:" + QString::number(peer.port()) + "/42"; }
    QString folder() const { return cache.path() + "/brenvik-errors/127.0.0.1/42"; }
    QVariant call(const QString& method, const QVariant& arguments = {}) {
        return channels.invokeMethod("brenvik/monitoring", method, arguments);
    }
    void expectConfigError(const QVariant& arguments) {
        try {
            call("start", arguments);
            ADD_FAILURE() << "accepted " << arguments.toString().toStdString();
        } catch (const platform::PlatformException& error) {
            EXPECT_EQ(error.code(), "invalid_monitoring_config");
            EXPECT_EQ(error.message(), "Invalid monitoring configuration");
        }
    }

    QTemporaryDir cache;
    HttpPeer peer;
    platform::MethodChannels channels;
    NativeErrorClient client;
    std::shared_ptr<BrenvikMonitoringPlugin> plugin;
};

} // namespace

TEST_F(PluginTest, StartConfiguresTheClientWithDefaults) {
    EXPECT_FALSE(call("start", QVariantMap{{"dsn", dsn()}, {"release", "business@1.2.3+45"}}).isValid());
    ASSERT_TRUE(client.isStarted());
    EXPECT_EQ(client.settings().environment, "production");
    EXPECT_EQ(client.settings().release, std::optional<QString>("business@1.2.3+45"));
    EXPECT_EQ(client.settings().dist, std::nullopt);
    EXPECT_FALSE(client.settings().sendDefaultPii);
    EXPECT_EQ(client.settings().tracesSampleRate, 0);
    EXPECT_TRUE(plugin->events());
}

TEST_F(PluginTest, BadConfigurationsAreRefusedAndLeaveThePluginIdle) {
    const std::vector<QVariant> bad = {
        QVariantMap{{"dsn", dsn()}, {"release", 12}},
        QVariantMap{{"environment", "production"}},
        QVariantMap{{"dsn", ""}},
        QVariantMap{{"dsn", "https://key@127.0.0.1/42"}}, // wrong scheme for this host's options
        QVariant(QStringList{dsn()}),
        QVariant(),
    };
    for (const QVariant& arguments : bad)
        expectConfigError(arguments);
    EXPECT_FALSE(client.isStarted());
    EXPECT_FALSE(plugin->events());
}

TEST_F(PluginTest, CloseAndUnknownMethods) {
    EXPECT_FALSE(call("close").isValid()); // before any start
    EXPECT_THROW(call("Start", QVariantMap{{"dsn", dsn()}}), platform::MissingPluginException);
    EXPECT_FALSE(client.isStarted());
}

TEST_F(PluginTest, NativeEventsAreScrubbedQueuedAndNeverSentByTheClient) {
    call("start", QVariantMap{{"dsn", dsn()}, {"environment", "staging"}});
    Json event = Json::parse(R"({"user":{"email":"a@b.c"},"message":"secret",
        "exception":{"values":[{"type":"SIGABRT","value":"at /home/alice"}]}})");
    client.captureEvent(event);
    ASSERT_TRUE(peer.waitForRequests(1));
    const QStringList files = QDir(folder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json$")
                    .match(files[0])
                    .hasMatch());
    QFile file(folder() + "/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json stored = Json::parse(file.readAll().toStdString());
    EXPECT_FALSE(stored.contains("user"));
    EXPECT_FALSE(stored.contains("message"));
    EXPECT_EQ(stored["environment"], "staging");
    EXPECT_EQ(stored["exception"]["values"][0]["value"], "[redacted]");
    EXPECT_EQ(Json::parse(peer.seen().at(0).body.toStdString()), stored);

    call("close");
    EXPECT_FALSE(QDir(folder()).exists());
    EXPECT_FALSE(client.isStarted());
    client.captureEvent(event); // after close nothing is written
    QCoreApplication::processEvents();
    EXPECT_FALSE(QDir(folder()).exists());
}
