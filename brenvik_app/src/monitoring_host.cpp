/*
 * Connects the in-app error client to the native one over the chosen channels, and removes the
 * plug-in's handler at the end.
 */
#include "brenvik_app/src/monitoring_host.h"

namespace brenvik {

MonitoringHost::MonitoringHost(Prefs prefs, Options options)
    : _channels(options.channels ? options.channels : &platform::MethodChannels::instance())
    , _consent(std::move(prefs)) {
    _plugin = BrenvikMonitoringPlugin::registerWith(*_channels, _native, options.queue);
    AppMonitoring::Config config = std::move(options.config);
    config.channels = _channels;
    config.transport = [this](const Json& event) { _native.captureEvent(event); };
    _app = std::make_unique<AppMonitoring>(std::move(config), _consent);
}

MonitoringHost::~MonitoringHost() {
    // The registry can be the process-wide one, which outlives this host, so the handler is taken
    // out here.
    _channels->removeHandler(QString::fromLatin1(BrenvikMonitoringPlugin::channelName));
}

} // namespace brenvik
