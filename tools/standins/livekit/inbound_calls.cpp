/*
 * Takes SIP requests from UDP and TCP and turns each accepted INVITE into a participant in a media
 * server room. Both transports parse into the same message type and meet in handle, which answers
 * simple requests at once and starts a coroutine for an INVITE. State is kept in _dialogs by
 * Call-ID and in _nonces for issued digest challenges. Other requests can be handled while the
 * coroutine waits for the media server, so a dialog must be looked up again after a co_await.
 * Joining and leaving are HTTP requests carrying short-lived signed tokens.
 */
#include "tools/standins/livekit/inbound_calls.h"

#include "platform/async/start_guarded.h"
#include "tools/standins/livekit/access_token.h"
#include "tools/standins/livekit/inbound_match.h"
#include "tools/standins/livekit/sip_digest.h"
#include "tools/standins/livekit/standin_config.h"
#include "tools/standins/livekit/twirp.h"

#include <QNetworkDatagram>

namespace standin {

namespace {

// Applies to each request on its own; one INVITE can make three in a row: trunks, rules and the
// join.
constexpr std::chrono::seconds serverTimeout{5};
const QByteArray realm = "livekit";

// A fixed answer offering one codec, PCMU at 8000 Hz as payload type 0; the caller's own offer is
// not consulted.
QByteArray sdpAnswer(const QByteArray& host) {
    return "v=0\r\no=- 1 1 IN IP4 " + host + "\r\ns=LiveKit\r\nc=IN IP4 " + host +
           "\r\nt=0 0\r\nm=audio 52000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=sendrecv\r\n";
}

} // namespace

void SipPeer::send(const SipMessage& message) const {
    // The QPointer turns null once the socket is deleted. A TCP peer has no udp socket, so a late
    // answer to a closed connection is dropped.
    if (tcp)
        tcp->write(message.serialise());
    else if (udp)
        udp->writeDatagram(message.serialise(), address, port);
}

InboundCalls::InboundCalls(QUrl mediaServer, QString apiKey, QString apiSecret, QUdpSocket* udp,
                           QTcpServer* tcp)
    : _server(std::move(mediaServer))
    , _apiKey(std::move(apiKey))
    , _apiSecret(std::move(apiSecret))
    , _udp(udp)
    , _tcp(tcp) {
    // Both sockets are borrowed: this class uses them but does not delete them.
    connect(_udp, &QUdpSocket::readyRead, this, &InboundCalls::onDatagrams);
    connect(_tcp, &QTcpServer::newConnection, this, &InboundCalls::onConnection);
}

void InboundCalls::onDatagrams() {
    // Drains the queue, because readyRead is not emitted once per datagram.
    while (_udp->hasPendingDatagrams()) {
        // One byte above the limit, so that an oversized datagram shows up as too long instead of
        // being cut to exactly the limit.
        const QNetworkDatagram datagram = _udp->receiveDatagram(maxSipMessageBytes + 1);
        // Answers go back to the address and port the datagram came from.
        SipPeer peer{_udp, datagram.senderAddress(), quint16(datagram.senderPort()), nullptr};
        if (const std::optional<SipMessage> message = parseSipMessage(datagram.data()))
            handle(*message, peer);
    }
}

void InboundCalls::onConnection() {
    while (QTcpSocket* socket = _tcp->nextPendingConnection()) {
        // One reader per connection, kept alive by the lambda. TCP has no message boundaries, so a
        // read may end inside a message and the rest must wait for the next one.
        auto reader = std::make_shared<SipStreamReader>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
            reader->append(socket->readAll());
            const SipPeer peer{nullptr, socket->peerAddress(), socket->peerPort(), socket};
            while (const std::optional<SipMessage> message = reader->next())
                handle(*message, peer);
            // Tested after the loop, so complete messages ahead of the broken part are still
            // handled.
            if (reader->broken())
                socket->abort();
        });
    }
}

void InboundCalls::respond(const SipMessage& request, const SipPeer& peer, int status,
                           const QByteArray& reason, const QByteArray& extraName,
                           const QByteArray& extraValue) {
    // Within a known dialog the stored tag is used, so that its answers carry the same To tag;
    // otherwise a random one is made.
    const auto dialog = _dialogs.find(request.header("Call-ID"));
    SipMessage answer = SipMessage::response(
        request, status, reason, dialog != _dialogs.end() ? dialog->second.toTag : randomToken(10));
    if (!extraName.isEmpty())
        answer.addHeader(extraName, extraValue);
    // Remembered only for INVITE, since handle sends it again when that INVITE is repeated. An
    // answer to BYE or OPTIONS must not replace it.
    if (dialog != _dialogs.end() && request.method == "INVITE")
        dialog->second.lastAnswer = answer;
    peer.send(answer);
}

