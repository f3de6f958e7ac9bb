/*
 * Keeps trunks, dispatch rules, rooms and agent dispatches in memory as JSON objects and answers
 * queries on them. Create calls check the request first and store last, so a refusal changes
 * nothing; the stored object is the request's own fields under a fresh id from newId. Lookups
 * compare that id field through itemsWhere and takeById, and results are copies that later changes
 * do not touch. Rooms are separate from trunks: they appear on the first join or dispatch, outlive
 * their last participant and go away only through deleteRoom.
 */
#include "tools/standins/livekit/sip_registry.h"

#include "tools/standins/livekit/twirp.h"

#include <QHostAddress>
#include <QRandomGenerator>

namespace standin {

namespace {

std::string utf8(const QString& text) {
    return platform::toStdString(text);
}

// An id the client sent under the same field name is dropped, so the generated one stands.
Json withId(const char* idField, const QString& id, const Json& fields) {
    Json out{{idField, utf8(id)}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() != idField)
            out[it.key()] = it.value();
    }
    return out;
}

// Nets written "a.b.c.d/n" or as a bare address; invalid_argument when one is neither.
QList<QPair<QHostAddress, int>> parseNets(const QStringList& texts) {
    QList<QPair<QHostAddress, int>> nets;
    for (const QString& text : texts) {
        QPair<QHostAddress, int> net =
            QHostAddress::parseSubnet(text.contains(u'/') ? text : text + QStringLiteral("/32"));
        if (net.first.isNull() && !text.contains(u'/'))
            net = QHostAddress::parseSubnet(text + QStringLiteral("/128"));
        // One bad entry refuses the whole list.
        if (net.first.isNull())
            throw TwirpError("invalid_argument", QStringLiteral("invalid allowed address: ") + text);
        nets.append(net);
    }
    return nets;
}

// An empty list means that no sender is excluded, so it overlaps with everything.
bool netsOverlap(const QStringList& a, const QStringList& b) {
    if (a.isEmpty() || b.isEmpty())
        return true;
    for (const auto& x : parseNets(a)) {
        for (const auto& y : parseNets(b)) {
            if (x.first.isInSubnet(y) || y.first.isInSubnet(x))
                return true;
        }
    }
    return false;
}

QStringList sharedNumbers(const QStringList& a, const QStringList& b) {
    QStringList shared;
    for (const QString& number : a) {
        if (b.contains(number))
            shared.append(number);
    }
    return shared;
}

// Protobuf JSON gives an enum as its name or its number.
QString transportName(const Json& value) {
    // The position in the list is the enum number, so the order matters: 2 gives
    // "SIP_TRANSPORT_TCP".
    static const QStringList names{"SIP_TRANSPORT_AUTO", "SIP_TRANSPORT_UDP", "SIP_TRANSPORT_TCP",
                                   "SIP_TRANSPORT_TLS"};
    if (value.is_null())
        return names[0];
    // Numbers outside the list, such as -1 or 4, fall through to the refusal at the end.
    if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < names.size())
        return names[value.get<int>()];
    if (value.is_string() && names.contains(platform::toQString(value.get<std::string>())))
        return platform::toQString(value.get<std::string>());
    throw TwirpError("invalid_argument", QStringLiteral("unknown transport ") + platform::dumpJsonQ(value));
}

// A missing, null or non-object "trunk" is refused here, so the callers can read fields from the
// result straight away.
Json trunkObject(const Json& request) {
    const Json trunk = request.value("trunk", Json());
    if (!trunk.is_object())
        throw TwirpError("invalid_argument", "trunk is required");
    return trunk;
}

// No ids means no filter. Ids that match nothing are skipped without an error, and the items keep
// the order they were stored in, not that of the ids.
Json itemsWhere(const std::vector<Json>& objects, const char* idField, const QStringList& ids) {
    Json items = Json::array();
    for (const Json& object : objects) {
        if (ids.isEmpty() || ids.contains(textField(object, idField)))
            items.push_back(object);
    }
    return Json{{"items", items}};
}

