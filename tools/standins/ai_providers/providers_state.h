#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace ai_standin {

// How the stand-in misbehaves. A status fault answers that status with the provider's error body.
enum class Fault {
    none,
    status,   // `status` with an error body in the provider's form
    html,     // 200 with a web page
    huge,     // 200 with one unbroken answer of `hugeBytes` bytes
    endless,  // 200 with list elements or reply pieces for as long as the client reads
    oddTypes, // the model list also holds elements of every other JSON type
    notList,  // the model list's member is an object instead of a list
    stall,    // header sent, then nothing until the client leaves
    hang,     // no answer at all, not even a header
};

// "kind" or "kind@/path": kinds are a status code ("401", "500"...), "html", "huge", "endless",
// "odd-types", "not-list", "stall", "hang"; "" or "200" is none. With a path only that route misbehaves.
struct FaultSwitch {
    Fault fault = Fault::none;
    int status = 200;
    QString path;

    static FaultSwitch parse(const QString& text);
    bool appliesTo(const QString& requestPath) const {
        return fault != Fault::none && (path.isEmpty() || path == requestPath);
    }
};

// The pretend providers' behaviour, shared by the routes and changed at run time by the control route.
struct ProvidersState {
    // The key every provider expects; empty: any key or none passes.
    QString key;
    // The models each list shows, in the provider's own form.
    QStringList models = {QStringLiteral("gpt-4o-mini"), QStringLiteral("standin-chat")};
    // The chat reply; "|" splits it into the pieces of a streamed answer. A piece "!stall" sends nothing
    // more until the client leaves.
    QString reply = QStringLiteral("OK");
    FaultSwitch fault;
    // Waited after the header of a streamed reply and before its first piece.
    int silenceMs = 0;
    qint64 hugeBytes = 20 * 1024 * 1024;
    // Every provider request, oldest first (the latest 200): method, path, query, the key-carrying
    // header fields and the body.
    Json requests = Json::array();

    // Applies the members given: "key", "models" (array of names), "reply", "fault", "silenceMs",
    // "hugeBytes", "clear": true (forget the requests seen). Unknown members are refused.
    // Returns the empty text, or what was wrong (and then nothing changed).
    QString apply(const Json& changes);

private:
    QString change(const Json& changes);
};

} // namespace ai_standin
