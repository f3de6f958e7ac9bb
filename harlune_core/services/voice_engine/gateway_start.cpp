#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/services/voice_engine/port_taken.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "platform/process/child_process.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>

namespace harlune {

namespace {

// The port is free when chosen but not held until the gateway binds it; a program that takes it first
// costs a try.
constexpr int kControlPortAttempts = 3;

// 48 hexadecimal digits from the secure generator: new at every start, known only to us and the gateway.
QString controlToken() {
    QByteArray bytes(24, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

quint16 VoiceEngine::systemFreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QCoro::Task<std::shared_ptr<SipGatewayClient>> VoiceEngine::startGateway() {
    // QCoro moves what co_return is given: the member is copied first.
    std::shared_ptr<SipGatewayClient> running = _gateway;
    if (!_gatewayStarting && state(EnginePart::gateway) == PartState::running && running)
        co_return running;
    QPointer<VoiceEngine> self(this);
    auto launch = [this] { return launchGateway(); };
    co_await shareRun(&VoiceEngine::_gatewayStarting, std::move(launch));
    std::shared_ptr<SipGatewayClient> started;
    if (self && state(EnginePart::gateway) == PartState::running)
        started = _gateway;
    co_return started;
}

QCoro::Task<void> VoiceEngine::launchGateway() {
    QPointer<VoiceEngine> self(this);
    // A client of an earlier start is never reused: its port and token are gone with that run.
    closeGateway();
    if (!QFileInfo::exists(gatewayProgram()))
        co_return;
    for (int attempt = 0; attempt < kControlPortAttempts; ++attempt) {
        const quint16 port = _controlPort();
        const QString token = controlToken();
        auto client =
            std::make_shared<SipGatewayClient>(QStringLiteral("http://127.0.0.1:%1").arg(port), token);
        QMap<QString, QString> env;
        for (const auto& [name, value] : gatewayEnvironment(port, token))
            env.insert(name, value);
        ReadyCheck healthy = [client]() { return client->healthy(); };
        co_await spawnPart(EnginePart::gateway, gatewayProgram(), {}, std::move(healthy), env, port);
        if (!self)
            co_return;
        if (state(EnginePart::gateway) == PartState::running) {
            _gateway = std::move(client);
            notifyListeners();
            co_return;
        }
        client->close();
        // Only a port that another program holds is worth another try; any other failure would repeat.
        if (process(EnginePart::gateway) || !portTaken(port))
            co_return;
    }
}

QCoro::Task<void> VoiceEngine::stopGateway() {
    closeGateway();
    Process child = takeProcess(EnginePart::gateway);
    writePids();
    setState(EnginePart::gateway, PartState::stopped);
    // A start that follows binds the same SIP ports, which the old gateway holds until it has gone.
    if (child && child->running())
        co_await child->stop(_stopGrace);
}

void VoiceEngine::closeGateway() {
    if (_gateway) {
        _gateway->close();
        _gateway.reset();
    }
}

} // namespace harlune
