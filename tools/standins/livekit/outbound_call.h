#pragma once

#include "platform/json/json.h"
#include "tools/standins/livekit/server_state.h"
#include "tools/standins/livekit/sip_message.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <chrono>
#include <memory>

namespace standin {

// Where and how one outbound call is placed, from the trunk and the twirp request.
struct DialPlan {
    QString host;
    quint16 port = 5060;
    bool tcp = false;
    QByteArray to;
    QByteArray fromUser;
    QByteArray user;
    QByteArray password;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds ringing{60'000};
    // The room the callee joins once answered, and the participant object it joins as.
    QString room;
    Json participant;
    QByteArray callId = randomToken(20);
};

// One call dialled over SIP as a user agent client: INVITE (again with digest credentials after a
// 401/407), ACK of the final answer, the callee in the room while the call lasts, BYE from the far end
// answered. It emits settled() once, when answered or failed; it deletes itself when the call is over.
class OutboundCall : public QObject {
    Q_OBJECT
public:
    OutboundCall(DialPlan plan, std::shared_ptr<ServerState> state);
    void start();

    bool isSettled() const { return _settled; }
    bool answered() const { return _answered; }
    // The final SIP status of a failed call (408 for no answer in time, 503 when unreachable).
    int status() const { return _status; }
    const QByteArray& reason() const { return _reason; }
    const QString& detail() const { return _detail; }
    const QByteArray& callId() const { return _plan.callId; }

signals:
    void settled();

private:
    void onConnected();
    void startDatagrams(const QHostAddress& peer);
    void onReadable();
    void handle(const SipMessage& message);
    void handleInviteAnswer(const SipMessage& answer);
    void sendInvite(const QByteArray& authField, const QByteArray& credentials);
    void sendAck(const SipMessage& answer);
    void send(const SipMessage& message);
    SipMessage inDialog(const QByteArray& method, const QByteArray& uri, const QByteArray& branch,
                        int cseq) const;
    void fail(int status, const QByteArray& reason, const QString& detail = {});
    void giveUp();
    void end();

    DialPlan _plan;
    std::shared_ptr<ServerState> _state;
    QAbstractSocket* _socket = nullptr;
    // Over UDP: the far end's address; the socket is bound, not connected, so that a far end that is not
    // listening yet (the kernel's "unreachable" answer) does not silence it for the rest of the call.
    QHostAddress _peer;
    QUdpSocket _rtp;
    SipStreamReader _reader;
    SipMessage _invite;
    QByteArray _fromTag = randomToken(10);
    QByteArray _branch;
    QByteArray _toHeader;
    int _cseq = 0;
    bool _authTried = false;
    bool _provisional = false;
    bool _answered = false;
    bool _settled = false;
    int _status = 0;
    QByteArray _reason;
    QString _detail;
    QTimer _retransmit;
    std::chrono::milliseconds _retransmitGap{500};
    QTimer _deadline;
    QTimer _noResponse;
};

} // namespace standin
