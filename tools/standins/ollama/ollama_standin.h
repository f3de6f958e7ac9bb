#pragma once

#include "platform/http/router.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace standin {

// How the stand-in misbehaves, from OLLAMA_STANDIN_FAULT ("kind" or "kind@/api/path").
enum class Fault {
    none,
    garbage,  // 200 with bytes that are neither JSON nor text
    html,     // 200 with a web page
    hugeLine, // 200 with one 10 MB line
    endless,  // 200 with JSON lines for as long as the client reads
    stall,    // header sent, then nothing
    notFound, // 404 "404 page not found"
};

struct FaultSwitch {
    Fault fault = Fault::none;
    // Empty: every route.
    QString path;

    static FaultSwitch parse(const QString& text);
};

// The state of the pretend server: installed and loaded models and the last request, shared by the
// routes.
struct StandinState {
    // Installed models as /api/tags lists them, each with its "capabilities" for /api/show.
    Json models = Json::array();
    // Names of loaded models.
    QStringList loaded;
    Json lastRequest;
    FaultSwitch fault;

    static Json defaultModels();
    const Json* find(const QString& name) const;
};

platform::http::Router standinRoutes(std::shared_ptr<StandinState> state);

} // namespace standin
