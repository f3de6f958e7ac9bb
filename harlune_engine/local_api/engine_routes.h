#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>

namespace harlune {

// The routes of the engine's own programs (the voice agent) on the host server: one handler per exact
// path, whatever the method. Unknown paths get 404 {"error": "not found"}. A handler's HttpError is answered
// with its status by the host server.
class EngineRoutes {
public:
    using Handler = std::function<QCoro::Task<platform::http::Response>(platform::http::Request request)>;

    // A later handler for the same path replaces the earlier one.
    void add(const QString& path, Handler handler);
    bool has(const QString& path) const { return _routes.count(path) != 0; }

    // The host server's engine handler.
    QCoro::Task<platform::http::Response> handle(platform::http::Request request, QString path) const;

    // A JSON answer (UTF-8).
    static platform::http::Response json(const Json& body, int status = 200);
    // The request body as a JSON object; HttpError 400 when it is not one.
    static Json bodyObject(const platform::http::Request& request);

private:
    std::map<QString, Handler> _routes;
};

} // namespace harlune