void InboundCalls::handle(const SipMessage& message, const SipPeer& peer) {
    // This side sends no requests, so responses are ignored, and an ACK is never answered in SIP.
    if (!message.isRequest() || message.method == "ACK")
        return;
    const QByteArray callId = message.header("Call-ID");
    const auto dialog = _dialogs.find(callId);
    if (message.method == "INVITE") {
        // A repeated INVITE of a call under way gets the last answer again.
        if (dialog != _dialogs.end() && message.header("CSeq") == dialog->second.lastAnswer.header("CSeq")) {
            // The same CSeq marks a retransmission. A retry with credentials has a new CSeq and
            // goes on to answerInvite.
            dialog->second.peer.send(dialog->second.lastAnswer);
            return;
        }
        platform::startGuarded(this, answerInvite(message, peer));
        return;
    }
    if (message.method == "OPTIONS") {
        respond(message, peer, 200, "OK");
        return;
    }
    if (message.method != "BYE" && message.method != "CANCEL") {
        respond(message, peer, 405, "Method Not Allowed", "Allow", "INVITE, ACK, BYE, CANCEL, OPTIONS");
        return;
    }
    if (dialog == _dialogs.end()) {
        respond(message, peer, 481, "Call/Transaction Does Not Exist");
        return;
    }
    // Sent before the erase below, while respond can still find the dialog's tag.
    respond(message, peer, 200, "OK");
    // Before the answer, CANCEL only sets a flag; answerInvite sees it after the join, leaves the
    // room and sends 487. Once the call is answered, CANCEL changes nothing and BYE must end it.
    if (message.method == "CANCEL" && !dialog->second.answered) {
        dialog->second.cancelled = true;
        return;
    }
    if (message.method == "BYE") {
        // Copied because the erase destroys the entry. If BYE comes before the answer, nothing is
        // left from here: answerInvite finds the dialog gone and undoes the join itself.
        const Dialog ended = dialog->second;
        _dialogs.erase(dialog);
        if (ended.answered)
            platform::startGuarded(this, leave(ended.room, ended.identity));
    }
}

// Takes its arguments by value, because the coroutine outlives the references handle was given.
QCoro::Task<void> InboundCalls::answerInvite(SipMessage invite, SipPeer peer) {
    const QByteArray callId = invite.header("Call-ID");
    // Creates the dialog or reuses the one kept after a 401, whose tag then stays the same. The
    // reference is used only before the first co_await, as the entry may be erased later.
    Dialog& started = _dialogs[callId];
    started.toTag = started.toTag.isEmpty() ? randomToken(10) : started.toTag;
    started.peer = peer;
    // Sent before the media server is asked, so that a caller on UDP stops repeating the INVITE
    // while it waits.
    respond(invite, peer, 100, "Trying");
    const QString called =
        QString::fromUtf8(sipUser(invite.uri.isEmpty() ? invite.header("To") : invite.uri));
    const QString caller = QString::fromUtf8(sipUser(invite.header("From")));
    // Where the answer goes once the caller is in the room; the dialog may be gone by then.
    auto finish = [this, callId, invite, peer](int status, const QByteArray& reason,
                                               const QByteArray& extraName = {},
                                               const QByteArray& extraValue = {}) {
        respond(invite, peer, status, reason, extraName, extraValue);
        // The answer goes out first because respond needs the dialog's tag. Final failures drop
        // the dialog; a 401 keeps it, since the caller is expected to try again with credentials.
        if (status >= 300 && status != 401)
            _dialogs.erase(callId);
    };
    try {
        const QString listTrunks = QStringLiteral("ListSIPInboundTrunk");
        const Json trunks = (co_await twirp(listTrunks, Json::object())).value("items", Json::array());
        const std::optional<Json> trunk = matchTrunk(trunks, called, peer.address);
        if (!trunk) {
            say("INFO no inbound trunk for a call to " + called.toUtf8() + " from " +
                peer.address.toString().toUtf8());
            finish(404, "Not Found");
            co_return;
        }
        const QByteArray user = textField(*trunk, "auth_username").toUtf8();
        // A trunk without a user name takes calls without a digest check.
        if (!user.isEmpty()) {
            const QByteArray credentials = invite.header("Authorization");
            const QByteArray nonce = digestParams(credentials).value("nonce");
            // The first INVITE has no credentials and gets a 401 with a fresh nonce; the second
            // must return a nonce that is still in the set. An unknown or used one leads to a new
            // challenge, not a refusal.
            if (credentials.isEmpty() || !_nonces.contains(nonce)) {
                const QByteArray fresh = randomToken(24);
                _nonces.insert(fresh);
                finish(401, "Unauthorized", "WWW-Authenticate", digestChallenge(realm, fresh));
                co_return;
            }
            // Removed before the check, so a nonce serves one attempt whether the password is
            // right or wrong.
            _nonces.remove(nonce);
            if (!digestMatches(credentials, nonce, user, textField(*trunk, "auth_password").toUtf8(),
                               "INVITE")) {
                finish(403, "Forbidden");
                co_return;
            }
        }
        const QString trunkId = textField(*trunk, "sip_trunk_id");
        const QString listRules = QStringLiteral("ListSIPDispatchRule");
        const Json rules = (co_await twirp(listRules, Json::object())).value("items", Json::array());
        const std::optional<Json> rule = matchRule(rules, trunkId);
        const QString room = rule ? roomFor(*rule, caller, called) : QString();
        // Covers both no matching rule and a rule that yields no room. Past this point rule is
        // known to hold a value.
        if (room.isEmpty()) {
            finish(404, "Not Found");
            co_return;
        }
        Json attributes{{"sip.callID", callId.toStdString()},
                        {"sip.phoneNumber", platform::toStdString(caller)},
                        {"sip.trunkPhoneNumber", platform::toStdString(called)},
                        {"sip.trunkID", platform::toStdString(trunkId)},
                        {"sip.ruleID", platform::toStdString(textField(*rule, "sip_dispatch_rule_id"))}};
        // Keys are SIP header names, values are attribute names: {"X-Team": "team"} stores the
        // X-Team header as "team". Missing or empty headers are skipped, and an equal name
        // replaces an attribute set above.
        const Json copied = textMapField(*trunk, "headers_to_attributes");
        for (auto it = copied.begin(); it != copied.end(); ++it) {
            const QByteArray value = invite.header(QByteArray::fromStdString(it.key()));
            if (!value.isEmpty())
                attributes[it.value().get<std::string>()] = value.toStdString();
        }
        const QString identity = QStringLiteral("sip_") + caller;
        // The token is bound to this one identity and room; leave builds the same claims to take
        // the caller out.
        const Json claims{{"sub", platform::toStdString(identity)},
                          {"video", {{"roomJoin", true}, {"room", platform::toStdString(room)}}}};
        const Json joining{{"name", platform::toStdString(QStringLiteral("Phone ") + caller)},
                           {"kind", "SIP"},
                           {"attributes", attributes}};
        const QString joinPath = QStringLiteral("/standin/join");
        co_await post(joinPath, signToken(_apiKey, _apiSecret, claims), joining);
        // A BYE may have erased the dialog, or a CANCEL marked it, during the awaits. The caller
        // is already in the room by now, so the join is undone before the 487.
        const auto dialog = _dialogs.find(callId);
        if (dialog == _dialogs.end() || dialog->second.cancelled) {
            co_await leave(room, identity);
            finish(487, "Request Terminated");
            co_return;
        }
        // leave needs these when BYE arrives. There is no co_await between the check above and the
        // send below, so a CANCEL cannot come in between.
        dialog->second.room = room;
        dialog->second.identity = identity;
        dialog->second.answered = true;
        say("INFO caller " + identity.toUtf8() + " joined room " + room.toUtf8());
        SipMessage ok = SipMessage::response(invite, 200, "OK", dialog->second.toTag);
        const QByteArray host = peer.tcp ? peer.tcp->localAddress().toString().toLatin1()
                                         : QByteArray(peer.address.isLoopback() ? "127.0.0.1" : "0.0.0.0");
        ok.addHeader("Contact", "<sip:" + called.toUtf8() + '@' + host + '>');
        ok.addHeader("Content-Type", "application/sdp");
        ok.body = sdpAnswer(host);
        // This answer has a body and bypasses respond, so it must be stored by hand for a repeated
        // INVITE.
        dialog->second.lastAnswer = ok;
        peer.send(ok);
    } catch (const std::exception& error) {
        // Exceptions from the requests above end here; finish then drops the dialog, and a later
        // INVITE starts afresh.
        say(QByteArray("WARN could not answer a call: ") + error.what());
        finish(503, "Service Unavailable");
    }
}

