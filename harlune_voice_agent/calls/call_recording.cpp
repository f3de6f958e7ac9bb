/*
 * Collects the two sides of a call as separate 16-bit mono tracks and joins them into one stereo
 * file at the end. add() turns the moment of a frame into a byte position, so each track carries
 * its own silences. save() then only interleaves the tracks sample by sample and writes them to
 * disk.
 */
#include "harlune_voice_agent/calls/call_recording.h"

#include "platform/media/pcm_audio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace harlune::voice {

namespace {

// 16 samples of two bytes, so 32 bytes for each millisecond.
constexpr qsizetype kBytesPerMs = CallRecording::kRate / 1000 * 2;

// Lowest byte first, as WAV wants its numbers: 16000 (0x3E80) in four bytes is 80 3E 00 00.
void putLittle(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// A stereo 16-bit WAV file of the two tracks, the shorter one padded with silence.
QByteArray stereoWav(const QByteArray& left, const QByteArray& right) {
    const qsizetype samples = std::max(left.size(), right.size()) / 2;
    QByteArray data(samples * 4, '\0');
    for (qsizetype i = 0; i < samples; ++i) {
        if (2 * i + 1 < left.size()) {
            data[4 * i] = left[2 * i];
            data[4 * i + 1] = left[2 * i + 1];
        }
        if (2 * i + 1 < right.size()) {
            data[4 * i + 2] = right[2 * i];
            data[4 * i + 3] = right[2 * i + 1];
        }
    }
    QByteArray wav("RIFF");
    // The size leaves out the first eight bytes of the file: 36 is the rest of the header,
    // followed by the samples.
    putLittle(wav, quint32(36 + data.size()), 4);
    wav += "WAVEfmt ";
    putLittle(wav, 16, 4);
    putLittle(wav, 1, 2);
    putLittle(wav, 2, 2);
    putLittle(wav, CallRecording::kRate, 4);
    putLittle(wav, CallRecording::kRate * 4, 4);
    putLittle(wav, 4, 2);
    putLittle(wav, 16, 2);
    wav += "data";
    putLittle(wav, quint32(data.size()), 4);
    return wav + data;
}

} // namespace

void CallRecording::add(QByteArray& track, const platform::AudioFrame& frame, Moment at) {
    if (frame.pcm.size() < 2 || frame.sampleRate <= 0)
        return;
    const qint64 offsetMs = std::chrono::duration_cast<std::chrono::milliseconds>(at - _start).count();
    const qsizetype limit = qsizetype(std::chrono::milliseconds(kLongest).count()) * kBytesPerMs;
    // A frame 500 ms into the call belongs at byte 16000. A track of 12000 bytes first gets 4000
    // bytes of silence, while a longer one takes the frame directly at its end, so sound is never
    // overwritten. Moments before the start count as 0.
    const qsizetype position = std::min(limit, std::max<qsizetype>(0, qsizetype(offsetMs) * kBytesPerMs));
    if (track.size() < position)
        track.append(QByteArray(position - track.size(), '\0'));
    const platform::AudioFrame heard = platform::resampled(frame, kRate);
    track.append(heard.pcm.left(std::max<qsizetype>(0, limit - track.size())));
}

std::optional<QString> CallRecording::save(const QString& folder, const QString& room) const {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    if (folder.isEmpty() || (_caller.isEmpty() && _assistant.isEmpty()))
        return std::nullopt;
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QString(room).replace(unsafe, QStringLiteral("_")).left(120) + u'-' +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".wav");
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    // Set before any sound is written, so the recording is never readable by others while it is
    // being filled.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray wav = stereoWav(_caller, _assistant);
    if (file.write(wav) != wav.size() || !file.commit())
        return std::nullopt;
    return path;
}

} // namespace harlune::voice