Json takeById(std::vector<Json>& objects, const char* idField, const QString& id) {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (textField(*it, idField) == id) {
            // Copied before the erase, which destroys the element and invalidates the iterator;
            // returning at once keeps the loop from using it again.
            Json found = *it;
            objects.erase(it);
            return found;
        }
    }
    throw TwirpError("not_found",
                     QStringLiteral("could not find ") + QLatin1String(idField) + QStringLiteral(" ") + id);
}

} // namespace

// Twelve draws from 62 characters give about 3.2e21 ids. Uniqueness rests on that alone, as
// nothing is compared with ids already handed out.
QString newId(const QString& prefix) {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id = prefix;
    for (int i = 0; i < 12; ++i)
        id += alphabet.at(int(QRandomGenerator::global()->bounded(alphabet.size())));
    return id;
}

Json SipRegistry::createInboundTrunk(const Json& request) {
    const Json trunk = trunkObject(request);
    const QStringList numbers = textListField(trunk, "numbers");
    const QStringList addresses = textListField(trunk, "allowed_addresses");
    // Called for its refusal only. The loop below parses addresses just when numbers meet, so
    // without this line a malformed address on a first trunk would be stored.
    parseNets(addresses);
    textField(trunk, "auth_username");
    textField(trunk, "auth_password");
    textMapField(trunk, "headers_to_attributes");
    // Made before the conflict check because the error message names both trunks.
    const QString id = newId("ST_");
    for (const Json& other : _inbound) {
        const QStringList otherNumbers = textListField(other, "numbers");
        const QStringList shared = sharedNumbers(numbers, otherNumbers);
        // Trunks compete when they share a number or when neither lists one. A trunk without
        // numbers may stand beside one that has them.
        const bool numbersMeet = !shared.isEmpty() || (numbers.isEmpty() && otherNumbers.isEmpty());
        if (numbersMeet && netsOverlap(addresses, textListField(other, "allowed_addresses")))
            throw TwirpError(
                "invalid_argument",
                QStringLiteral("Conflicting inbound SIP Trunks: \"%1\" and \"%2\", using the same "
                               "number(s) [%3]")
                    .arg(textField(other, "sip_trunk_id"), id, shared.join(u", ")));
    }
    _inbound.push_back(withId("sip_trunk_id", id, trunk));
    return _inbound.back();
}

Json SipRegistry::createOutboundTrunk(const Json& request) {
    Json trunk = trunkObject(request);
    if (textField(trunk, "address").isEmpty())
        throw TwirpError("invalid_argument", "no trunk address specified");
    if (textListField(trunk, "numbers").isEmpty())
        throw TwirpError("invalid_argument", "no trunk numbers specified");
    textField(trunk, "auth_username");
    textField(trunk, "auth_password");
    textMapField(trunk, "headers");
    // Stored as a name even when the request gave a number or nothing, because dialling compares
    // this field with the enum names.
    trunk["transport"] = utf8(transportName(trunk.value("transport", Json())));
    _outbound.push_back(withId("sip_trunk_id", newId("ST_"), trunk));
    return _outbound.back();
}

Json SipRegistry::createDispatchRule(const Json& request) {
    const Json rule = request.value("rule", Json());
    int kinds = 0;
    if (rule.is_object()) {
        // Only kinds holding an object count; a null one does not. Two kinds give 2 and a missing
        // rule gives 0, and both are refused.
        for (const char* kind : {"dispatch_rule_direct", "dispatch_rule_individual", "dispatch_rule_callee"})
            kinds += rule.contains(kind) && rule.at(kind).is_object() ? 1 : 0;
    }
    if (kinds != 1)
        throw TwirpError("invalid_argument",
                         "rule must hold one of dispatch_rule_direct, dispatch_rule_individual "
                         "and dispatch_rule_callee");
    textListField(request, "trunk_ids");
    textField(request, "name");
    // The whole request is stored, with "trunk_ids" and "name" beside "rule", whereas trunks are
    // stored without their wrapper.
    _rules.push_back(withId("sip_dispatch_rule_id", newId("SDR_"), request));
    return _rules.back();
}

