/*
 * Builds the texts of the ring card from the engine's current ring, read afresh on each call, so
 * no ring data is stored here. The card's getters go through ring(), which gives a null value when
 * there is no engine or no ring, and they then yield empty texts. The choice travels the other way
 * in answer(): over the link first, then into the engine's passed call, and last the ring is
 * cleared.
 */
#include "harlune/ui/desktop/companion/ring_overlay_model.h"

#include "harlune/ui/desktop/companion/ring_text.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/companion_ring.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace harlune::desk {
namespace {

Q_LOGGING_CATEGORY(lcRing, "harlune.desk.ring")

} // namespace

RingOverlayModel::RingOverlayModel(QObject* parent)
    : DeskViewModel(parent) {}

const Json& RingOverlayModel::ring() const {
    // Static, so a reference to it stays valid after the return; ringShown() tells "no ring" by
    // this null.
    static const Json none;
    const AppEngine* app = engine();
    if (!app)
        return none;
    const std::optional<Json>& current = app->companionRing().currentRing();
    return current ? *current : none;
}

QString RingOverlayModel::ringNote() const {
    const AppEngine* app = engine();
    return app ? app->ringNote().value_or(QString()) : QString();
}

bool RingOverlayModel::passedCallShown() const {
    const AppEngine* app = engine();
    return app && app->passedCall().has_value();
}

bool RingOverlayModel::ringShown() const {
    return !ring().is_null();
}

bool RingOverlayModel::withJoin() const {
    return ringField(ring(), "join").is_object();
}

QString RingOverlayModel::header() const {
    if (!ringShown())
        return {};
    if (withJoin())
        return QStringLiteral("A call for you");
    return QStringLiteral("Incoming call · ") + ringLine(ringField(ring(), "line"), maxLine);
}

QString RingOverlayModel::from() const {
    return ringLine(ringField(ring(), "from"), maxLine);
}

// The note keeps its inner line breaks, while a plain number is squeezed into one line.
QString RingOverlayModel::number() const {
    // With join details it holds the assistant's note to the person.
    if (withJoin())
        return ringText(ringField(ring(), "number"), maxNote).trimmed();
    return ringLine(ringField(ring(), "number"), maxLine);
}

QString RingOverlayModel::hint() const {
    if (!ringShown())
        return {};
    if (withJoin())
        return QStringLiteral("Answer to take over the call");
    // A ring with 20 here reads "Duz answers in 20s if you don’t"; a missing field or a list gives
    // an empty text and so no hint.
    const QString seconds = ringLine(ringField(ring(), "seconds"), 12);
    if (seconds.isEmpty())
        return {};
    return QStringLiteral("Duz answers in %1s if you don’t").arg(seconds);
}

void RingOverlayModel::answer(const QString& action) {
    try {
        AppEngine* app = engine();
        if (!app || !ringShown())
            return;
        if (action != u"me" && action != u"ai" && action != u"decline") {
            qCWarning(lcRing) << "Ignored an unknown choice on the ring card:" << action;
            return;
        }
        // A copy, because callId and join below are references into it and must stay valid
        // whatever the calls do to the engine's ring.
        const Json shown = ring();
        const Json& callId = ringField(shown, "callId");
        if (callId.is_string() && !callId.get_ref<const std::string&>().empty()) {
            if (HostClient* link = app->hostClient())
                link->answer(platform::stringOf(callId), action);
        }
        // Only "me" hands the join details on; "ai" and "decline" leave the engine's passed call
        // untouched.
        const Json& join = ringField(shown, "join");
        if (action == u"me" && join.is_object())
            app->setPassedCall(join);
        app->companionRing().clear();
    } catch (...) {
        const QString message = platform::failureMessage(std::current_exception());
        qCWarning(lcRing) << "The choice on the ring card failed:" << message;
        toast(message);
    }
}

} // namespace harlune::desk

#include "moc_ring_overlay_model.cpp"
