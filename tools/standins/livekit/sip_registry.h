#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace standin {

// What the media server keeps for its SIP service and rooms: trunks, dispatch rules and the participants
// of each room, as protobuf-JSON objects in proto field names. Refusals throw TwirpError.
class SipRegistry {
public:
    // Each returns the stored object with its new id ("sip_trunk_id" / "sip_dispatch_rule_id") first.
    Json createInboundTrunk(const Json& trunk);
    Json createOutboundTrunk(const Json& trunk);
    Json createDispatchRule(const Json& request);

    // {"items": [...]}, narrowed by the request's id lists when given.
    Json listInboundTrunks(const Json& request) const;
    Json listOutboundTrunks(const Json& request) const;
    Json listDispatchRules(const Json& request) const;

    // The deleted object; not_found when there is none.
    Json deleteTrunk(const QString& id);
    Json deleteDispatchRule(const QString& id);

    std::optional<Json> outboundTrunk(const QString& id) const;

    // A participant object ("identity" ...) enters a room, which exists from then on; the same identity
    // joining again replaces the earlier one.
    void join(const QString& room, Json participant);
    void leave(const QString& room, const QString& identity);
    // The room's participants; nullopt when no one ever joined it.
    std::optional<Json> participants(const QString& room) const;
    // Every room with its name and number of participants; only those named when `names` is not empty.
    Json rooms(const QStringList& names = {}) const;
    // Removes the room with its participants and agent dispatches; false when there is no such room.
    bool deleteRoom(const QString& room);
    // Records an agent dispatch into the request's "room", which exists from then on; the stored dispatch
    // with its new "id" first. invalid_argument without a room.
    Json createDispatch(const Json& request);
    // The room's agent dispatches, oldest first.
    Json dispatches(const QString& room) const;

private:
    std::vector<Json> _inbound;
    std::vector<Json> _outbound;
    std::vector<Json> _rules;
    std::map<QString, Json> _rooms;
    std::map<QString, Json> _dispatches;
};

// A new id: the prefix and twelve random letters and digits.
QString newId(const QString& prefix);

} // namespace standin
