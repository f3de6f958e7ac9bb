/*
 * Joins a media room over one web socket that carries JSON text, and offers it through the
 * MediaClient and MediaRoom interfaces. A StandinRoom is a thin front for a shared Link, which
 * holds the socket, the phase and what is known of the room. A request goes out with a number and
 * its coroutine sleeps until the reply with that number, a lost connection or a timeout ends it.
 * Other incoming frames change the Link at once and reach the listeners on a later turn of the
 * event loop. Requests need a finished connect(); losing or closing the connection fails those
 * still waiting and ends the camera and audio tracks. The room may connect again until it is
 * disposed.
 */
#include "platform/testing/standin_media_client.h"

#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/async/with_timeout.h"
#include "platform/json/json.h"
#include "platform/testing/standin_room_audio.h"
#include "platform/testing/standin_room_wire.h"

#include <QBuffer>
#include <QDebug>
#include <QPointer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <map>
#include <vector>

namespace platform::testing {

namespace {

using standin_wire::attributesOf;
using standin_wire::MethodOutcome;
using standin_wire::participantOf;
using standin_wire::runRegisteredMethod;
using standin_wire::trackOf;

const QString kNotInRoom = QStringLiteral("not connected to the room");
const QString kNoCameraTrack = QStringLiteral("there is no camera track to switch");

// One request waiting for the room's reply.
struct Pending {
    bool done = false;
    Json reply;
    std::optional<QString> error;
    Wakeup wake;

    // The first outcome wins: a reply, a closed connection and a timeout may each end a request,
    // and a later call changes nothing. The outcome is stored before the wake, because untilDone()
    // looks at `done` when it resumes.
    void finish(Json frame, std::optional<QString> failure) {
        if (done)
            return;
        done = true;
        reply = std::move(frame);
        error = std::move(failure);
        wake.wake();
    }
};

// Shared by the link's list, the caller's listener and the calls already queued. Clearing `active`
// therefore also silences events that were queued before the listener ended, which removing the
// entry from the list would not do.
struct Listening {
    MediaRoomHandlers handlers;
    bool active = true;
};

QString positionName(CameraPosition position) {
    return position == CameraPosition::front ? QStringLiteral("front") : QStringLiteral("back");
}

// The socket and what the room told it, shared with the operations under way so that they may outlive
// the room object the caller holds.
class Link : public QObject {
public:
    // open() leads from idle or closed to connecting, and the room's "joined" frame from there to
    // connected. close(), onLost() and dispose() lead to closed.
    enum class Phase { idle, connecting, connected, closed };

    explicit Link(StandinMediaOptions given)
        : options(given)
        , playout([this](const QByteArray& pcm, int sampleRate) { sendAudio(pcm, sampleRate); }) {}
    ~Link() override { dispose(); }

    // Only starts the connection and returns at once. The outcome comes later as a change of
    // `phase` with a wake of `joined`, and `failure` then tells why it did not work.
    void open(const QString& url, const QString& token) {
        if (disposed)
            throw MediaError(QStringLiteral("the room client was disposed"), MediaFailure::connect);
        if (phase == Phase::connecting || phase == Phase::connected)
            throw MediaError(QStringLiteral("the room client is already connected"), MediaFailure::connect);
        // A url ending in "room/" and one ending in "room" both give "room/rtc".
        QUrl address(url.endsWith(u'/') ? url.chopped(1) + QStringLiteral("/rtc")
                                        : url + QStringLiteral("/rtc"));
        QUrlQuery query;
        // QUrlQuery expects values that are encoded already and leaves a bare plus sign as it is,
        // which many servers read as a space. Encoded first, a token "a+b" travels as "a%2Bb".
        query.addQueryItem(QStringLiteral("access_token"),
                           QString::fromLatin1(QUrl::toPercentEncoding(token)));
        address.setQuery(query);
        phase = Phase::connecting;
        // Both are left over from an earlier connection. An old failure text would keep the new
        // one from being recorded, and `ownClose` still true would hide a later loss of the room
        // from the listeners.
        failure.clear();
        ownClose = false;
        if (socket) {
            // A socket of an earlier connection: its last signals must not touch this one.
            socket->disconnect(this);
            socket->abort();
            // Ownership passes to the event loop, since a socket must not be deleted beneath one
            // of its own signal handlers.
            socket.release()->deleteLater();
        }
        socket = std::make_unique<QWebSocket>();
        QWebSocket* raw = socket.get();
        // The link is the context of these connections, which is what lets disconnect(this) cut
        // them all at once.
        QObject::connect(raw, &QWebSocket::textMessageReceived, this,
                         [this](const QString& text) { onFrame(text); });
        QObject::connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                         [this, raw](QAbstractSocket::SocketError) {
                             // The first error is kept; a later one is often only a consequence of
                             // it.
                             if (failure.isEmpty())
                                 failure = raw->errorString();
                         });
        QObject::connect(raw, &QWebSocket::disconnected, this, [this] { onLost(); });
        raw->open(address);
    }

