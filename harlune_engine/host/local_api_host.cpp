#include "harlune_engine/host/local_api_host.h"

#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/local_api/call_routes.h"
#include "harlune_engine/local_api/host_name.h"
#include "harlune_engine/local_api/host_server.h"

namespace harlune {

LocalApiHost::LocalApiHost() = default;

LocalApiHost::~LocalApiHost() = default;

std::unique_ptr<EngineHost> LocalApiHost::make(AppEngine& engine) {
    auto host = std::make_unique<LocalApiHost>();
    addCallRoutes(host->_routes,
                  CallRouteServices{&engine.liveCalls(), &engine.callEnd(),
                                    [&engine](QString what) { return engine.log(std::move(what)); }});
    HostServerOptions options;
    options.port = engine.options().hostPort;
    options.clock = &engine.clock();
    EngineRoutes* routes = &host->_routes;
    // The companion commands join with their own part; until then a device command answers 404.
    host->_server = std::make_unique<HostServer>(
        engine.db(), HostServer::CommandMap{}, hostName(),
        [routes](platform::http::Request request, QString path) {
            return routes->handle(std::move(request), std::move(path));
        },
        options);
    host->_server->forwardTo(engine);
    return host;
}

QCoro::Task<void> LocalApiHost::start() {
    _server->start();
    co_return;
}

bool LocalApiHost::listening() const {
    return _server->isListening();
}

std::optional<QString> LocalApiHost::failure() const {
    if (_server->lastError().isEmpty())
        return std::nullopt;
    return _server->lastError();
}

QString LocalApiHost::engineToken() const {
    return _server->engineToken();
}

} // namespace harlune
