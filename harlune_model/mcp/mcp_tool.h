#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// One tool of an MCP server, as listed by the server or as stored in mcp_servers.tools.
class McpTool {
public:
    // Throws platform::RecordError when the tool has no text "name".
    static McpTool fromJson(const Json& json);
    // A tool the program defines itself, with its flags stated rather than guessed.
    static McpTool make(QString name, QString description, Json inputSchema, bool readOnly, bool autoApprove);
    // {"name", "description", "inputSchema", "title"} and, when there is something to say,
    // "annotations". A guessed read-only flag is not stored: it is guessed again on reading.
    Json toJson() const;

    const QString& name() const { return _name; }
    const std::optional<QString>& title() const { return _title; }
    const QString& description() const { return _description; }
    const Json& inputSchema() const { return _inputSchema; }
    // The server's annotation, only when it is a boolean.
    std::optional<bool> readOnlyHint() const { return _readOnlyHint; }
    bool readOnly() const { return _readOnly; }
    bool autoApprove() const { return _autoApprove; }

    // The client clears auto-approve for tools of servers other than the business apps' own.
    McpTool withoutAutoApprove() const;

private:
    QString _name;
    std::optional<QString> _title;
    QString _description;
    Json _inputSchema = Json::object();
    std::optional<bool> _readOnlyHint;
    bool _readOnly = false;
    bool _autoApprove = false;
};

// A guess from the tool's name and description whether it only reads: descriptions that speak of
// writing, deleting, creating, updating or modifying say no; "read-only" says yes; otherwise the name
// must start with a reading verb such as get_ or list_.
bool looksReadOnly(const QString& name, const QString& description);

} // namespace harlune