    // Sends a request; its reply completes the returned entry.
    std::shared_ptr<Pending> send(Json frame) {
        // Throws before anything is stored, so a refused request leaves no entry behind.
        if (phase != Phase::connected || !socket)
            throw MediaError(kNotInRoom);
        auto pending = std::make_shared<Pending>();
        // Numbers start at 1 and go on across reconnections, so a reply can't be taken for the
        // answer to a request of an earlier connection.
        const qint64 id = ++lastId;
        frame["id"] = id;
        waiting[id] = pending;
        socket->sendTextMessage(dumpJsonQ(frame));
        return pending;
    }

    // For a request given up on: without its entry, a reply that still comes finds nothing in
    // handle() and is dropped. The search goes by pointer because the caller never learns the
    // number.
    void forget(const std::shared_ptr<Pending>& pending) {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (it->second == pending) {
                waiting.erase(it);
                break;
            }
        }
    }

    // This side leaves: the room is not reported as disconnected to the listeners.
    void close() {
        if (phase != Phase::connecting && phase != Phase::connected)
            return;
        // A connect() still waiting reports this text, unless a socket error was recorded before.
        if (phase == Phase::connecting && failure.isEmpty())
            failure = QStringLiteral("the client disconnected while connecting");
        ownClose = true;
        // Set before the socket ends, so that onLost() finds neither connecting nor connected: it
        // then only repeats the clean-up and wakes `closed`.
        phase = Phase::closed;
        remote.clear();
        // Goes out only over an established socket, and before close(), after which nothing more
        // can be sent.
        if (socket && socket->isValid())
            socket->sendTextMessage(dumpJsonQ(Json{{"type", "leave"}}));
        if (socket)
            socket->close();
        failWaiting(QStringLiteral("the client left the room"));
        dropCamera();
        dropAudio();
        // Lets a connect() under way resume and see the closed phase. `closed` is not woken here,
        // as the socket may still be shutting down; onLost() does that.
        joined.wake();
    }

    // True also while the socket is connecting or closing, so it turns false only when nothing of
    // the connection is left.
    bool socketOpen() const { return socket && socket->state() != QAbstractSocket::UnconnectedState; }

    // Final, unlike close(): open() refuses from here on. It can be reached from the room's
    // dispose(), the room's destructor and this destructor, so a repeated call returns at once.
    void dispose() {
        if (disposed)
            return;
        disposed = true;
        // Queued calls hold their own share of the entry, so emptying the list alone would not
        // stop them.
        for (const auto& entry : listeners)
            entry->active = false;
        listeners.clear();
        if (socket) {
            // The signals are cut before the abort, so onLost() does not run; the rest of this
            // method does its work, including the wake of `closed`.
            socket->disconnect(this);
            socket->abort();
        }
        if (phase == Phase::connecting || phase == Phase::connected) {
            phase = Phase::closed;
            failure = QStringLiteral("the room client was disposed");
        }
        remote.clear();
        failWaiting(QStringLiteral("the room client was disposed"));
        dropCamera();
        dropAudio();
        joined.wake();
        closed.wake();
    }

    // Takes `source` as the camera track's capture; the one before stops.
    void attachCamera(std::shared_ptr<CameraFrames> source) {
        // `source` must not be null. It is not started here: the callers decide that, so the
        // camera of a muted track can be changed without capture beginning. A source that is
        // attached a second time is stopped and connected anew, not connected twice.
        if (camera) {
            camera->disconnect(this);
            camera->stop();
        }
        camera = std::move(source);
        QObject::connect(camera.get(), &CameraFrames::frame, this,
                         [this](const QImage& picture) { onCameraFrame(picture); });
    }

    // The track ends with the connection.
    void dropCamera() {
        if (camera) {
            camera->disconnect(this);
            camera->stop();
        }
        camera.reset();
        // The last picture goes too, so latestFrame() gives a null image for a track that has
        // ended.
        if (cameraTrack)
            frames.remove(cameraTrack->sid);
        cameraTrack.reset();
    }

    // Queues `frame` for playout, publishing the audio track first the first time.
    void speak(const AudioFrame& frame) {
        if (!audioPublished) {
            // Sent before the first piece, so the room knows the track before its audio; the reply (the
            // track's sid) is not needed.
            send(Json{{"type", "publishTrack"}, {"kind", "audio"}});
            // Set only after send(), which throws outside the room; the next frame then tries to
            // publish again.
            audioPublished = true;
        }
        playout.append(frame);
    }

    // The audio track ends with the connection; writers still waiting finish.
    void dropAudio() {
        playout.clear();
        // A new connection has to publish its own audio track, so speak() must start over.
        audioPublished = false;
    }

