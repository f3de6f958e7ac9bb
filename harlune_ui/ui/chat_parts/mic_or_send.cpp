/*
 * Turns the chat page's state into the look of one button. micOrSendKind picks stop, send or
 * microphone from canSend and answering alone, and the getters switch on that kind afresh at each
 * call. Recording changes only the microphone's look, so it is read after the switch, where the
 * mic case ends up.
 */
#include "harlune_ui/ui/chat_parts/mic_or_send.h"

namespace harlune::ui {

MicOrSendKind micOrSendKind(bool canSend, bool answering) {
    // Stop needs an empty field: with an answer running and text typed, canSend is true, so this
    // test fails and the button sends.
    if (answering && !canSend)
        return MicOrSendKind::stop;
    if (canSend)
        return MicOrSendKind::send;
    return MicOrSendKind::mic;
}

// Emits on every call, unlike the setters built on set(), which compare first: ChatLabels holds
// std::function members, and those cannot be compared with each other.
void MicOrSend::setLabels(const ChatLabels& labels) {
    _labels = labels;
    Q_EMIT changed();
}

QString MicOrSend::key() const {
    switch (kind()) {
    case MicOrSendKind::stop:
        return QStringLiteral("chat-stop");
    case MicOrSendKind::send:
        return QStringLiteral("chat-send");
    case MicOrSendKind::mic:
        break;
    }
    // The key stays "chat-mic" while recording, even though the icon and the tooltip change.
    return QStringLiteral("chat-mic");
}

QString MicOrSend::icon() const {
    switch (kind()) {
    case MicOrSendKind::stop:
        return QStringLiteral("stop");
    case MicOrSendKind::send:
        return QStringLiteral("arrow_up");
    case MicOrSendKind::mic:
        break;
    }
    return _recording ? QStringLiteral("stop") : QStringLiteral("mic");
}

QColor MicOrSend::background() const {
    switch (kind()) {
    case MicOrSendKind::stop:
        return _accent.accentOnHighlight;
    case MicOrSendKind::send:
        return _accent.accentPrimary;
    case MicOrSendKind::mic:
        break;
    }
    return _recording ? fixed::red : _accent.accentHighlight;
}

QColor MicOrSend::iconColor() const {
    switch (kind()) {
    case MicOrSendKind::stop:
    case MicOrSendKind::send:
        return _accent.accentOnPrimary;
    case MicOrSendKind::mic:
        break;
    }
    return _recording ? QColor(Qt::white) : _accent.accentOnHighlight;
}

QString MicOrSend::tooltip() const {
    switch (kind()) {
    case MicOrSendKind::stop:
        return _labels.stopAnswer;
    case MicOrSendKind::send:
        return _labels.send;
    case MicOrSendKind::mic:
        break;
    }
    return _recording ? _stopAndSendTooltip : _voiceTooltip;
}

} // namespace harlune::ui

#include "moc_chat_labels.cpp"
#include "moc_mic_or_send.cpp"
