#pragma once

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "tools/standins/livekit/sip_message.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QUrl>

#include <map>
#include <memory>

namespace standin {

// Where a SIP message came from and how to answer it: the UDP socket and the sender's address, or the
// TCP connection it arrived on.
struct SipPeer {
    QUdpSocket* udp = nullptr;
    QHostAddress address;
    quint16 port = 0;
    QPointer<QTcpSocket> tcp;

    void send(const SipMessage& message) const;
};

// The SIP service's incoming calls: each INVITE is matched to an inbound trunk (called number, sender's
// address, digest credentials) and a dispatch rule, both read from the media server with the API key,
// and answered once the caller has joined the rule's room; the caller leaves on BYE.
class InboundCalls : public QObject {
    Q_OBJECT
public:
    InboundCalls(QUrl mediaServer, QString apiKey, QString apiSecret, QUdpSocket* udp, QTcpServer* tcp);

private:
    struct Dialog {
        QString room;
        QString identity;
        QByteArray toTag;
        bool answered = false;
        bool cancelled = false;
        SipPeer peer;
        SipMessage lastAnswer;
    };

    void onDatagrams();
    void onConnection();
    void handle(const SipMessage& message, const SipPeer& peer);
    QCoro::Task<void> answerInvite(SipMessage invite, SipPeer peer);
    QCoro::Task<void> leave(QString room, QString identity);
    QCoro::Task<Json> twirp(const QString& method, const Json& body);
    QCoro::Task<void> post(const QString& path, const QString& token, const Json& body);
    void respond(const SipMessage& request, const SipPeer& peer, int status, const QByteArray& reason,
                 const QByteArray& extraName = {}, const QByteArray& extraValue = {});

    QUrl _server;
    QString _apiKey;
    QString _apiSecret;
    QUdpSocket* _udp = nullptr;
    QTcpServer* _tcp = nullptr;
    platform::http::HttpClient _client;
    std::map<QByteArray, Dialog> _dialogs;
    QSet<QByteArray> _nonces;
};

} // namespace standin