    StandinMediaOptions options;
    std::unique_ptr<QWebSocket> socket;
    Phase phase = Phase::idle;
    // Why connecting failed.
    QString failure;
    // Woken whenever connecting ends, well or badly; whoever waits has to look at `phase`.
    Wakeup joined;
    // Woken when the socket is gone or the link disposed, for a disconnect() that waits.
    Wakeup closed;
    bool disposed = false;
    // An ended listener stays here, marked inactive, until dispose(); tell() still queues for it,
    // and the queued call then does nothing.
    std::vector<std::shared_ptr<Listening>> listeners;
    // The other participants, with the video tracks they publish. Filled by "joined", kept up to
    // date by later frames and emptied as soon as this side is out of the room.
    QList<MediaParticipant> remote;
    std::shared_ptr<CameraFrames> camera;
    // Exists together with `camera`: both are set once the room has accepted the track, and
    // dropCamera() resets both.
    std::optional<LocalCameraTrack> cameraTrack;
    // The newest picture of every track, this side's camera included.
    QMap<QString, QImage> frames;
    // This side's identity in the room, as the room said when it let this side in.
    QString ownIdentity;
    StandinAudioPlayout playout;
    bool audioPublished = false;
    // Methods other participants may call on this side.
    QMap<QString, RpcMethodHandler> methods;

private:
    void onFrame(const QString& text) {
        // Text that is not JSON, or not a JSON object, is ignored without a warning.
        const std::optional<Json> frame = parseJson(text);
        if (!frame || !frame->is_object())
            return;
        try {
            handle(*frame);
        } catch (const std::exception& error) {
            // A frame with fields of the wrong type: dropped, the room goes on.
            qWarning() << "media room stand-in client: bad frame:" << error.what();
        }
    }

    // The order of the branches matters: "joined" and "reply" are judged by their own checks,
    // while everything after the phase test counts only inside the room. State changes here at
    // once but handlers run later, so they are given copies of what the event was about.
    void handle(const Json& frame) {
        const QString type = stringOf(frame.value("type", Json()));
        if (type == u"joined") {
            // A room that lets this side in after connect() gave up must not turn the closed phase
            // back to connected.
            if (phase != Phase::connecting)
                return;
            // The list and the own identity are complete before the wake, so a caller resuming
            // from connect() can read them. Participants already present are not announced through
            // participantConnected; they are found in remoteParticipants().
            remote.clear();
            for (const Json& participant : frame.value("participants", Json::array()))
                remote.append(participantOf(participant));
            ownIdentity = stringOf(frame.value("participant", Json::object()).value("identity", Json()));
            phase = Phase::connected;
            joined.wake();
        } else if (type == u"reply") {
            // A reply without a number reads as 0, which send() never gives out, so it matches
            // nothing.
            const auto found = waiting.find(frame.value("id", qint64(0)));
            if (found == waiting.end())
                return;
            // Kept and taken out of the map before finish(), because the woken request may lead to
            // a new send() that changes the map.
            const auto pending = found->second;
            waiting.erase(found);
            if (frame.contains("error"))
                pending->finish(frame, stringOf(frame["error"]));
            else
                pending->finish(frame, std::nullopt);
        } else if (phase != Phase::connected) {
            return; // events of a room this side is leaving
        } else if (type == u"participantJoined") {
            const MediaParticipant joining = participantOf(frame.value("participant", Json::object()));
            // A participant who joins again under the same identity replaces the earlier entry
            // instead of appearing twice.
            dropRemote(joining.identity);
            remote.append(joining);
            tell([joining](const MediaRoomHandlers& handlers) {
                if (handlers.participantConnected)
                    handlers.participantConnected(joining);
            });
        } else if (type == u"participantLeft") {
            MediaParticipant left = participantOf(frame.value("participant", Json::object()));
            // The tracks known here take the place of those in the frame, so the ends told below
            // match what remoteParticipants() showed. The frame's own list serves only for a
            // participant not known here.
            if (const std::optional<MediaParticipant> kept = findRemote(left.identity))
                left.videoTracks = kept->videoTracks;
            dropRemote(left.identity);
            // Its tracks go with it, as the media server unsubscribes them before the participant leaves.
            const QList<MediaTrackPublication> gone = std::exchange(left.videoTracks, {});
            // Queued calls run in the order they were posted: for a participant with two tracks, a
            // listener gets trackUnsubscribed twice and then participantDisconnected, each time
            // with the track list already emptied.
            for (const MediaTrackPublication& track : gone) {
                frames.remove(track.sid);
                tell([left, track](const MediaRoomHandlers& handlers) {
                    if (handlers.trackUnsubscribed)
                        handlers.trackUnsubscribed(left, track);
                });
            }
            tell([left](const MediaRoomHandlers& handlers) {
                if (handlers.participantDisconnected)
                    handlers.participantDisconnected(left);
            });
        } else if (type == u"trackPublished" || type == u"trackMuted" || type == u"trackUnpublished") {
            onTrack(type, frame);
        } else if (type == u"frame") {
            onRemoteFrame(frame);
        } else if (type == u"attributesChanged") {
            const MediaParticipant changed = participantOf(frame.value("participant", Json::object()));
            const QMap<QString, QString> attributes = attributesOf(frame.value("attributes", Json::object()));
            tell([changed, attributes](const MediaRoomHandlers& handlers) {
                if (handlers.attributesChanged)
                    handlers.attributesChanged(changed, attributes);
            });
        } else if (type == u"data") {
            const QByteArray payload =
                QByteArray::fromBase64(stringOf(frame.value("payload", Json())).toLatin1());
            const QString topic = stringOf(frame.value("topic", Json()));
            // Empty when the sender is not among the known participants; the data is passed on all
            // the same.
            const std::optional<MediaParticipant> from = findRemote(stringOf(frame.value("from", Json())));
            tell([payload, topic, from](const MediaRoomHandlers& handlers) {
                if (handlers.dataReceived)
                    handlers.dataReceived(payload, topic, from);
            });
        } else if (type == u"transcription") {
            MediaTranscription message;
            message.segmentId = stringOf(frame.value("segmentId", Json()));
            // Anything but "agent", an absent speaker included, counts as a person.
            message.speaker = stringOf(frame.value("speaker", Json())) == u"agent"
                                  ? TranscriptSpeaker::agent
                                  : TranscriptSpeaker::person;
            message.participantIdentity = stringOf(frame.value("participant", Json()));
            message.text = stringOf(frame.value("text", Json()));
            message.final = frame.value("final", false);
            tell([message](const MediaRoomHandlers& handlers) {
                if (handlers.transcriptionReceived)
                    handlers.transcriptionReceived(message);
            });
        } else if (type == u"audio") {
            onRemoteAudio(frame);
        } else if (type == u"rpcRequest") {
            onCall(frame);
        }
    }

