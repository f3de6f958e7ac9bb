/*
 * Numbers recordings and ends each at most once, on its detector's answer, a stream error or the
 * stream's end. begin() makes the earlier number stale, without emitting finished for it.
 */
#include "brenvik_app/src/market/ui_shared/talk_voice.h"

namespace brenvik {

int DeviceTalkVoice::begin(Endpointer endpointer) {
    _endpointer = std::move(endpointer);
    _open = true;
    return ++_current;
}

void DeviceTalkVoice::chunk(int recording, const QByteArray& pcm16) {
    if (recording != _current || !_open || !_endpointer)
        return;
    if (_endpointer(pcm16))
        finish(recording);
}

void DeviceTalkVoice::streamFailed(int recording) {
    finish(recording);
}

void DeviceTalkVoice::streamEnded(int recording) {
    finish(recording);
}

void DeviceTalkVoice::finish(int recording) {
    if (recording != _current || !_open)
        return;
    // Closed and cleared before the signal, so a slot may call begin() at once without its new
    // recording being wiped here.
    _open = false;
    _endpointer = {};
    emit finished(recording, true);
}

TalkVoiceFactory& makeTalkVoice() {
    static TalkVoiceFactory factory = [] { return std::make_unique<DeviceTalkVoice>(); };
    return factory;
}

} // namespace brenvik

#include "moc_talk_voice.cpp"
