/*
 * Decides where an incoming call goes, working only on the JSON and strings passed in and keeping
 * no state. matchTrunk filters trunks by source address and then by called number. matchRule uses
 * the same order of preference on a trunk's id, and roomFor turns a rule into a room name. An
 * empty optional or empty string means that nothing fitted.
 */
#include "tools/standins/livekit/inbound_match.h"

#include "tools/standins/livekit/sip_message.h"
#include "tools/standins/livekit/twirp.h"

namespace standin {

namespace {

bool addressAllowed(const QStringList& nets, const QHostAddress& source) {
    if (nets.isEmpty())
        return true;
    for (const QString& net : nets) {
        const auto subnet = QHostAddress::parseSubnet(net.contains(u'/') ? net : net + QStringLiteral("/32"));
        if (!subnet.first.isNull() && source.isInSubnet(subnet))
            return true;
    }
    return false;
}

} // namespace

std::optional<Json> matchTrunk(const Json& trunks, const QString& called, const QHostAddress& source) {
    std::optional<Json> anyNumber;
    for (const Json& trunk : trunks) {
        if (!trunk.is_object() || !addressAllowed(textListField(trunk, "allowed_addresses"), source))
            continue;
        const QStringList numbers = textListField(trunk, "numbers");
        if (numbers.contains(called))
            return trunk;
        // Only the first open trunk is remembered, and the loop goes on because a later trunk may
        // list the number exactly.
        if (numbers.isEmpty() && !anyNumber)
            anyNumber = trunk;
    }
    return anyNumber;
}

std::optional<Json> matchRule(const Json& rules, const QString& trunkId) {
    std::optional<Json> forAll;
    for (const Json& rule : rules) {
        if (!rule.is_object())
            continue;
        const QStringList trunkIds = textListField(rule, "trunk_ids");
        if (trunkIds.contains(trunkId))
            return rule;
        if (trunkIds.isEmpty() && !forAll)
            forAll = rule;
    }
    return forAll;
}

QString roomFor(const Json& rule, const QString& caller, const QString& called) {
    const Json kinds = rule.value("rule", Json::object());
    if (!kinds.is_object())
        return {};
    if (const Json direct = kinds.value("dispatch_rule_direct", Json()); direct.is_object())
        return textField(direct, "room_name");
    // Prefix "call" and caller "100" give "call_100_" plus 12 random characters, so repeated calls
    // get separate rooms.
    if (const Json individual = kinds.value("dispatch_rule_individual", Json()); individual.is_object())
        return textField(individual, "room_prefix") + u'_' + caller + u'_' +
               QString::fromLatin1(randomToken(12));
    if (const Json callee = kinds.value("dispatch_rule_callee", Json()); callee.is_object()) {
        QString room = textField(callee, "room_prefix") + u'_' + called;
        if (callee.value("randomize", Json(false)) == true)
            room += u'_' + QString::fromLatin1(randomToken(12));
        return room;
    }
    return {};
}

} // namespace standin