    void onRemoteAudio(const Json& frame) {
        AudioFrame piece;
        piece.pcm = QByteArray::fromBase64(stringOf(frame.value("pcm", Json())).toLatin1());
        // 16000 stands in when the frame names no rate.
        piece.sampleRate = frame.value("rate", 16000);
        const QString from = stringOf(frame.value("from", Json()));
        // Audio from someone not in the list is still delivered, under a participant that carries
        // nothing but the identity.
        const MediaParticipant speaker = findRemote(from).value_or(MediaParticipant{.identity = from});
        tell([speaker, piece](const MediaRoomHandlers& handlers) {
            if (handlers.audioReceived)
                handlers.audioReceived(speaker, piece);
        });
    }

    // A call of one of this side's methods: the registered handler answers it on a later turn of the event
    // loop; unregistered methods are refused at once.
    void onCall(const Json& frame) {
        // Sent back in the answer just as it came, so the room can match the two; its type does
        // not matter here.
        const Json call = frame.value("call", Json());
        const auto found = methods.constFind(stringOf(frame.value("method", Json())));
        if (found == methods.constEnd()) {
            socket->sendTextMessage(dumpJsonQ(Json{
                {"type", "rpcAnswer"}, {"call", call}, {"error", "Method not supported at destination"}}));
            return;
        }
        // Copied, because the method may be replaced or unregistered before the queued call runs.
        const RpcMethodHandler handler = found.value();
        const QString caller = stringOf(frame.value("caller", Json()));
        const QString payload = stringOf(frame.value("payload", Json()));
        // Turns null when the socket is deleted, and differs from the current socket after a
        // reconnection; the check before answering relies on both.
        const QPointer<QWebSocket> asked = socket.get();
        QMetaObject::invokeMethod(
            this,
            [this, handler, caller, payload, call, asked] {
                auto answering = runRegisteredMethod(handler, caller, payload);
                // The handler may take many turns to finish, so the state of the connection is
                // looked at again only when its outcome is there.
                QCoro::connect(std::move(answering), this, [this, call, asked](const MethodOutcome& outcome) {
                    // Only on the connection the call came by.
                    if (disposed || !asked || asked != socket.get() || phase != Phase::connected)
                        return;
                    Json answer{{"type", "rpcAnswer"}, {"call", call}};
                    if (outcome.error)
                        answer["error"] = toStdString(*outcome.error);
                    else
                        answer["answer"] = toStdString(outcome.answer);
                    asked->sendTextMessage(dumpJsonQ(answer));
                });
            },
            Qt::QueuedConnection);
    }

    // Called by the playout rather than by a waiting caller, so a piece that comes outside the
    // room is dropped without an error. It carries no number, as no reply is awaited.
    void sendAudio(const QByteArray& pcm, int sampleRate) {
        if (phase != Phase::connected || !socket)
            return;
        socket->sendTextMessage(
            dumpJsonQ(Json{{"type", "audio"}, {"pcm", pcm.toBase64().toStdString()}, {"rate", sampleRate}}));
    }