QCoro::Task<Json> InboundCalls::twirp(const QString& method, const Json& body) {
    platform::http::ClientRequest request;
    request.method = "POST";
    // The leading slash makes this replace any path in the server URL.
    request.url = _server.resolved(QUrl(QStringLiteral("/twirp/livekit.SIP/") + method));
    request.setHeader(
        "Authorization",
        "Bearer " + signToken(_apiKey, _apiSecret, Json{{"sub", "livekit-sip"}, {"sip", {{"admin", true}}}})
                        .toUtf8());
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = serverTimeout;
    const Json answer = co_await _client.sendJson(request);
    // Callers read "items" straight from the result, which needs an object; the exception becomes
    // a 503 in answerInvite.
    if (!answer.is_object())
        throw std::runtime_error("the media server's answer is not an object");
    co_return answer;
}

// The reference parameters must outlive the request. They do because callers co_await the call in
// the same expression; starting it without waiting would leave them dangling.
QCoro::Task<void> InboundCalls::post(const QString& path, const QString& token, const Json& body) {
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = _server.resolved(QUrl(path));
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = serverTimeout;
    co_await _client.sendJson(request);
}

// Takes copies because handle starts it without waiting. It also catches its own exceptions, so a
// failed leave is only logged and answerInvite can still send its 487.
QCoro::Task<void> InboundCalls::leave(QString room, QString identity) {
    try {
        const Json claims{{"sub", platform::toStdString(identity)},
                          {"video", {{"roomJoin", true}, {"room", platform::toStdString(room)}}}};
        const QString leavePath = QStringLiteral("/standin/leave");
        co_await post(leavePath, signToken(_apiKey, _apiSecret, claims), Json::object());
    } catch (const std::exception& error) {
        say(QByteArray("WARN could not leave the room: ") + error.what());
    }
}

} // namespace standin

#include "moc_inbound_calls.cpp"
