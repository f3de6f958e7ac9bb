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
    hang,     // no answer at all, not even a header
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
    // Every request to an Ollama route, oldest first (the latest 500).
    Json requests = Json::array();
    FaultSwitch fault;
    // Waited before each answer of the Ollama routes (the fault's path only, when it names one).
    int delayMs = 0;
    // Values per embedding vector.
    int embedDim = 768;
    // The model runner started by the first embedding, and whether it outlives this server.
    qint64 runnerPid = 0;
    bool orphanRunner = false;

    static Json defaultModels();
    const Json* find(const QString& name) const;
};

platform::http::Router standinRoutes(std::shared_ptr<StandinState> state);

// A deterministic embedding: every word (letters and digits, lower-cased) adds 1 at a place picked by its
// hash, so texts that share words point the same way. A text without words gives all zeros. Not scaled.
Json hashedFeatures(const QString& text, int dim);

// "ollama runner llama-server": a model runner that waits to be ended; it ends by itself when its server
// goes away (OLLAMA_STANDIN_SERVER_PID names it), unless told to stay (OLLAMA_STANDIN_RUNNER_STAYS=1), and
// after five minutes in any case.
int runRunner();

} // namespace standin