    void onTrack(const QString& type, const Json& frame) {
        const QString identity =
            stringOf(frame.value("participant", Json::object()).value("identity", Json()));
        const MediaTrackPublication track = trackOf(frame.value("track", Json::object()));
        if (track.kind != MediaTrackKind::video)
            return; // audio comes as audioReceived events
        // Points into `remote`, so nothing may add or remove participants until the copy below is
        // made.
        MediaParticipant* participant = nullptr;
        for (MediaParticipant& present : remote) {
            if (present.identity == identity)
                participant = &present;
        }
        if (!participant || track.sid.isEmpty())
            return;
        auto& tracks = participant->videoTracks;
        const auto kept = std::find_if(tracks.begin(), tracks.end(), [&](const MediaTrackPublication& one) {
            return one.sid == track.sid;
        });
        // Names the handler to call, so that the three kinds of frame share one tell() at the end.
        std::function<void(MediaParticipant, MediaTrackPublication)> MediaRoomHandlers::*event = nullptr;
        if (type == u"trackPublished") {
            // A track already known is not announced a second time.
            if (kept != tracks.end())
                return;
            tracks.append(track);
            event = &MediaRoomHandlers::trackSubscribed;
        } else if (type == u"trackMuted") {
            // Only a real change is told: "muted" for a track that is already muted ends here.
            if (kept == tracks.end() || kept->muted == track.muted)
                return;
            kept->muted = track.muted;
            event = track.muted ? &MediaRoomHandlers::trackMuted : &MediaRoomHandlers::trackUnmuted;
        } else {
            if (kept == tracks.end())
                return;
            // `kept` is invalid from here on; the event uses the track as the frame described it.
            tracks.erase(kept);
            frames.remove(track.sid);
            event = &MediaRoomHandlers::trackUnsubscribed;
        }
        // Copied after the change, so the participant in the event lists a newly published track
        // and no longer lists one just unpublished.
        const MediaParticipant now = *participant;
        tell([now, track, event](const MediaRoomHandlers& handlers) {
            if (handlers.*event)
                (handlers.*event)(now, track);
        });
    }

    void onRemoteFrame(const Json& frame) {
        const QString sid = stringOf(frame.value("sid", Json()));
        bool known = false;
        // Pictures count only for tracks still published. One that arrives after its track ended
        // would otherwise put back the entry in `frames` that was just removed.
        for (const MediaParticipant& participant : remote) {
            for (const MediaTrackPublication& track : participant.videoTracks)
                known = known || track.sid == sid;
        }
        if (!known)
            return;
        const QImage picture = QImage::fromData(
            QByteArray::fromBase64(stringOf(frame.value("jpeg", Json())).toLatin1()), "JPEG");
        // A picture that can't be decoded leaves the previous one in place.
        if (picture.isNull())
            return;
        frames.insert(sid, picture);
        // Listeners get only the track's sid and fetch the picture with latestFrame(), which by
        // then may be a newer one.
        tellFrame(sid);
    }

    void onCameraFrame(const QImage& picture) {
        // A source may still deliver while the track is muted or the room is gone; such pictures
        // go nowhere.
        if (!cameraTrack || cameraTrack->muted || phase != Phase::connected || picture.isNull())
            return;
        // The longer side is limited to `frameSide`, itself at least 16, and the proportions stay.
        // With 320, a picture of 640 by 480 becomes 320 by 240, and one of 200 by 100 is left as
        // it is.
        const int side = std::max(options.frameSide, 16);
        const QImage small = picture.width() > side || picture.height() > side
                                 ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 : picture;
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!small.save(&buffer, "JPEG", 70))
            return;
        const QString sid = cameraTrack->sid;
        // Stored after the encoding worked, so this side's own preview changes only for pictures
        // that are also sent.
        frames.insert(sid, small);
        tellFrame(sid);
        socket->sendTextMessage(dumpJsonQ(
            Json{{"type", "frame"}, {"sid", toStdString(sid)}, {"jpeg", jpeg.toBase64().toStdString()}}));
    }

    void tellFrame(const QString& sid) {
        tell([sid](const MediaRoomHandlers& handlers) {
            if (handlers.frameReceived)
                handlers.frameReceived(sid);
        });
    }

    void onLost() {
        // Read before it is overwritten, because what to do next depends on how far the connection
        // had come.
        const Phase was = phase;
        phase = Phase::closed;
        remote.clear();
        dropCamera();
        dropAudio();
        if (was == Phase::connecting) {
            // The reason is the first recorded error, else the socket's own text, else a general
            // sentence, so connect() has something to report.
            if (failure.isEmpty() && socket)
                failure = socket->errorString();
            if (failure.isEmpty())
                failure = QStringLiteral("the media room closed the connection");
            joined.wake();
        } else if (was == Phase::connected) {
            failWaiting(QStringLiteral("the room was disconnected"));
            if (!ownClose) {
                tell([](const MediaRoomHandlers& handlers) {
                    if (handlers.roomDisconnected)
                        handlers.roomDisconnected();
                });
            }
        }
        // Done in every case, also after close(), since disconnect() waits for exactly this.
        closed.wake();
    }

    // Taken out of the member before finishing: a woken request may send again, and its entry then
    // goes into the emptied map instead of the one being walked. A moved-from map has no
    // guaranteed content, hence the clear().
    void failWaiting(const QString& message) {
        auto failing = std::move(waiting);
        waiting.clear();
        for (auto& [id, pending] : failing)
            pending->finish(Json(), message);
    }

    void dropRemote(const QString& identity) {
        remote.removeIf(
            [&](const MediaParticipant& participant) { return participant.identity == identity; });
    }

    // Returns a copy, which stays usable after the participant is dropped from the list.
    std::optional<MediaParticipant> findRemote(const QString& identity) const {
        for (const MediaParticipant& participant : remote) {
            if (participant.identity == identity)
                return participant;
        }
        return std::nullopt;
    }

    // Runs on a later turn of the event loop, for the listeners active then.
    void tell(std::function<void(const MediaRoomHandlers&)> call) {
        // Each listener gets its own queued call, so a handler may connect, leave or add listeners
        // without disturbing this loop or the frame being handled. A listener added after this
        // point does not get the event.
        for (const auto& entry : listeners) {
            QMetaObject::invokeMethod(
                this,
                [this, entry, call] {
                    // Checked when the call runs, since the listener or the link may have ended in
                    // the meantime.
                    if (disposed || !entry->active)
                        return;
                    // An exception must not escape into Qt's event loop; caught here, it also
                    // leaves the other listeners' calls unaffected.
                    try {
                        call(entry->handlers);
                    } catch (const std::exception& error) {
                        qWarning() << "media room event handler failed:" << error.what();
                    }
                },
                Qt::QueuedConnection);
        }
    }

    bool ownClose = false;
    // Requests sent and not yet answered, by number. An entry leaves through its reply, forget()
    // or failWaiting().
    std::map<qint64, std::shared_ptr<Pending>> waiting;
    qint64 lastId = 0;
};

