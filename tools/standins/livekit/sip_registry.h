#pragma once

#include "platform/json/json.h"

#include <QString>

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
    // Every room with its name and number of participants.
    Json rooms() const;

private:
    std::vector<Json> _inbound;
    std::vector<Json> _outbound;
    std::vector<Json> _rules;
    std::map<QString, Json> _rooms;
};

// A new id: the prefix and twelve random letters and digits.
QString newId(const QString& prefix);

} // namespace standin
