/*
 * Records from the system's default audio input through a QAudioSource and passes its bytes on as
 * chunks. Each start() builds a new source and connects its signals to the handlers; stop() cuts
 * those connections before it stops the source, so the handlers hear nothing of a requested stop.
 * The pointers to the running source and its device are set only after a successful start.
 */
#include "brenvik_remote_ui/voice/qt_microphone.h"

#include "platform/core/user_error.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

namespace brenvik {

namespace {

QAudioFormat microphoneFormat() {
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

QtMicrophone::~QtMicrophone() {
    stop();
}

QCoro::Task<bool> QtMicrophone::mayUse() {
    co_return !QMediaDevices::defaultAudioInput().isNull();
}

void QtMicrophone::start(ChunkHandler onChunk, EndHandler onEnd) {
    // An earlier capture is ended first, or its source would keep running with no pointer left to
    // stop it.
    stop();
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        throw platform::UserError(QStringLiteral("No microphone is connected."));
    const QAudioFormat format = microphoneFormat();
    if (!input.isFormatSupported(format))
        throw platform::UserError(QStringLiteral("The microphone can’t record 16 kHz mono sound."));
    auto* source = new QAudioSource(input, format);
    QIODevice* device = source->start();
    if (!device || source->error() != QAudio::NoError) {
        // No signal is connected yet and no member points here, so the source can be deleted at
        // once.
        delete source;
        throw platform::UserError(QStringLiteral("The microphone couldn’t start."));
    }
    _source = source;
    _device = device;
    QObject::connect(device, &QIODevice::readyRead, source, [device, onChunk] {
        const QByteArray chunk = device->readAll();
        if (!chunk.isEmpty())
            onChunk(chunk);
    });
    QObject::connect(source, &QAudioSource::stateChanged, source, [source, onEnd](QAudio::State state) {
        // Active, idle and suspended are not an end; only the stopped state is reported.
        if (state != QAudio::StoppedState)
            return;
        const QAudio::Error error = source->error();
        onEnd(error == QAudio::NoError
                  ? std::nullopt
                  : std::optional<QString>(QStringLiteral("audio error %1").arg(int(error))));
    });
}

void QtMicrophone::stop() {
    QAudioSource* source = _source.data();
    QIODevice* device = _device.data();
    // Cleared first, so a second stop() finds nothing to do.
    _source.clear();
    _device.clear();
    if (!source)
        return;
    // Nothing runs after stop(), and the source may be inside one of its own signals.
    if (device)
        QObject::disconnect(device, nullptr, source, nullptr);
    QObject::disconnect(source, nullptr, nullptr, nullptr);
    source->stop();
    source->deleteLater();
}

} // namespace brenvik