// Shares only the entry, not the link, so it may outlive the room and does not keep the connection
// alive.
class StandinListener final : public MediaRoomListener {
public:
    explicit StandinListener(std::shared_ptr<Listening> entry)
        : _entry(std::move(entry)) {}
    // Letting go of the listener ends its events, so the caller has to keep it for as long as it
    // wants them.
    ~StandinListener() override { _entry->active = false; }

    QCoro::Task<void> dispose() override {
        _entry->active = false;
        co_return;
    }

private:
    std::shared_ptr<Listening> _entry;
};

class SilentMicrophone final : public MicrophoneTrack {
public:
    QCoro::Task<void> stop() override { co_return; }
};

// Ends when connecting is over, whatever the result, so the caller must check `phase`. Taking the
// link by value keeps it alive while the coroutine sleeps; the loop asks again after each wake.
QCoro::Task<void> untilJoined(std::shared_ptr<Link> link) {
    while (link->phase == Link::Phase::connecting)
        co_await link->joined.wait();
}

// Returns at once when there is no socket or it is down already, so no wake can be missed.
QCoro::Task<void> untilClosed(std::shared_ptr<Link> link) {
    while (!link->disposed && link->socketOpen())
        co_await link->closed.wait();
}

QCoro::Task<void> untilDone(std::shared_ptr<Pending> pending) {
    while (!pending->done)
        co_await pending->wake.wait();
}

// The reply to `frame`; MediaError with the room's error, or of `onTimeout`'s kind when none comes in time.
QCoro::Task<Json> request(std::shared_ptr<Link> link, Json frame, std::chrono::milliseconds timeout,
                          MediaFailure onTimeout = MediaFailure::timeout) {
    // Outside the room send() throws, and that error ends the task before any waiting begins.
    const std::shared_ptr<Pending> pending = link->send(std::move(frame));
    std::optional<QString> late;
    try {
        auto done = untilDone(pending);
        co_await withTimeout(std::move(done), timeout, QStringLiteral("The media room"));
    } catch (const TimeoutError& error) {
        late = error.message();
    }
    if (late) {
        // Forgotten first, so a reply that comes too late is ignored rather than matched to a
        // request whose caller already got an error.
        link->forget(pending);
        pending->finish(Json(), *late); // lets the abandoned wait end
        throw MediaError(*late, onTimeout);
    }
    if (pending->error)
        throw MediaError(*pending->error);
    Json reply = pending->reply;
    co_return reply;
}

// The coroutines copy `_link` into a local first and use that copy after every wait, because the
// room object may be destroyed while they sleep. Code added after a co_await must do the same and
// not touch members.
class StandinRoom final : public MediaRoom {
public:
    explicit StandinRoom(StandinMediaOptions options)
        : _link(std::make_shared<Link>(options)) {}
    // Operations under way may still share the link, so it is disposed explicitly; this ends their
    // waits instead of leaving them to a connection nobody holds.
    ~StandinRoom() override { _link->dispose(); }

    QCoro::Task<void> connect(QString url, QString token) override {
        auto link = _link;
        // Throws while connecting or connected, without disturbing the connection that exists.
        link->open(url, token);
        bool late = false;
        try {
            auto joined = untilJoined(link);
            co_await withTimeout(std::move(joined), link->options.connectTimeout,
                                 QStringLiteral("The media room"));
        } catch (const TimeoutError&) {
            late = true;
        }
        if (late) {
            // Closes the attempt, so a "joined" that arrives later is ignored and the next
            // connect() can start afresh.
            link->close();
            throw MediaError(QStringLiteral("the media room did not let this client in within %1 ms")
                                 .arg(link->options.connectTimeout.count()),
                             MediaFailure::connect);
        }
        // The wait also ends on a refusal, a disconnect() or a dispose(); the phase tells these
        // from success.
        if (link->phase != Link::Phase::connected)
            throw MediaError(QStringLiteral("could not join the media room: %1").arg(link->failure),
                             MediaFailure::connect);
    }

