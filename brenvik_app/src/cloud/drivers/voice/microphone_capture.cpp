/*
 * Opens the default audio input and passes each block it delivers to the sink given to open(),
 * until close() drains and releases the device. open() also settles the format, so format()
 * describes the sound only after it has succeeded.
 */
#include "brenvik_app/src/cloud/drivers/voice/microphone_capture.h"

#include "brenvik_app/src/cloud/drivers/voice/voice_note_encoder.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace brenvik {

MicrophoneCapture::MicrophoneCapture() = default;

MicrophoneCapture::~MicrophoneCapture() {
    close();
}

bool MicrophoneCapture::open(std::function<void(QByteArray)> sink) {
    // Opening again first ends the earlier capture, whose sink still receives its last sound.
    close();
    if (QMediaDevices::audioInputs().isEmpty())
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    QAudioFormat wanted;
    wanted.setSampleRate(VoiceNoteEncoder::kSampleRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(wanted)) {
        wanted = device.preferredFormat();
        // PcmFormat can express only float or 16-bit samples, so any other preferred type is asked
        // for as 16-bit. A device preferring 48,000 Hz stereo float is taken as it is.
        if (wanted.sampleFormat() != QAudioFormat::Float)
            wanted.setSampleFormat(QAudioFormat::Int16);
    }
    _format =
        PcmFormat{wanted.sampleRate(), wanted.channelCount(), wanted.sampleFormat() == QAudioFormat::Float};
    _sink = std::move(sink);
    _source = std::make_unique<QAudioSource>(device, wanted);
    _stream = _source->start();
    if (!_stream || _source->error() != QAudio::NoError) {
        // The system said no (or the device went away): the same as a refused microphone.
        _source.reset();
        _sink = nullptr;
        return false;
    }
    QObject::connect(_stream, &QIODevice::readyRead, _stream, [this] {
        if (_stream && _sink)
            _sink(_stream->readAll());
    });
    return true;
}

void MicrophoneCapture::close() {
    if (!_source)
        return;
    // The sink is called from inside close(), and so from the destructor too; whatever it refers
    // to must still exist then.
    if (_stream && _sink) {
        const QByteArray rest = _stream->readAll();
        if (!rest.isEmpty())
            _sink(rest);
    }
    _source->stop();
    _source.reset();
    _stream = nullptr;
    _sink = nullptr;
}

} // namespace brenvik
