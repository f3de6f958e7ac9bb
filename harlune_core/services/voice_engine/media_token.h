#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace harlune {

// What one media access token allows. The defaults fit a participant who talks in a room.
struct TokenGrants {
    // Shown to the others in the room; the identity when not given.
    std::optional<QString> name;
    // Empty: no room may be joined with it.
    QString room;
    bool canPublish = true;
    bool canPublishData = true;
    bool canUpdateOwnMetadata = false;
    bool hidden = false;
    // Rights over the media server's SIP and room services.
    bool sipAdmin = false;
    // May list the server's rooms (room services only).
    bool roomList = false;
    // Joins as an agent, which the others see as the assistant.
    bool agent = false;
    std::chrono::seconds ttl{7200};
};

// The media server's only API key.
inline constexpr char kMediaApiKey[] = "harlune";

// A signed access token (JWT, HS256) for `identity`, valid from ten seconds before `nowSeconds` (seconds
// since 1970) so a server whose clock runs a little behind accepts it at once.
QString mediaToken(const QString& apiSecret, const QString& identity, const TokenGrants& grants,
                   qint64 nowSeconds);
// The same, signed for the API key `apiKey`.
QString mediaToken(const QString& apiKey, const QString& apiSecret, const QString& identity,
                   const TokenGrants& grants, qint64 nowSeconds);

} // namespace harlune