    QCoro::Task<void> disconnect() override {
        auto link = _link;
        link->close();
        // The phase is closed already, so isConnected() is false during this wait of at most two
        // seconds. Without a socket it ends at once.
        try {
            auto closed = untilClosed(link);
            co_await withTimeout(std::move(closed), std::chrono::seconds(2));
        } catch (const TimeoutError&) {
            // The room did not confirm; this side has left all the same.
        }
    }

    void dispose() override { _link->dispose(); }

    std::unique_ptr<MediaRoomListener> listen(MediaRoomHandlers handlers) override {
        auto entry = std::make_shared<Listening>();
        entry->handlers = std::move(handlers);
        // A disposed room still hands out a listener, but one that never hears anything.
        if (_link->disposed)
            entry->active = false;
        else
            _link->listeners.push_back(entry);
        return std::make_unique<StandinListener>(entry);
    }

    bool isConnected() const override { return _link->phase == Link::Phase::connected; }
    QList<MediaParticipant> remoteParticipants() const override { return _link->remote; }
    std::optional<LocalParticipantState> localParticipant() const override {
        if (!isConnected())
            return std::nullopt;
        return LocalParticipantState{};
    }

    // The track is not read: the room is only told that the microphone is on, with the same frame
    // that setMicrophoneEnabled(true) sends. Outside the room the error is of the publish kind.
    QCoro::Task<void> publishMicrophone(MicrophoneTrack&) override {
        auto link = _link;
        if (!isConnected())
            throw MediaError(kNotInRoom, MediaFailure::publish);
        auto sent = request(link, Json{{"type", "mic"}, {"on", true}}, link->options.requestTimeout);
        co_await std::move(sent);
    }
    QCoro::Task<void> setMicrophoneEnabled(bool on) override {
        auto link = _link;
        auto sent = request(link, Json{{"type", "mic"}, {"on", on}}, link->options.requestTimeout);
        co_await std::move(sent);
    }
    QCoro::Task<void> setAttributes(QMap<QString, QString> attributes) override {
        auto link = _link;
        Json changes = Json::object();
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            changes[toStdString(it.key())] = toStdString(it.value());
        auto sent = request(link, Json{{"type", "attributes"}, {"attributes", changes}},
                            link->options.requestTimeout);
        co_await std::move(sent);
    }
    QCoro::Task<void> sendData(QByteArray payload, QString topic, bool reliable) override {
        auto link = _link;
        // The payload travels as base64, as arbitrary bytes can't stand in a JSON string.
        auto sent = request(link,
                            Json{{"type", "data"},
                                 {"payload", payload.toBase64().toStdString()},
                                 {"topic", toStdString(topic)},
                                 {"reliable", reliable}},
                            link->options.requestTimeout);
        co_await std::move(sent);
    }
    QCoro::Task<QString> performRpc(QString destination, QString method, QString payload,
                                    std::chrono::milliseconds responseTimeout) override {
        auto link = _link;
        // One limit serves both ends: with 5 seconds the room is told 5000 ms, and the wait here
        // gives up after the same time. An error in the reply comes out as MediaError.
        auto call = request(link,
                            Json{{"type", "rpc"},
                                 {"destination", toStdString(destination)},
                                 {"method", toStdString(method)},
                                 {"payload", toStdString(payload)},
                                 {"timeoutMs", qint64(responseTimeout.count())}},
                            responseTimeout);
        const Json reply = co_await std::move(call);
        QString answer = stringOf(reply.value("answer", Json()));
        co_return answer;
    }

    // One switch at a time: the caller waits for each before the next.
    QCoro::Task<void> setCameraEnabled(bool on, CameraCaptureOptions capture) override {
        auto link = _link;
        if (!isConnected())
            throw MediaError(kNotInRoom, MediaFailure::publish);
        // The first switch-on publishes the track; later ones only mute and unmute it. Switching
        // off before that has nothing to do.
        if (!link->cameraTrack) {
            if (!on)
                co_return;
            std::shared_ptr<CameraFrames> source =
                link->options.camera ? link->options.camera(capture.position) : nullptr;
            // Checked before the room is asked, so no track is published that could never show a
            // picture.
            if (!source || !source->available())
                throw MediaError(QStringLiteral("This device has no camera."), MediaFailure::publish);
            auto sent = request(link,
                                Json{{"type", "publishTrack"},
                                     {"width", capture.size.width()},
                                     {"height", capture.size.height()}},
                                link->options.requestTimeout, MediaFailure::publish);
            const Json reply = co_await std::move(sent);
            // The connection may have ended between the reply and this point. Setting the track
            // then would bring it back after dropCamera() had cleaned up.
            if (link->phase != Link::Phase::connected)
                throw MediaError(kNotInRoom, MediaFailure::publish);
            link->cameraTrack =
                LocalCameraTrack{stringOf(reply.value("sid", Json())), false, capture.position, capture.size};
            // The track is set before capture starts, because onCameraFrame() drops pictures while
            // there is none.
            link->attachCamera(source);
            source->start();
            co_return;
        }
        // Already as wanted: with `on` true and the track not muted, both sides are false and the
        // room is not asked.
        if (link->cameraTrack->muted == !on)
            co_return;
        auto sent = request(
            link, Json{{"type", "muteTrack"}, {"sid", toStdString(link->cameraTrack->sid)}, {"muted", !on}},
            link->options.requestTimeout);
        co_await std::move(sent);
        // The track may have ended with the connection during the wait.
        if (!link->cameraTrack || !link->camera)
            throw MediaError(kNotInRoom);
        // Changed only after the room agreed; if the request fails, the track and the capture stay
        // as they were.
        link->cameraTrack->muted = !on;
        // Capture stops while the track is muted.
        if (on)
            link->camera->start();
        else
            link->camera->stop();
    }

