/*
 * Turns calls on the monitoring channel into the life of a disk queue and of the error client that
 * feeds it. A "start" call checks its arguments, creates the queue from the DSN and gives the
 * client a before-send hook that scrubs, encodes and enqueues each event. A "close" call stops the
 * client first and the queue after it. The plug-in and the hook share ownership of the queue,
 * whereas the client is held by reference and must outlive the plug-in.
 */
#include "brenvik_app_monitoring/brenvik_monitoring_plugin.h"

#include "brenvik_app_monitoring/native_privacy.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNativeMonitoring)

namespace brenvik {

namespace {

platform::MethodAnswer invalidConfig() {
    return platform::MethodAnswer::error(QStringLiteral("invalid_monitoring_config"),
                                         QStringLiteral("Invalid monitoring configuration"));
}

} // namespace

BrenvikMonitoringPlugin::BrenvikMonitoringPlugin(NativeErrorClient& client,
                                                 NativeEventQueue::Options queueOptions)
    : _client(client)
    , _queueOptions(std::move(queueOptions)) {}

std::shared_ptr<BrenvikMonitoringPlugin>
BrenvikMonitoringPlugin::registerWith(platform::MethodChannels& channels, NativeErrorClient& client,
                                      NativeEventQueue::Options queueOptions) {
    auto plugin = std::make_shared<BrenvikMonitoringPlugin>(client, std::move(queueOptions));
    channels.setHandler(QString::fromLatin1(channelName),
                        [plugin](const platform::MethodCall& call) { return plugin->handle(call); });
    return plugin;
}

platform::MethodAnswer BrenvikMonitoringPlugin::handle(const platform::MethodCall& call) {
    if (call.method == QStringLiteral("start"))
        return start(call.arguments);
    if (call.method == QStringLiteral("close"))
        return close();
    return platform::MethodAnswer::notImplemented();
}

// Everything that can be refused is checked before any state changes, so a bad call leaves a
// running queue and client as they were.
platform::MethodAnswer BrenvikMonitoringPlugin::start(const QVariant& arguments) {
    if (arguments.typeId() != QMetaType::QVariantMap)
        return invalidConfig();
    const QVariantMap map = arguments.toMap();
    // Every value must be a string, also under keys that are not read below: a valid "dsn" beside
    // a numeric "dist" refuses the whole call.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return invalidConfig();
    }
    if (!map.contains(QStringLiteral("dsn")))
        return invalidConfig();
    const QString dsn = map.value(QStringLiteral("dsn")).toString();
    std::shared_ptr<NativeEventQueue> queue = NativeEventQueue::create(dsn, _queueOptions);
    if (!queue)
        return invalidConfig();
    _events = queue;

    NativeErrorClient::Settings settings;
    settings.dsn = dsn;
    settings.environment = map.value(QStringLiteral("environment"), QStringLiteral("production")).toString();
    // Left unset when absent, so that the client does not write the key into events at all.
    if (map.contains(QStringLiteral("release")))
        settings.release = map.value(QStringLiteral("release")).toString();
    if (map.contains(QStringLiteral("dist")))
        settings.dist = map.value(QStringLiteral("dist")).toString();
    // The hook holds the queue itself, so a replaced queue still finishes what it was handed.
    settings.beforeSend = [queue](const Json& event) -> std::optional<Json> {
        // Scrubbing comes before encoding, so the queue and its files receive only the reduced
        // event. The empty answer tells the client that nothing is left to send.
        const std::string encoded = platform::dumpJson(NativePrivacy::scrub(event));
        queue->enqueue(QByteArray::fromStdString(encoded));
        return std::nullopt;
    };
    _client.start(std::move(settings));
    return platform::MethodAnswer::success();
}

// The client goes first, so that no further event reaches the hook while the queue shuts down. A
// close without an earlier start finds no queue and still succeeds.
platform::MethodAnswer BrenvikMonitoringPlugin::close() {
    _client.close();
    if (_events)
        _events->close();
    _events.reset();
    return platform::MethodAnswer::success();
}

} // namespace brenvik
