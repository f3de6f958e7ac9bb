// Stands in for LiveKit's "livekit-sip" in tests: reads "--config", needs Redis and its API key, binds
// "sip_port" (UDP and TCP) and, with TLS configured, loads the certificate and binds "tls.port_listen",
// then prints "sip signaling listening". LIVEKIT_SIP_STANDIN_FAULTS=silent leaves that line out. Incoming
// calls are matched to the trunks and dispatch rules of the media server at "ws_url" and join its rooms.

#include "tools/standins/livekit/inbound_calls.h"
#include "tools/standins/livekit/standin_config.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUdpSocket>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString path = standin::configPath(app.arguments());
    const QByteArray text = readFile(path);
    if (text.isEmpty()) {
        standin::say("could not read config file: " + path.toUtf8());
        return 1;
    }
    const QMap<QString, QString> config = standin::readFlatYaml(text);
    if (config.value("api_key").isEmpty() || config.value("api_secret").isEmpty()) {
        standin::say("ERROR api_key and api_secret are required");
        return 1;
    }
    if (!standin::redisAnswers(config.value("redis.address"))) {
        standin::say("ERROR could not connect to redis at " + config.value("redis.address").toUtf8());
        return 1;
    }
    const quint16 port = quint16(config.value("sip_port", "5060").toUInt());
    QTcpServer tcp;
    QUdpSocket udp;
    if (!tcp.listen(QHostAddress::AnyIPv4, port) || !udp.bind(QHostAddress::AnyIPv4, port)) {
        standin::say("ERROR could not listen on SIP port " + QByteArray::number(port));
        return 1;
    }
    QTcpServer tls;
    if (config.contains("tls.port_listen")) {
        const QSslCertificate certificate(readFile(config.value("tls.certs.cert_file")));
        const QSslKey key(readFile(config.value("tls.certs.key_file")), QSsl::Rsa);
        if (certificate.isNull() || key.isNull()) {
            standin::say("ERROR could not load the TLS certificate");
            return 1;
        }
        if (!tls.listen(QHostAddress::AnyIPv4, quint16(config.value("tls.port_listen").toUInt()))) {
            standin::say("ERROR could not listen on the TLS port");
            return 1;
        }
    }
    QUrl mediaServer(config.value("ws_url", "ws://127.0.0.1:7880"));
    mediaServer.setScheme(mediaServer.scheme() == u"wss" ? "https" : "http");
    standin::InboundCalls calls(mediaServer, config.value("api_key"), config.value("api_secret"), &udp, &tcp);
    if (!qEnvironmentVariable("LIVEKIT_SIP_STANDIN_FAULTS").contains(u"silent"))
        standin::say("INFO sip signaling listening {\"port\": " + QByteArray::number(port) +
                     ", \"tls\": " + (tls.isListening() ? "true" : "false") + ", \"stun\": \"" +
                     qEnvironmentVariable("LIVEKIT_SIP_MEDIA_STUN").toUtf8() + "\"}");
    return app.exec();
}