Json SipRegistry::listInboundTrunks(const Json& request) const {
    return itemsWhere(_inbound, "sip_trunk_id", textListField(request, "trunk_ids"));
}

Json SipRegistry::listOutboundTrunks(const Json& request) const {
    return itemsWhere(_outbound, "sip_trunk_id", textListField(request, "trunk_ids"));
}

Json SipRegistry::listDispatchRules(const Json& request) const {
    return itemsWhere(_rules, "sip_dispatch_rule_id", textListField(request, "dispatch_rule_ids"));
}

// Inbound and outbound trunks share the "ST_" prefix, so the id does not tell which list holds it
// and both are searched.
Json SipRegistry::deleteTrunk(const QString& id) {
    for (std::vector<Json>* trunks : {&_inbound, &_outbound}) {
        for (const Json& trunk : *trunks) {
            // takeById changes the vector being looped over, which works only because the function
            // returns right after it.
            if (textField(trunk, "sip_trunk_id") == id)
                return takeById(*trunks, "sip_trunk_id", id);
        }
    }
    throw TwirpError("not_found", QStringLiteral("could not find sip_trunk_id ") + id);
}

Json SipRegistry::deleteDispatchRule(const QString& id) {
    return takeById(_rules, "sip_dispatch_rule_id", id);
}

// Searches outbound trunks only: an inbound trunk's id gives nullopt.
std::optional<Json> SipRegistry::outboundTrunk(const QString& id) const {
    for (const Json& trunk : _outbound) {
        if (textField(trunk, "sip_trunk_id") == id)
            return trunk;
    }
    return std::nullopt;
}

void SipRegistry::join(const QString& room, Json participant) {
    // leave() below assigns to this same map entry without erasing it, so the reference stays
    // valid for the push_back.
    Json& members = _rooms.try_emplace(room, Json::array()).first->second;
    // Removing the earlier entry first keeps each identity in a room at most once.
    leave(room, textField(participant, "identity"));
    members.push_back(std::move(participant));
}

// An unknown room or identity is no error. The room stays even when its last participant goes, so
// participants() then gives an empty array, not nullopt.
void SipRegistry::leave(const QString& room, const QString& identity) {
    const auto found = _rooms.find(room);
    if (found == _rooms.end())
        return;
    Json kept = Json::array();
    for (const Json& member : found->second) {
        if (textField(member, "identity") != identity)
            kept.push_back(member);
    }
    found->second = kept;
}

std::optional<Json> SipRegistry::participants(const QString& room) const {
    const auto found = _rooms.find(room);
    if (found == _rooms.end())
        return std::nullopt;
    return found->second;
}

// Rooms come sorted by name, as the map keeps them, and unknown names are left out. Rooms without
// participants are listed with a count of 0.
Json SipRegistry::rooms(const QStringList& names) const {
    Json rooms = Json::array();
    for (const auto& [name, members] : _rooms) {
        if (names.isEmpty() || names.contains(name))
            rooms.push_back({{"name", utf8(name)}, {"num_participants", members.size()}});
    }
    return rooms;
}

bool SipRegistry::deleteRoom(const QString& room) {
    // Without this a later room of the same name would inherit the old dispatches.
    _dispatches.erase(room);
    return _rooms.erase(room) > 0;
}

Json SipRegistry::createDispatch(const Json& request) {
    const QString room = textField(request, "room");
    if (room.isEmpty())
        throw TwirpError("invalid_argument", "room is required");
    // Creates the room if needed and leaves the participants of an existing one alone.
    _rooms.try_emplace(room, Json::array());
    Json dispatch{{"id", utf8(newId(QStringLiteral("AD_")))},
                  {"agent_name", utf8(textField(request, "agent_name"))},
                  {"room", utf8(room)},
                  {"metadata", utf8(textField(request, "metadata"))}};
    _dispatches.try_emplace(room, Json::array()).first->second.push_back(dispatch);
    return dispatch;
}

// An unknown room and one without dispatches both give an empty array.
Json SipRegistry::dispatches(const QString& room) const {
    const auto found = _dispatches.find(room);
    return found == _dispatches.end() ? Json::array() : found->second;
}

} // namespace standin
