#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace harlune {

// One tool offered to a language model, made fresh for each request from the app's layout.
struct AppTool {
    QString name;
    QString description;
    // Parameter name to its JSON schema, in the order the model should read them.
    Json properties = Json::object();
    QStringList required;
    bool readOnly = false;
    // Approved in advance for the engine's own assistant.
    bool autoApprove = false;

    // The "tools/list" entry: name, description, inputSchema (without "required" when none is), annotations
    // (with "harluneAutoApprove" only when set, never as false).
    Json toJson() const;
};

} // namespace harlune
