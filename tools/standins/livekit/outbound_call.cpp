/*
 * Places one SIP call and tracks it until it fails or the far end hangs up, driven by socket
 * signals and timers on the event loop. start() arms the timers and opens UDP or TCP, and both
 * paths end in sendInvite(). Incoming bytes pass through onReadable() and handle() to
 * handleInviteAnswer(), which retries with credentials, joins the room or calls fail(). _settled
 * guards the single result, while _answered marks that the participant is in the room and has to
 * be removed by end().
 */
#include "tools/standins/livekit/outbound_call.h"

#include "tools/standins/livekit/sip_digest.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTcpSocket>

namespace standin {

namespace {

// How long the far end has to answer at all (SIP's timer B), and how long a failed call lingers to
// acknowledge the far end's late answers.
constexpr std::chrono::milliseconds noResponseLimit{32'000};
constexpr std::chrono::milliseconds lingerAfterFailure{4'000};

// Offers payload type 0 (PCMU) and 101 (telephone events) on the local RTP port. The blank line
// that ends the headers is not part of this text, since serialise() adds it.
QByteArray sdpOffer(const QByteArray& host, quint16 rtpPort) {
    return "v=0\r\no=- 1 1 IN IP4 " + host + "\r\ns=LiveKit\r\nc=IN IP4 " + host + "\r\nt=0 0\r\nm=audio " +
           QByteArray::number(rtpPort) +
           " RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/8000\r\na=sendrecv\r\n";
}

} // namespace

OutboundCall::OutboundCall(DialPlan plan, std::shared_ptr<ServerState> state)
    : _plan(std::move(plan))
    , _state(std::move(state)) {
    _retransmit.setSingleShot(true);
    _deadline.setSingleShot(true);
    _noResponse.setSingleShot(true);
    // Resends the stored INVITE unchanged, so the far end sees the same branch and CSeq and can
    // recognise a repeat. The gaps run 500 ms, 1 s, 2 s, 4 s and then stay at 4 s until an answer
    // or a failure stops the timer.
    connect(&_retransmit, &QTimer::timeout, this, [this] {
        send(_invite);
        _retransmitGap = std::min(_retransmitGap * 2, std::chrono::milliseconds(4000));
        _retransmit.start(_retransmitGap);
    });
    connect(&_deadline, &QTimer::timeout, this, &OutboundCall::giveUp);
    connect(&_noResponse, &QTimer::timeout, this, [this] { fail(408, "Request Timeout", "no response"); });
}

void OutboundCall::start() {
    // Bound before any INVITE is built, because the SDP offer names this socket's port.
    _rtp.bind(QHostAddress::AnyIPv4, 0);
    // The ringing time starts here, so name lookup and connecting count against it too.
    _deadline.start(_plan.ringing);
    _noResponse.start(noResponseLimit);
    if (!_plan.tcp) {
        QHostInfo::lookupHost(_plan.host, this, [this](const QHostInfo& info) {
            const QList<QHostAddress> addresses = info.addresses();
            if (addresses.isEmpty())
                fail(503, "Service Unavailable", QStringLiteral("could not find ") + _plan.host);
            else
                startDatagrams(addresses.first());
        });
        return;
    }
    _socket = new QTcpSocket(this);
    connect(_socket, &QAbstractSocket::connected, this, &OutboundCall::onConnected);
    connect(_socket, &QIODevice::readyRead, this, &OutboundCall::onReadable);
    // A TCP close by the far end also arrives here as an error. After an answer it ends the call
    // and leaves the room; before one it is a failure to reach the host.
    connect(_socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (_answered)
            end();
        else
            fail(503, "Service Unavailable",
                 QStringLiteral("could not reach %1:%2: %3")
                     .arg(_plan.host)
                     .arg(_plan.port)
                     .arg(_socket->errorString()));
    });
    _socket->connectToHost(_plan.host, _plan.port);
}

void OutboundCall::startDatagrams(const QHostAddress& peer) {
    // The lookup can finish after the deadline has already failed the call, and then no INVITE may
    // go out.
    if (_settled)
        return;
    _peer = peer;
    // A connected probe learns the address the system sends from towards the far end; it sends nothing.
    QUdpSocket probe;
    probe.connectToHost(peer, _plan.port);
    auto* udp = new QUdpSocket(this);
    _socket = udp;
    connect(udp, &QIODevice::readyRead, this, &OutboundCall::onReadable);
    if (!udp->bind(probe.localAddress(), 0)) {
        fail(503, "Service Unavailable",
             QStringLiteral("could not open a SIP socket: ") + udp->errorString());
        return;
    }
    sendInvite({}, {});
}

void OutboundCall::onConnected() {
    sendInvite({}, {});
}

void OutboundCall::onReadable() {
    if (auto* udp = qobject_cast<QUdpSocket*>(_socket)) {
        // One readyRead can stand for several waiting datagrams, so all are drained. One that does
        // not parse is dropped alone, whereas a garbled TCP stream fails the call because message
        // boundaries are lost.
        while (udp->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = udp->receiveDatagram();
            // Only the far end speaks in this call.
            if (!datagram.senderAddress().isEqual(_peer, QHostAddress::ConvertV4MappedToIPv4))
                continue;
            if (const std::optional<SipMessage> message = parseSipMessage(datagram.data()))
                handle(*message);
        }
        return;
    }
    _reader.append(_socket->readAll());
    // A single read may hold several messages or only part of one; the reader keeps the remainder
    // for the next call.
    while (const std::optional<SipMessage> message = _reader.next())
        handle(*message);
    if (_reader.broken())
        fail(502, "Bad Gateway", "garbled SIP stream");
}

void OutboundCall::handle(const SipMessage& message) {
    if (message.header("Call-ID") != _plan.callId)
        return;
    if (message.isRequest()) {
        // SIP never answers an ACK, so it must not reach the 501 reply below.
        if (message.method == "ACK")
            return;
        const bool ending = message.method == "BYE" || message.method == "CANCEL";
        // The reply goes out before end(), which may schedule this object for deletion.
        send(SipMessage::response(message, ending ? 200 : 501, ending ? "OK" : "Not Implemented"));
        if (ending)
            end();
        return;
    }
    if (message.cseqMethod() == "INVITE")
        handleInviteAnswer(message);
}

void OutboundCall::handleInviteAnswer(const SipMessage& answer) {
    // Any answer, even a provisional one, proves that the INVITE arrived. From here only the
    // ringing deadline limits the wait.
    _noResponse.stop();
    _retransmit.stop();
    if (answer.status < 200) {
        _provisional = true;
        return;
    }
    _toHeader = answer.header("To");
    if (answer.status < 300) {
        // Acknowledged before the check below, because a repeated 2xx means the earlier ACK may
        // have been lost. The room is joined only the first time.
        sendAck(answer);
        if (_answered || _settled)
            return;
        _answered = true;
        _deadline.stop();
        _state->registry.join(_plan.room, _plan.participant);
        _settled = true;
        emit settled();
        return;
    }
    // The ACK has to precede a retry: it needs the branch, CSeq and To tag of the refused INVITE,
    // all of which sendInvite() replaces.
    sendAck(answer);
    const bool challenged = answer.status == 401 || answer.status == 407;
    // Credentials are tried once. A second 401 or 407 falls through to fail() with that status,
    // which prevents an endless exchange.
    if (challenged && !_authTried && !_plan.user.isEmpty() && !_settled) {
        _authTried = true;
        const QByteArray challenge =
            answer.header(answer.status == 401 ? "WWW-Authenticate" : "Proxy-Authenticate");
        sendInvite(answer.status == 401 ? "Authorization" : "Proxy-Authorization",
                   digestAnswer(challenge, _plan.user, _plan.password, "INVITE", _plan.to));
        return;
    }
    fail(answer.status, answer.reason);
}

// Builds the headers shared by INVITE, ACK and CANCEL; _socket must exist by then. Call-ID and the
// From tag stay fixed for the whole call, while To is the bare target until a final answer
// supplies the far end's version.
SipMessage OutboundCall::inDialog(const QByteArray& method, const QByteArray& uri, const QByteArray& branch,
                                  int cseq) const {
    const QByteArray local = _socket->localAddress().toString().toLatin1();
    SipMessage message = SipMessage::request(method, uri);
    message.addHeader("Via", "SIP/2.0/" + QByteArray(_plan.tcp ? "TCP " : "UDP ") + local + ':' +
                                 QByteArray::number(_socket->localPort()) + ";branch=" + branch + ";rport");
    message.addHeader("Max-Forwards", "70");
    message.addHeader("From", "<sip:" + _plan.fromUser + '@' + local + ">;tag=" + _fromTag);
    message.addHeader("To", _toHeader.isEmpty() ? '<' + _plan.to + '>' : _toHeader);
    message.addHeader("Call-ID", _plan.callId);
    message.addHeader("CSeq", QByteArray::number(cseq) + ' ' + method);
    return message;
}

// Each call starts a new transaction: CSeq goes from 1 to 2 on the authenticated retry, with a
// fresh branch carrying the "z9hG4bK" prefix that SIP requires. The To header is cleared so that a
// tag from the refused attempt is not reused.
void OutboundCall::sendInvite(const QByteArray& authField, const QByteArray& credentials) {
    ++_cseq;
    _branch = "z9hG4bK" + randomToken(16);
    _toHeader.clear();
    SipMessage invite = inDialog("INVITE", _plan.to, _branch, _cseq);
    const QByteArray local = _socket->localAddress().toString().toLatin1();
    invite.addHeader("Contact", "<sip:" + _plan.fromUser + '@' + local + ':' +
                                    QByteArray::number(_socket->localPort()) +
                                    ";transport=" + (_plan.tcp ? "tcp" : "udp") + '>');
    invite.addHeader("User-Agent", "LiveKit");
    for (const auto& header : _plan.headers)
        invite.addHeader(header.first, header.second);
    if (!authField.isEmpty())
        invite.addHeader(authField, credentials);
    invite.addHeader("Content-Type", "application/sdp");
    invite.body = sdpOffer(local, _rtp.localPort());
    _invite = invite;
    send(invite);
    // TCP delivers reliably by itself, so only UDP needs repeats.
    if (!_plan.tcp) {
        _retransmitGap = std::chrono::milliseconds(500);
        _retransmit.start(_retransmitGap);
    }
}

void OutboundCall::sendAck(const SipMessage& answer) {
    // The ACK of a failure belongs to the INVITE's transaction and reuses its branch. The ACK of a
    // 2xx is a transaction of its own, so it takes a new branch and addresses the answer's
    // Contact, or the dialled URI when there is none.
    if (answer.status >= 300) {
        send(inDialog("ACK", _plan.to, _branch, _cseq));
        return;
    }
    const QByteArray contact = nameAddrUri(answer.header("Contact"));
    send(inDialog("ACK", contact.isEmpty() ? _plan.to : contact, "z9hG4bK" + randomToken(16), _cseq));
}

// Datagrams go to the resolved peer whatever URI the message names. Over TCP a message is dropped
// unless the socket is connected.
void OutboundCall::send(const SipMessage& message) {
    if (auto* udp = qobject_cast<QUdpSocket*>(_socket))
        udp->writeDatagram(message.serialise(), _peer, _plan.port);
    else if (_socket && _socket->state() == QAbstractSocket::ConnectedState)
        _socket->write(message.serialise());
}

// The first outcome wins: once settled, a later call only stops the timers. Status, reason and
// detail are set before the signal because its receivers may read them.
void OutboundCall::fail(int status, const QByteArray& reason, const QString& detail) {
    _deadline.stop();
    _retransmit.stop();
    _noResponse.stop();
    if (_settled)
        return;
    _settled = true;
    _status = status;
    _reason = reason;
    _detail = detail;
    emit settled();
    // During this delay the object still acknowledges repeated final answers; afterwards pointers
    // to it are invalid.
    QTimer::singleShot(lingerAfterFailure, this, &QObject::deleteLater);
}

// No answer in time: the ringing is cancelled and the call fails as unanswered.
void OutboundCall::giveUp() {
    // SIP allows a CANCEL only once a provisional answer has come. It reuses the INVITE's branch
    // and CSeq number so that the far end can tell which request to stop.
    if (_provisional) {
        SipMessage cancel = inDialog("CANCEL", _plan.to, _branch, _cseq);
        send(cancel);
    }
    fail(408, "Request Timeout",
         QStringLiteral("no answer within %1 s")
             .arg(std::chrono::duration_cast<std::chrono::seconds>(_plan.ringing).count()));
}

void OutboundCall::end() {
    if (!_answered) {
        fail(503, "Service Unavailable", "the connection closed");
        return;
    }
    _state->registry.leave(_plan.room,
                           platform::toQString(_plan.participant.value("identity", std::string())));
    // Cleared so that a second ending, such as a BYE followed by the socket closing, goes to
    // fail(), which returns at once because _settled is set. The participant therefore leaves only
    // once.
    _answered = false;
    deleteLater();
}

} // namespace standin

#include "moc_outbound_call.cpp"
