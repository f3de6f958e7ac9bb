/*
 * Joins a media room in steps that may outlive the view, and takes everything down again through
 * one exit. attached copies the engine's join details and starts join, which fills _room,
 * _listener and _microphone as it goes. The room's handlers, hangUp and the destructor all lead to
 * end, which empties those three members and hands what they held to leave. An emptied _room is
 * also the signal to a join still waiting: after an await it compares _room with the room it made
 * and stops when they differ.
 */
#include "harlune/ui/desktop/companion/passed_call_model.h"

#include "harlune/ui/desktop/companion/ring_text.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/async/start_guarded.h"
#include "platform/media/media_room.h"

#include <QLoggingCategory>
#include <QPointer>

#include <utility>

namespace harlune::desk {
namespace {

Q_LOGGING_CATEGORY(lcPassedCall, "harlune.desk.passed_call")

// Join details are short, but a media token is a few hundred characters.
constexpr qsizetype maxJoinField = 16 * 1024;

// The caller's side of the call: the phone leg or the person the call was passed from.
bool isOtherSide(const QString& identity) {
    // The match is case-sensitive: "callee", "sip" and "sip_12" count, "SIP_12" and "my-callee" do
    // not. Other participants may leave without ending the call.
    return identity == u"callee" || identity.startsWith(u"sip");
}

// Call it from inside a catch block: the text comes from std::current_exception, which is null
// anywhere else.
void logFailure(const char* what) {
    qCWarning(lcPassedCall) << what << platform::failureMessage(std::current_exception());
}

// Takes all three by value, so the coroutine keeps them alive to its end even when the model is
// already gone. A null one is skipped, and the awaited steps have a try of their own so that a
// failed one does not keep the microphone on.
QCoro::Task<void> leave(std::shared_ptr<platform::MediaRoom> room,
                        std::unique_ptr<platform::MediaRoomListener> listener,
                        std::shared_ptr<platform::MicrophoneTrack> microphone) {
    if (listener) {
        try {
            auto disposing = listener->dispose();
            co_await std::move(disposing);
        } catch (...) {
            logFailure("Could not stop listening to the call's room:");
        }
    }
    if (room) {
        try {
            auto leaving = room->disconnect();
            co_await std::move(leaving);
        } catch (...) {
            logFailure("Could not leave the call's room:");
        }
        room->dispose();
    }
    if (microphone) {
        try {
            auto stopping = microphone->stop();
            co_await std::move(stopping);
        } catch (...) {
            logFailure("Could not stop the microphone:");
        }
    }
}

// The room is a parameter by value: end may drop the model's reference while the switch is still
// under way.
QCoro::Task<void> switchMicrophone(std::shared_ptr<platform::MediaRoom> room, bool on) {
    auto switching = room->setMicrophoneEnabled(on);
    co_await std::move(switching);
}

} // namespace

PassedCallModel::PassedCallModel(QObject* parent)
    : DeskViewModel(parent) {}

PassedCallModel::~PassedCallModel() {
    end(false);
}

QString PassedCallModel::passedBy() const {
    return QStringLiteral("Passed by ") + ringLine(ringField(_details, "from"), maxName);
}

QString PassedCallModel::brief() const {
    // Trimmed so that a note of blanks alone becomes empty, which the page takes as no note.
    return ringText(ringField(_details, "brief"), maxBrief).trimmed();
}

void PassedCallModel::attached() {
    try {
        const std::optional<Json>& details = engine()->passedCall();
        // Details that are missing or no object leave _details as the empty object; join still
        // runs and reports its failure through the status.
        if (details && details->is_object())
            _details = *details;
        emit changed();
        run(join(_details));
    } catch (...) {
        logFailure("The passed call could not start:");
    }
}

QCoro::Task<void> PassedCallModel::join(Json details) {
    QPointer<PassedCallModel> self(this);
    std::shared_ptr<platform::MediaRoom> room;
    // Later steps go on only while this view still holds the room it joined.
    const auto stillHere = [&] { return self && self->_room == room; };
    try {
        platform::MediaClient& media = engine()->mediaClient();
        room = std::shared_ptr<platform::MediaRoom>(media.makeRoom());
        // Held before the first await, so that end can leave a room that is still connecting.
        _room = room;
        platform::MediaRoomHandlers handlers;
        handlers.participantDisconnected = [self](platform::MediaParticipant left) {
            if (self && isOtherSide(left.identity))
                self->end(true);
        };
        handlers.roomDisconnected = [self] {
            if (self)
                self->end(true);
        };
        _listener = room->listen(std::move(handlers));

        const QString url = ringText(ringField(details, "url"), maxJoinField);
        const QString token = ringText(ringField(details, "token"), maxJoinField);
        auto connecting = room->connect(url, token);
        co_await std::move(connecting);
        if (!stillHere())
            co_return;

        auto making = media.makeMicrophoneTrack(platform::MicrophoneOptions{});
        std::shared_ptr<platform::MicrophoneTrack> microphone = co_await std::move(making);
        // The call ended while the track was being made, so end found no microphone to stop; this
        // track has to be stopped here.
        if (!stillHere()) {
            auto stopping = microphone->stop();
            co_await std::move(stopping);
            co_return;
        }
        // Stored before publishing, so that an end during the publish stops the microphone too.
        self->_microphone = microphone;
        auto publishing = room->publishMicrophone(*microphone);
        co_await std::move(publishing);
        if (!stillHere())
            co_return;
        // The published track is on; a mute pressed while joining still holds.
        if (self->_muted) {
            auto muting = room->setMicrophoneEnabled(false);
            co_await std::move(muting);
            if (!stillHere())
                co_return;
        }
        self->_status = QStringLiteral("On the call");
        emit self->changed();
    } catch (...) {
        const QString error = platform::failureMessage(std::current_exception());
        qCWarning(lcPassedCall) << "Could not join the passed call:" << error;
        if (self) {
            // _room stays set after a failure; hanging up or closing the view still takes it down
            // through end.
            self->_status = QStringLiteral("Couldn’t join the call: ") + error;
            emit self->changed();
        }
    }
}

void PassedCallModel::end(bool viewShown) {
    // The members are emptied before any leaving starts, so a second call, say a room event after
    // hangUp, finds nothing left to leave.
    std::shared_ptr<platform::MediaRoom> room = std::exchange(_room, nullptr);
    std::unique_ptr<platform::MediaRoomListener> listener = std::move(_listener);
    std::shared_ptr<platform::MicrophoneTrack> microphone = std::move(_microphone);
    if (room || listener || microphone)
        platform::startGuarded(nullptr, leave(std::move(room), std::move(listener), std::move(microphone)));
    // The exchange runs first, so the destructor's end(false) marks the call as ended as well. The
    // engine's passed call is cleared on the first end alone, and not when the view is going away.
    if (std::exchange(_ended, true) || !viewShown)
        return;
    if (AppEngine* app = engine(); app && app->passedCall())
        app->clearPassedCall();
}

void PassedCallModel::toggleMute() {
    try {
        // The flag changes even without a local participant; join reads it after publishing and
        // then mutes the track.
        _muted = !_muted;
        emit changed();
        if (_room && _room->localParticipant())
            run(switchMicrophone(_room, !_muted));
    } catch (...) {
        logFailure("Could not switch the microphone:");
    }
}

void PassedCallModel::hangUp() {
    try {
        end(true);
    } catch (...) {
        logFailure("Could not hang up:");
    }
}

} // namespace harlune::desk

#include "moc_passed_call_model.cpp"
