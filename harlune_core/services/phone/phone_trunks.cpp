/*
 * Creates the SIP trunks that phone lines dial out on and the trunks and dispatch rules that
 * answer them. Outbound, a request and a cache key are built by provider, and concurrent callers
 * with the same key share one creation. Inbound, each kind of line builds its own trunk request
 * and passes it to addInbound, which creates the trunk first and then the rule that refers to it.
 * Both paths read _generation before they wait and store results only if it is unchanged
 * afterwards.
 */
#include "harlune_core/services/phone/phone.h"

#include "harlune_core/services/phone/phone_pending.h"
#include "harlune_core/services/sip_gateway/line_tag.h"
#include "harlune_core/services/voice_engine/voice_engine.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace harlune {

namespace {

// A missing key reads as empty text, so callers test for emptiness instead of presence.
QString textOf(const Json& line, const char* key) {
    const auto found = line.find(key);
    return found != line.end() ? platform::stringOf(*found) : QString();
}

std::string utf8(const QString& text) {
    return platform::toStdString(text);
}

// The line's own number; every trunk is named after it.
QString numberOf(const Json& line) {
    const auto found = line.find("number");
    if (found == line.end() || !found->is_string())
        throw PhoneError(QStringLiteral("This line has no phone number."));
    return platform::stringOf(*found);
}

// A new trunk's id from the SIP service's answer, in either spelling.
QString trunkIdOf(const Json& answer) {
    auto found = answer.find("sip_trunk_id");
    if (found == answer.end())
        found = answer.find("sipTrunkId");
    // The type is tested before get_ref, which throws for a value that is not a string. An empty
    // id is refused too, as addInbound takes empty text to mean that no trunk exists yet.
    if (found == answer.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        throw PhoneError(QStringLiteral("The SIP service's answer had no trunk id."));
    return platform::stringOf(*found);
}

// The device's IPv4 address from a host text such as "192.168.1.40:5062"; none for a name.
std::optional<QString> deviceIp(const QString& host) {
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    const QString ip = host.section(u':', 0, 0).trimmed();
    QHostAddress address;
    if (!dotted.match(ip).hasMatch() || !address.setAddress(ip) ||
        address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return address.toString();
}

Json numbersOf(const QString& number) {
    return Json::array({utf8(number)});
}

} // namespace

QCoro::Task<QString> Phone::outboundTrunk(Json line) {
    // Any provider other than "sip" or "fxo", a missing one included, takes the last branch.
    const QString provider = textOf(line, "provider");
    QString key;
    Json trunk = Json::object();
    if (provider == u"sip") {
        const auto lineId = line.find("lineId");
        if (lineId == line.end() || !lineId->is_number_integer())
            throw PhoneError(QStringLiteral("This line isn’t saved yet."));
        const qint64 id = lineId->get<qint64>();
        const QMap<QString, QString>& secrets = _voice.secrets().gatewaySecrets();
        const QString user = secrets.value(QStringLiteral("outboundUser"));
        const QString number = numberOf(line);
        // The user is part of the key, so a changed outboundUser gets a new trunk instead of the
        // cached one. Number and user go in with one arg() call, so a percent sign in the number
        // is not taken for a placeholder.
        key = QStringLiteral("sipgw|%1|%2|%3").arg(id).arg(number, user);
        if (_trunkIds.contains(key))
            co_return _trunkIds.value(key);
        trunk["name"] = utf8(QStringLiteral("My number ") + number);
        trunk["address"] = "127.0.0.1:5092";
        trunk["transport"] = "SIP_TRANSPORT_TCP";
        trunk["numbers"] = numbersOf(number);
        trunk["auth_username"] = utf8(user);
        trunk["auth_password"] = utf8(secrets.value(QStringLiteral("outboundPass")));
        trunk["headers"] = Json{{"X-HL-Line", utf8(lineTag(id))}};
    } else if (provider == u"fxo") {
        const QString host = textOf(line, "host");
        const QString number = numberOf(line);
        key = QStringLiteral("fxo|") + host + u'|' + number;
        if (_trunkIds.contains(key))
            co_return _trunkIds.value(key);
        trunk["name"] = utf8(QStringLiteral("Landline ") + number);
        trunk["address"] = utf8(host.contains(u':') ? host : host + QStringLiteral(":5060"));
        trunk["numbers"] = numbersOf(number);
        // A device without a login gets a trunk with no auth fields at all, rather than empty
        // ones.
        if (const QString user = textOf(line, "gatewayUser"); !user.isEmpty())
            trunk["auth_username"] = utf8(user);
        if (const QString pass = textOf(line, "gatewayPass"); !pass.isEmpty())
            trunk["auth_password"] = utf8(pass);
        trunk["transport"] = "SIP_TRANSPORT_UDP";
    } else {
        const QString domain = textOf(line, "sipDomain");
        const QString number = numberOf(line);
        key = domain + u'|' + number;
        if (_trunkIds.contains(key))
            co_return _trunkIds.value(key);
        trunk["name"] = utf8(QStringLiteral("Twilio ") + number);
        trunk["address"] = utf8(domain);
        trunk["numbers"] = numbersOf(number);
        trunk["auth_username"] = utf8(textOf(line, "sipUser"));
        trunk["auth_password"] = utf8(textOf(line, "sipPass"));
        trunk["transport"] = _voice.sipTls() ? "SIP_TRANSPORT_TLS" : "SIP_TRANSPORT_TCP";
    }
    co_return co_await createOutboundTrunk(std::move(key), std::move(trunk));
}

QCoro::Task<QString> Phone::createOutboundTrunk(QString key, Json trunk) {
    // Two first calls on a line at once share one creation rather than leaving a stray trunk behind.
    if (const auto flight = _trunkFlights.value(key)) {
        // This local pointer keeps the pending work alive after its creator has taken it out of
        // the map. Waking says only that the work ended, so the error is looked at before the
        // value.
        co_await PhonePending::wait(flight);
        if (flight->error())
            std::rethrow_exception(flight->error());
        co_return flight->value();
    }
    const auto flight = std::make_shared<PhonePending>();
    // Entered before the first wait, so a caller arriving while the request is under way finds it.
    _trunkFlights.insert(key, flight);
    const quint64 generation = _generation;
    QString id;
    std::exception_ptr error;
    // Built outside the awaited expression: GCC 12 cannot keep an initializer list in a coroutine frame.
    Json request = Json::object();
    request["trunk"] = std::move(trunk);
    const QString method = QStringLiteral("CreateSIPOutboundTrunk");
    // The exception is held back because the flight must be finished on failure as well; otherwise
    // callers waiting on it would never resume.
    try {
        id = trunkIdOf(co_await sip(method, std::move(request)));
    } catch (...) {
        error = std::current_exception();
    }
    // The entry may have been replaced during the wait, so only this call's own flight is removed.
    // Removing it before finishing also lets a later call try again after a failure.
    if (_trunkFlights.value(key) == flight)
        _trunkFlights.remove(key);
    if (error) {
        flight->fail(error);
        std::rethrow_exception(error);
    }
    // A trunk of a media server that was restarted meanwhile is not kept.
    if (generation == _generation)
        _trunkIds.insert(key, id);
    // Finished after the id is stored, so that a resumed waiter finds the cache already up to
    // date.
    flight->succeed(id);
    co_return id;
}

// Sets up answering for one line, once per key. With conflictIsDone, a refusal that speaks of a
// conflicting inbound trunk or rule counts as success, because the server already has one; without
// it, the refusal goes to the caller.
QCoro::Task<void> Phone::addInbound(QString key, Json trunk, qint64 lineId, QString ruleName,
                                    bool conflictIsDone) {
    if (_linesSetUp.contains(key))
        co_return;
    const quint64 generation = _generation;
    try {
        // A trunk made on an earlier try whose rule then failed is used again, not made twice.
        QString trunkId = _inboundTrunks.value(key);
        if (trunkId.isEmpty()) {
            Json request = Json::object();
            request["trunk"] = std::move(trunk);
            const QString method = QStringLiteral("CreateSIPInboundTrunk");
            trunkId = trunkIdOf(co_await sip(method, std::move(request)));
            if (generation == _generation)
                _inboundTrunks.insert(key, trunkId);
        }
        Json rule = Json::object();
        rule["rule"] = Json{{"dispatch_rule_individual",
                             Json{{"room_prefix", utf8(QStringLiteral("pstn-in-%1-").arg(lineId))}}}};
        rule["trunk_ids"] = Json::array({utf8(trunkId)});
        rule["name"] = utf8(ruleName);
        const QString method = QStringLiteral("CreateSIPDispatchRule");
        co_await sip(method, std::move(rule));
    } catch (const PhoneError& error) {
        // The test covers both requests above. Errors of other types, such as a time-out, are not
        // caught here and leave the line not set up.
        if (!conflictIsDone || !error.message().contains(QStringLiteral("Conflicting inbound")))
            throw;
    }
    // Once the line is marked, the trunk id kept for a retry has no further use.
    if (generation == _generation) {
        _inboundTrunks.remove(key);
        _linesSetUp.insert(key);
    }
}

QCoro::Task<void> Phone::addFxoLine(Json line, qint64 lineId) {
    const QString key = QStringLiteral("fxo:%1").arg(lineId);
    // Tested here as well as in addInbound, so a line already set up returns before its host is
    // examined.
    if (_linesSetUp.contains(key))
        co_return;
    const auto ip = deviceIp(textOf(line, "host"));
    if (!ip)
        throw PhoneError(QStringLiteral(
            "The gateway address should be its IP address on your network, e.g. 192.168.1.40."));
    const QString number = numberOf(line);
    Json trunk = Json::object();
    trunk["name"] = utf8(QStringLiteral("Landline ") + number);
    // With no numbers listed, the trunk is not tied to a called number; the single /32 address and
    // the login narrow it instead.
    trunk["numbers"] = Json::array();
    trunk["allowed_addresses"] = Json::array({utf8(*ip + QStringLiteral("/32"))});
    trunk["auth_username"] = utf8(textOf(line, "sipUser"));
    trunk["auth_password"] = utf8(textOf(line, "sipPass"));
    co_await addInbound(key, std::move(trunk), lineId, QStringLiteral("Answer landline ") + number, false);
}

// Runs Twilio set-ups one at a time, each waiting for its turn on _twilioSetUp.
QCoro::Task<void> Phone::addTwilioLine(Json line, qint64 lineId) {
    // A loop, because one finish can wake several waiters: the first to continue installs its own
    // pending work, and the rest must wait again. Nothing suspends between leaving the loop and
    // claiming the turn.
    while (const auto earlier = _twilioSetUp)
        co_await PhonePending::wait(earlier);
    const auto mine = std::make_shared<PhonePending>();
    _twilioSetUp = mine;
    std::exception_ptr error;
    try {
        // Read inside the try, so a line without a number still reaches the code that gives up the
        // turn.
        const QString number = numberOf(line);
        Json trunk = Json::object();
        trunk["name"] = utf8(QStringLiteral("Twilio ") + number);
        trunk["numbers"] = numbersOf(number);
        trunk["allowed_addresses"] = Json::array({"127.0.0.1/32"});
        co_await addInbound(number, std::move(trunk), lineId, QStringLiteral("Answer ") + number, true);
    } catch (...) {
        error = std::current_exception();
    }
    // Cleared before waiters are woken; a waiter that still found this finished work would loop
    // without ever suspending.
    if (_twilioSetUp == mine)
        _twilioSetUp.reset();
    // Succeeds even after an error, since waiters need only the turn; the error belongs to this
    // caller alone.
    mine->succeed();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<void> Phone::addGatewayLine(Json line, qint64 lineId) {
    const QString number = numberOf(line);
    const QMap<QString, QString>& secrets = _voice.secrets().gatewaySecrets();
    Json trunk = Json::object();
    trunk["name"] = utf8(QStringLiteral("My number ") + number);
    trunk["numbers"] = numbersOf(number);
    trunk["allowed_addresses"] = Json::array({"127.0.0.1/32"});
    trunk["auth_username"] = utf8(secrets.value(QStringLiteral("livekitUser")));
    trunk["auth_password"] = utf8(secrets.value(QStringLiteral("livekitPass")));
    // Makes the X-HL-Line header of an incoming call available as the participant attribute
    // hl.line.
    trunk["headers_to_attributes"] = Json{{"X-HL-Line", "hl.line"}};
    // The key holds both id and number, as in "sipgw:12:+442071234567", so a line whose number
    // changes is set up again.
    co_await addInbound(QStringLiteral("sipgw:%1:%2").arg(lineId).arg(number), std::move(trunk), lineId,
                        QStringLiteral("Answer my number ") + number, true);
}

} // namespace harlune
