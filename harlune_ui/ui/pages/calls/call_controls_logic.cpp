/*
 * Turns the state of one live call into the ordered list of controls to draw, without touching the
 * call itself. callControlsFor picks the items by mode and then adds those that depend on the
 * test, caller and notice flags; toMap hands each one on as a map. The action names are a contract
 * with CallControlsModel::press, which compares the same strings. The two level functions give the
 * meter's thresholds and heights.
 */
#include "harlune_ui/ui/pages/calls/call_controls_logic.h"

namespace harlune::ui {

namespace {

// The label is a QString because some labels contain characters such as … that Latin-1 lacks; the
// other strings must stay within Latin-1.
ControlItem button(const char* action, const QString& label, const char* kind, const char* icon,
                   bool enabled = true) {
    return ControlItem{QStringLiteral("button"),    label,
                       QString::fromLatin1(action), QString::fromLatin1(kind),
                       QString::fromLatin1(icon),   enabled};
}

ControlItem text(const char* type, const QString& label) {
    return ControlItem{QString::fromLatin1(type), label};
}

// The speaker is tested before the microphone, so a muted owner still reads "The caller is
// speaking" while the caller talks. Any mode other than takenOver gets a listening text, so call
// this only for those two modes.
QString statusFor(const ControlsState& state) {
    if (state.mode == MonitorMode::takenOver) {
        if (state.speaker == QLatin1String("owner"))
            return QStringLiteral("You’re speaking");
        if (state.speaker == QLatin1String("caller"))
            return QStringLiteral("The caller is speaking");
        if (state.muted)
            return QStringLiteral("On the call · microphone off");
        return QStringLiteral("On the call as ") + state.ownerName + QStringLiteral(" · microphone on");
    }
    if (state.speaker == QLatin1String("caller"))
        return QStringLiteral("Listening · the caller is speaking");
    if (state.speaker == QLatin1String("agent"))
        return QStringLiteral("Listening · the AI is speaking");
    return QStringLiteral("Listening on this computer’s speakers");
}

} // namespace

QVariantMap ControlItem::toMap() const {
    return {{QStringLiteral("type"), type},     {QStringLiteral("label"), label},
            {QStringLiteral("action"), action}, {QStringLiteral("kind"), kind},
            {QStringLiteral("icon"), icon},     {QStringLiteral("enabled"), enabled}};
}

QList<ControlItem> callControlsFor(const ControlsState& state) {
    const MonitorMode mode = state.mode;
    // A ringing call offers only these two buttons. Connecting and takenOver are exempt, so once
    // Answer has been pressed the progress shows even if the call still counts as ringing.
    if (state.ringing && mode != MonitorMode::takenOver && mode != MonitorMode::connecting) {
        return {button("answer", QStringLiteral("Answer"), "green", "call"),
                button("releaseCall", QStringLiteral("Let the AI answer"), "normal", "smart_toy")};
    }
    QList<ControlItem> items;
    switch (mode) {
    case MonitorMode::off:
        if (state.asCaller)
            items << text("text", QStringLiteral("Listening through the test caller"));
        else
            items << button("listen", QStringLiteral("Listen"), "normal", "headphones");
        break;
    case MonitorMode::connecting:
        // Despite its label this button is live, and pressing it while connecting sends
        // stopListening.
        items << button("stopListening", QStringLiteral("Connecting…"), "ghost", "headphones");
        break;
    case MonitorMode::listening:
        items << button("stopListening", QStringLiteral("Stop listening"), "ghost", "headphones_off");
        break;
    case MonitorMode::takenOver:
        items << (state.muted ? button("toggleMute", QStringLiteral("Unmute"), "ghost", "mic_off")
                              : button("toggleMute", QStringLiteral("Mute"), "ghost", "mic"));
        break;
    case MonitorMode::handingBack:
        // press() has no branch for "none" and would report an unknown control, so the button is
        // disabled.
        items << button("none", QStringLiteral("Handing back…"), "ghost", "smart_toy", false);
        break;
    }
    if ((mode == MonitorMode::off || mode == MonitorMode::listening) && !state.asCaller)
        items << button("takeOver", QStringLiteral("Take over"), "amber", "record_voice_over");
    if (mode == MonitorMode::takenOver) {
        items << button("handBack", QStringLiteral("Hand back to AI"), "green", "smart_toy");
        items << button("end", QStringLiteral("End call"), "danger", "call_end");
    }
    // While switching, the action stays the same but the button is disabled, so a second press
    // does not start another switch.
    if (state.test && mode != MonitorMode::takenOver && mode != MonitorMode::handingBack) {
        if (state.asCaller) {
            items << button("callerBack",
                            state.switching ? QStringLiteral("Handing back…") : QStringLiteral("Hand back"),
                            "normal", "person_off", !state.switching);
        } else {
            items << button("speakAsCaller",
                            state.switching ? QStringLiteral("Switching…")
                                            : QStringLiteral("Speak as the caller"),
                            "normal", "person", !state.switching);
        }
    }
    // The level item carries no value; the lit bars travel separately through the model.
    if (mode == MonitorMode::listening || mode == MonitorMode::takenOver) {
        items << text("level", QString());
        items << text("status", statusFor(state));
    }
    // A test call in mode off with asCaller set thus gives a text, the "Hand back" button and this
    // text, with neither Listen nor Take over.
    if (state.asCaller && mode != MonitorMode::takenOver)
        items << text("text", QStringLiteral("You’re the caller (your microphone, through the test caller)"));
    if (mode == MonitorMode::takenOver && state.notice)
        items << text("notice", *state.notice);
    return items;
}

// The comparison is strict: a level of exactly 0.14 lights only bar 0, while 0.2 lights bars 0 and
// 1.
bool levelBarLit(double level, int bar) {
    // Hundredths keep the thresholds exactly 0.02, 0.14, 0.26, 0.38 and 0.50.
    return level > double(12 * bar + 2) / 100.0;
}

// Bars 0 to 4 are 6, 8.5, 11, 13.5 and 16 high.
double levelBarHeight(int bar) {
    return 6 + 2.5 * bar;
}

} // namespace harlune::ui
