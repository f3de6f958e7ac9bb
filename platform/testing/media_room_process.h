#pragma once

// For tests: runs the media-room stand-in (tools/standins/media_room) on a free loopback port and moves
// its scripted side. The test passes the program's path, normally the compile definition
// MEDIA_ROOM_STANDIN_PATH under the build folder.
//
//     MediaRoomProcess room(buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)), "harlune", secret);
//     ASSERT_TRUE(room.ready);
//     room.addAgent("talk-1", "agent-1");                       // before or after the client joins
//     room.setAttributes("talk-1", "agent-1", {{"lk.agent.state", "speaking"}});
//     room.transcribe("talk-1", "agent", "seg-1", "Hello", true);
//     Json seen = room.room("talk-1");                          // participants, microphone, rpcCalls

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"
#include "platform/testing/run_task.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace platform::testing {

class MediaRoomProcess {
public:
    // Tokens signed with `secret` under the key name `keyName` may join; `arguments` go after them.
    explicit MediaRoomProcess(const QString& program, const QString& keyName = QStringLiteral("harlune"),
                              const QString& secret = QStringLiteral("media-room-secret"),
                              const QStringList& arguments = {}) {
        child.setOutputHandler([this](OutputChannel channel, const QByteArray& piece) {
            (channel == OutputChannel::standardOutput ? _output : errors).append(piece);
        });
        ProcessCommand serve;
        serve.program = program;
        serve.arguments = QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--key"),
                                      keyName + u'=' + secret} +
                          arguments;
        try {
            runTask(child.start(serve));
        } catch (const std::exception& error) {
            errors = error.what();
            return;
        }
        static const QRegularExpression listening(QStringLiteral("Listening on 127\\.0\\.0\\.1:(\\d+)"));
        ready = QTest::qWaitFor(
                    [&] {
                        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(_output));
                        if (match.hasMatch())
                            port = quint16(match.captured(1).toUInt());
                        return port != 0 || !child.running();
                    },
                    10'000) &&
                port != 0;
    }
    ~MediaRoomProcess() {
        if (child.running())
            runTask(child.stop(std::chrono::seconds(2)));
    }
    MediaRoomProcess(const MediaRoomProcess&) = delete;
    MediaRoomProcess& operator=(const MediaRoomProcess&) = delete;

    // "ws://127.0.0.1:<port>", what a room client connects to.
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(port); }

    // One move of the scripted side (see the actions below); the status the stand-in answered, 200 when
    // it took the move.
    int control(const Json& move) { return post("/control", move); }

    // Tokens signed with `secret` under `keyName` may join from now on too (for an engine whose secret is
    // made after the stand-in started).
    bool addKey(const QString& keyName, const QString& secret) {
        return post("/control/keys", Json{{"name", toStdString(keyName)}, {"secret", toStdString(secret)}}) ==
               200;
    }

    // An agent participant in `room` (made when it does not exist yet).
    bool addAgent(const QString& room, const QString& identity = QStringLiteral("agent-1"),
                  const QMap<QString, QString>& attributes = {}) {
        return move(room, "addAgent",
                    {{"identity", toStdString(identity)}, {"attributes", texts(attributes)}});
    }
    // Changes a participant's attributes (an empty value removes one); the others are told all of them.
    bool setAttributes(const QString& room, const QString& identity, const QMap<QString, QString>& changes) {
        return move(room, "setAttributes",
                    {{"identity", toStdString(identity)}, {"attributes", texts(changes)}});
    }
    // A transcription message to everyone in the room: `speaker` "agent" or "person", the whole text of the
    // segment so far. Without `identity` the speaker is the agent, or the first person in the room.
    bool transcribe(const QString& room, const QString& speaker, const QString& segmentId,
                    const QString& text, bool final = false, const QString& identity = {}) {
        Json fields{{"speaker", toStdString(speaker)},
                    {"segmentId", toStdString(segmentId)},
                    {"text", toStdString(text)},
                    {"final", final}};
        if (!identity.isEmpty())
            fields["identity"] = toStdString(identity);
        return move(room, "transcribe", fields);
    }
    // A data packet from the server itself, as the media service tells a call's state: `text` as UTF-8 on
    // `topic`, to everyone in the room.
    bool serverData(const QString& room, const QString& topic, const QString& text) {
        return move(room, "serverData", {{"topic", toStdString(topic)}, {"text", toStdString(text)}});
    }
    // Takes a participant out of the room (the others see it leave; a connected one is disconnected).
    bool leave(const QString& room, const QString& identity) {
        return move(room, "leave", {{"identity", toStdString(identity)}});
    }
    // Ends the room: every connected participant is disconnected.
    bool closeRoom(const QString& room) { return move(room, "close", Json::object()); }
    // How the agent answers `method` from now on: `mode` "answer" (with `text`), "fail" (with `text` as
    // the error message) or "never" (the caller times out). Unset, "hl.interrupt" answers "ok".
    bool answerRpc(const QString& room, const QString& mode, const QString& text = {},
                   const QString& method = QStringLiteral("hl.interrupt")) {
        return move(room, "rpcAnswer",
                    {{"method", toStdString(method)},
                     {"mode", toStdString(mode)},
                     {mode == u"fail" ? "message" : "answer", toStdString(text)}});
    }

    // Every room so far, oldest first: {name, closed, participants: [{identity, name, kind, attributes,
    // present, microphone: [on/off, ...]}], rpcCalls: [{caller, destination, method, payload, timeoutMs}]}.
    Json rooms() {
        http::ClientRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/control/rooms").arg(port));
        request.timeout = std::chrono::seconds(10);
        return runTask(_client.sendJson(request)).value("rooms", Json::array());
    }
    // The latest room of that name, null when there is none.
    Json room(const QString& name) {
        Json found;
        for (const Json& entry : rooms()) {
            if (stringOf(entry["name"]) == name)
                found = entry;
        }
        return found;
    }
    // A participant of the latest room of that name, null when there is none.
    Json participant(const QString& roomName, const QString& identity) {
        Json found;
        const Json seen = room(roomName);
        if (!seen.is_object())
            return found;
        for (const Json& entry : seen.value("participants", Json::array())) {
            if (stringOf(entry["identity"]) == identity)
                found = entry;
        }
        return found;
    }
    // Its microphone switches, oldest first.
    QList<bool> microphone(const QString& roomName, const QString& identity) {
        QList<bool> switches;
        for (const Json& on : participant(roomName, identity).value("microphone", Json::array()))
            switches.append(on.get<bool>());
        return switches;
    }

    quint16 port = 0;
    bool ready = false;
    // What the program wrote on standard error (why it did not start, for one).
    QByteArray errors;
    ChildProcess child;

private:
    int post(const char* path, const Json& body) {
        http::ClientRequest request;
        request.method = "POST";
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(path));
        request.body = QByteArray::fromStdString(dumpJson(body));
        request.timeout = std::chrono::seconds(10);
        return runTask(_client.send(request)).status;
    }
    bool move(const QString& room, const char* action, Json fields) {
        fields["action"] = action;
        fields["room"] = toStdString(room);
        return control(fields) == 200;
    }
    static Json texts(const QMap<QString, QString>& values) {
        Json out = Json::object();
        for (auto it = values.begin(); it != values.end(); ++it)
            out[toStdString(it.key())] = toStdString(it.value());
        return out;
    }

    QByteArray _output;
    http::HttpClient _client;
};

} // namespace platform::testing