    std::optional<LocalCameraTrack> localCameraTrack() const override { return _link->cameraTrack; }

    // The room is not told: the track keeps its sid and simply carries the other camera's pictures
    // from now on.
    QCoro::Task<CameraPosition> switchCamera() override {
        auto link = _link;
        if (!link->cameraTrack)
            throw MediaError(kNoCameraTrack);
        const CameraPosition other = link->cameraTrack->position == CameraPosition::front
                                         ? CameraPosition::back
                                         : CameraPosition::front;
        std::shared_ptr<CameraFrames> source = link->options.camera ? link->options.camera(other) : nullptr;
        // Checked before the current camera is touched, so a failed switch leaves it running.
        if (!source || !source->available())
            throw MediaError(QStringLiteral("This device has no %1 camera.").arg(positionName(other)));
        link->attachCamera(source);
        // A muted track only gets its new source here; setCameraEnabled(true) starts it later.
        if (!link->cameraTrack->muted)
            source->start();
        link->cameraTrack->position = other;
        co_return other;
    }

    QImage latestFrame(const QString& trackSid) const override { return _link->frames.value(trackSid); }

    QCoro::Task<void> writeAudio(AudioFrame frame) override {
        auto link = _link;
        if (!isConnected())
            throw MediaError(kNotInRoom, MediaFailure::publish);
        // Two bytes make one sample: 4 bytes pass as two samples, 3 are refused. An empty piece
        // passes.
        if (frame.sampleRate <= 0 || frame.pcm.size() % 2 != 0)
            throw MediaError(
                QStringLiteral("audio frames need a positive sample rate and whole 16-bit samples"));
        link->speak(frame);
        auto wake = std::make_shared<Wakeup>();
        // The frame is queued already; the wait only holds the writer back while more than the
        // lead is queued. If the lead were 200 ms and 260 ms were queued, it would go on once 60
        // ms had been taken. Emptying the queue ends the wait too.
        link->playout.addWaiter(wake);
        while (link->playout.queuedMs() > audioLeadMs())
            co_await wake->wait();
        link->playout.removeWaiter(wake);
    }
    // Drops what is queued but leaves the track published, unlike dropAudio(), so the next frame
    // goes out without publishing again.
    void clearAudio() override { _link->playout.clear(); }
    int queuedAudioMs() const override { return _link->playout.queuedMs(); }

    // An empty handler removes the method, and a second one under the same name replaces the
    // first. Methods may be registered before connecting and stay through reconnections.
    void registerRpcMethod(QString method, RpcMethodHandler handler) override {
        if (handler)
            _link->methods.insert(method, std::move(handler));
        else
            _link->methods.remove(method);
    }

    QCoro::Task<void> publishTranscription(MediaTranscription message) override {
        auto link = _link;
        // A message without a participant is attributed to this side, under the identity the room
        // gave it on joining.
        const QString speaking =
            message.participantIdentity.isEmpty() ? link->ownIdentity : message.participantIdentity;
        Json frame{{"type", "transcription"},
                   {"segmentId", toStdString(message.segmentId)},
                   {"speaker", message.speaker == TranscriptSpeaker::agent ? "agent" : "person"},
                   {"participant", toStdString(speaking)},
                   {"text", toStdString(message.text)},
                   {"final", message.final}};
        auto sent = request(link, std::move(frame), link->options.requestTimeout);
        co_await std::move(sent);
    }

private:
    std::shared_ptr<Link> _link;
};

// Holds nothing but the options, so each room it makes has its own link and connection.
class StandinClient final : public MediaClient {
public:
    explicit StandinClient(StandinMediaOptions options)
        : _options(options) {}

    std::unique_ptr<MediaRoom> makeRoom() override { return std::make_unique<StandinRoom>(_options); }
    // The loopback room has no codecs to choose: the options change nothing.
    std::unique_ptr<MediaRoom> makeRoomWith(MediaRoomOptions) override { return makeRoom(); }
    // The options play no part, and the task is finished as soon as it is called.
    QCoro::Task<std::unique_ptr<MicrophoneTrack>> makeMicrophoneTrack(MicrophoneOptions) override {
        co_return std::make_unique<SilentMicrophone>();
    }

private:
    StandinMediaOptions _options;
};

} // namespace

std::shared_ptr<MediaClient> makeStandinMediaClient(StandinMediaOptions options) {
    return std::make_shared<StandinClient>(options);
}

} // namespace platform::testing
