#pragma once

#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/local_api/engine_routes.h"

#include <memory>

namespace harlune {

class AppEngine;
class CompanionCommands;
class HostServer;

// The engine's host side served by its local API server: the routes the voice agent calls with the engine
// token, the commands and event socket of paired devices, on the engine's host port.
class LocalApiHost : public EngineHost {
public:
    LocalApiHost();
    ~LocalApiHost() override;

    // A server over the engine's database, named after this computer: the voice agent's call and ring routes
    // over the engine's live calls, ringing and call passing, and the companion commands over the engine's
    // switches and turns; its changes reach the engine's listeners. The engine's makeHost.
    static std::unique_ptr<EngineHost> make(AppEngine& engine);

    QCoro::Task<void> start() override;
    bool listening() const override;
    std::optional<QString> failure() const override;
    QString engineToken() const override;
    quint16 port() const override;
    bool discoverable() const override;
    std::optional<QString> newCode() override;
    bool dropDevice(qint64 device) override;
    int connectedDevices() const override;
    bool deviceConnected(qint64 device) const override;
    QCoro::Task<DeviceAnswer> ringDevices(DeviceRing ring) override;
    void withdrawRing(const QString& callId) override;

    HostServer& server() const { return *_server; }
    EngineRoutes& routes() { return _routes; }

private:
    // Outlive the server, whose handlers run them.
    EngineRoutes _routes;
    std::unique_ptr<CompanionCommands> _companion;
    std::unique_ptr<HostServer> _server;
};

} // namespace harlune
