#pragma once

#include "platform/http/router.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace standin {

// The server's settings, read from a command line that must have exactly the built-in engine's shape:
//   -m FILE --host 127.0.0.1 --port N --jinja -c N -np N --cache-type-k q8_0 --cache-type-v q8_0 -fa on
//   --cache-ram N -ngl 999 --no-webui --alias NAME
struct ServerArgs {
    QString model;
    quint16 port = 0;
    int context = 0;
    int slotCount = 0;
    int cacheRam = 0;
    QString alias;

    // The settings, or the reason the command line is refused.
    static std::optional<ServerArgs> parse(const QStringList& arguments, QString& problem);
};

// Faults switched on by LLAMA_STANDIN_FAULT (names joined by commas):
//   exit-at-start   prints a line and exits 1 before listening
//   crash-later     aborts (SIGABRT) a while after it became healthy
//   hang            stays loading: /health answers 503 for ever
//   invalid-utf8    writes bytes that are not UTF-8 to its output
//   endless-output  writes log lines without pause while it runs
//   ignore-sigterm  ignores SIGTERM, so only SIGKILL ends it
struct Faults {
    bool exitAtStart = false;
    bool crashLater = false;
    bool hang = false;
    bool invalidUtf8 = false;
    bool endlessOutput = false;
    bool ignoreSigterm = false;

    static Faults parse(const QString& names);
};

struct ServerState {
    ServerArgs args;
    Faults faults;
    bool loaded = false;
    // The reply of every chat, sent word by word when streamed.
    QString reply = QStringLiteral("Hello from the built-in engine.");
};

platform::http::Router routes(std::shared_ptr<ServerState> state);

} // namespace standin
