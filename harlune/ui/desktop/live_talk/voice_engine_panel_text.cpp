/*
 * Builds the panel's wording from plain values: how a part looks, which items are missing, whether
 * the install is offered and what the log box holds. The functions keep no state, so the panel
 * model can call them again on every rebuild.
 */
#include "harlune/ui/desktop/live_talk/voice_engine_panel_text.h"

#include "harlune_ui/ui/shared/shown_text.h"

#include <algorithm>

namespace harlune::desk {

namespace {

constexpr qsizetype kLongestLogLine = 400;

QString partLabel(EnginePart part) {
    // There is no default branch, so a compiler can warn when a new part lacks a label; a value
    // outside the list falls through to its plain name.
    switch (part) {
    case EnginePart::redis:
        return QStringLiteral("Phone link (Redis)");
    case EnginePart::livekit:
        return QStringLiteral("Live audio (LiveKit)");
    case EnginePart::sip:
        return QStringLiteral("Phone calls (SIP)");
    case EnginePart::bridge:
        return QStringLiteral("Incoming calls (Twilio sign-in)");
    case EnginePart::gateway:
        return QStringLiteral("Your own number (provider sign-in)");
    case EnginePart::whisper:
        return QStringLiteral("Hearing (Whisper)");
    case EnginePart::accurate:
        return QStringLiteral("Hearing, more languages");
    case EnginePart::agent:
        return QStringLiteral("Voice agent");
    }
    return partName(part);
}

} // namespace

PartLook partLook(EnginePart part, PartState state) {
    PartLook look;
    look.label = partLabel(part);
    // A state not listed here would leave lamp and word empty, so a new state needs its own case.
    switch (state) {
    case PartState::missing:
        look.lamp = QStringLiteral("off");
        look.word = QStringLiteral("not installed");
        break;
    case PartState::stopped:
        look.lamp = QStringLiteral("off");
        look.word = QStringLiteral("off");
        break;
    case PartState::starting:
        look.lamp = QStringLiteral("ring");
        look.word = QString::fromUtf16(u"starting\u2026");
        break;
    case PartState::running:
        look.lamp = QStringLiteral("on");
        look.word = QStringLiteral("running");
        break;
    case PartState::failed:
        look.lamp = QStringLiteral("err");
        look.word = QStringLiteral("failed");
        break;
    }
    return look;
}

QString stillNeededLine(const std::optional<QStringList>& missing) {
    if (!missing || missing->isEmpty())
        return {};
    return QStringLiteral("Still needed: ") + missing->join(QString::fromUtf16(u" \u00b7 "));
}

bool needsVoiceInstall(const std::optional<QStringList>& missing) {
    if (!missing)
        return false;
    for (const QString& item : *missing) {
        // Case matters and only the beginning counts: "the voice engine (Install below)" matches,
        // "not the voice engine" does not. Rewording the item at its source would hide the install
        // button.
        if (item.startsWith(QStringLiteral("the voice engine")))
            return true;
    }
    return false;
}

QString logBoxText(const QStringList& log, int count) {
    QStringList shown;
    // With 41 lines and a count of 40 this starts at index 1; with 3 lines the difference is -37
    // and is raised to 0.
    for (qsizetype i = std::max<qsizetype>(0, log.size() - count); i < log.size(); ++i) {
        // Each line is cut before joining, so one huge line cannot push the others out.
        shown.append(harlune::ui::shownText(log.at(i), kLongestLogLine));
    }
    return shown.join(u'\n');
}

} // namespace harlune::desk
