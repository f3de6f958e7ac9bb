#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform {
class SecureStore;
}

namespace harlune {

class McpServer;

// Protects the credentials column of mcp_servers at rest: AES-256-GCM under one key of this computer,
// kept in the session keyring when a Secret Service answers, else in an owner-only key file. Plain
// JSON left by earlier versions still reads. Neither the key nor a decoded secret is ever logged.
class McpSecretBox {
public:
    // A box with a given 32-byte key, or (empty key) one that can only read plain rows.
    explicit McpSecretBox(QByteArray key);

    // The key from `keyring` (may be null) or else `keyFile`; a new one, stored in the keyring when it
    // takes it and in the file otherwise, when neither holds one. A keyring that fails to answer gives a
    // box without a key rather than a new key that would orphan every stored secret.
    static QCoro::Task<std::shared_ptr<McpSecretBox>> open(std::shared_ptr<platform::SecureStore> keyring,
                                                           std::shared_ptr<platform::SecureStore> keyFile);
    // The session keyring when there is one, and "mcp-secret-key.json" in the engine's data folder.
    static QCoro::Task<std::shared_ptr<McpSecretBox>> openForEngine();

    bool hasKey() const { return !_key.isEmpty(); }
    // True for a text that encode wrote (as opposed to plain JSON or any other text).
    static bool isSealed(const QString& text);
    // The protected text stored in the column. Throws McpSecretError without a key.
    QString encode(const Json& secret) const;
    // The secret object of a column value: {} for null or empty; McpSecretError when the value cannot be
    // undone or is not a JSON object.
    Json decode(const QVariant& column) const;

private:
    QByteArray _key;
};

// The decoded secret of an MCP server row: the one reader of that column for the whole engine.
Json mcpSecretOf(const McpServer& server, const McpSecretBox& box);

} // namespace harlune
