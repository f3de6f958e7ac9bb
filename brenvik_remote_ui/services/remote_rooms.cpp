/*
 * Sends each room operation as one call named under "callRooms." and checks the answer's type
 * before handing it back. The state answers the other two questions: unavailableReason and url
 * read "rooms" from the link whenever they are asked, so this class keeps no copy that could grow
 * stale.
 */
#include "brenvik_remote_ui/services/remote_rooms.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "platform/json/json_fields.h"

namespace brenvik {

QString RemoteRooms::connectingText() {
    return QStringLiteral("Connecting to Brenvik…");
}

QCoro::Task<QString> RemoteRooms::joinToken(bool canPublish, QString identity, QString name, QString room,
                                            bool canUpdateOwnMetadata, bool hidden) {
    // The keys go out in this order, which differs from the parameter order; identity, name and
    // room are three neighbouring strings, so a caller that swaps them still compiles.
    const Json named = {{"identity", platform::toStdString(identity)},
                        {"room", platform::toStdString(room)},
                        {"name", platform::toStdString(name)},
                        {"canPublish", canPublish},
                        {"hidden", hidden},
                        {"canUpdateOwnMetadata", canUpdateOwnMetadata}};
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("callRooms.joinToken"), positional, named);
    const Json answer = co_await std::move(task);
    // A null or other non-text answer fails here with RpcFailure instead of passing as an empty
    // token.
    co_return answers::text(answer);
}

QCoro::Task<void> RemoteRooms::sendAgent(QString room, QString metadata) {
    const Json positional = Json::array({platform::toStdString(room)});
    const Json named = {{"metadata", platform::toStdString(metadata)}};
    auto task = _link.call(QStringLiteral("callRooms.sendAgent"), positional, named);
    co_await std::move(task);
}

QCoro::Task<bool> RemoteRooms::roomExists(QString room) {
    const Json positional = Json::array({platform::toStdString(room)});
    auto task = _link.call(QStringLiteral("callRooms.roomExists"), positional);
    const Json answer = co_await std::move(task);
    // Text such as "yes" is not read as true; it fails the operation.
    co_return answers::boolean(answer);
}

QCoro::Task<void> RemoteRooms::endCall(QString room) {
    const Json positional = Json::array({platform::toStdString(room)});
    auto task = _link.call(QStringLiteral("callRooms.endCall"), positional);
    co_await std::move(task);
}

std::optional<QString> RemoteRooms::unavailableReason() const {
    const Json rooms = _link.stateValue(QStringLiteral("rooms"));
    // Null means no state has come yet, which differs from a state without "notReady": that one
    // means the rooms can be used.
    if (rooms.is_null())
        return connectingText();
    const Json& notReady = platform::fields::member(rooms, "notReady");
    if (!notReady.is_string())
        return std::nullopt;
    return platform::stringOf(notReady);
}

QString RemoteRooms::url() const {
    // While the state is null there is no "url" member to read, and the result is an empty string.
    return platform::stringOf(platform::fields::member(_link.stateValue(QStringLiteral("rooms")), "url"));
}

} // namespace brenvik
