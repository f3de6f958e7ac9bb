#include "platform/media/pcm_audio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr quint16 pcmFormat = 1;
constexpr quint16 extensibleFormat = 0xFFFE;
constexpr qsizetype chunkHeaderBytes = 8;
constexpr qsizetype leastFormatBytes = 16;
// The length such programs as espeak-ng write for a data chunk whose end they do not know yet.
constexpr qsizetype streamedDataSize = 0x7FFF0000;

void appendLe16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint16 wavLe16(const char* at) {
    return qFromLittleEndian<quint16>(at);
}

quint32 wavLe32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

struct WavFormat {
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bits = 0;
};

// The "fmt " chunk's body, when it describes 16-bit PCM in one or two channels.
std::optional<WavFormat> pcmFormatOf(const char* body, qsizetype size) {
    if (size < leastFormatBytes)
        return std::nullopt;
    quint16 tag = wavLe16(body);
    // The extensible form names its encoding in the first two bytes of its sub-format.
    if (tag == extensibleFormat && size >= 26)
        tag = wavLe16(body + 24);
    WavFormat format;
    format.channels = wavLe16(body + 2);
    format.sampleRate = wavLe32(body + 4);
    format.bits = wavLe16(body + 14);
    if (tag != pcmFormat || format.bits != 16 || (format.channels != 1 && format.channels != 2) ||
        format.sampleRate == 0 || format.sampleRate > 1'000'000)
        return std::nullopt;
    return format;
}

QByteArray mixedDown(const char* data, qsizetype frames) {
    QByteArray mono(frames * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < frames; ++i) {
        const int left = qFromLittleEndian<qint16>(data + 4 * i);
        const int right = qFromLittleEndian<qint16>(data + 4 * i + 2);
        qToLittleEndian(qint16((left + right) / 2), mono.data() + 2 * i);
    }
    return mono;
}

} // namespace

QByteArray wavOf(const AudioFrame& frame) {
    const quint32 dataBytes = quint32(frame.pcm.size() - frame.pcm.size() % 2);
    const quint32 rate = quint32(std::max(frame.sampleRate, 0));
    QByteArray wav;
    wav.reserve(44 + qsizetype(dataBytes));
    wav.append("RIFF", 4);
    appendLe32(wav, 36 + dataBytes);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    appendLe32(wav, 16);
    appendLe16(wav, pcmFormat);
    appendLe16(wav, 1);
    appendLe32(wav, rate);
    appendLe32(wav, rate * 2);
    appendLe16(wav, 2);
    appendLe16(wav, 16);
    wav.append("data", 4);
    appendLe32(wav, dataBytes);
    wav.append(frame.pcm.constData(), dataBytes);
    return wav;
}

std::optional<AudioFrame> readWav(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const char* data = bytes.constData();
    const qsizetype total = bytes.size();
    std::optional<WavFormat> format;
    const char* samples = nullptr;
    qsizetype sampleBytes = 0;
    qsizetype at = 12;
    while (at + chunkHeaderBytes <= total) {
        const QByteArrayView id(data + at, 4);
        // Sizes are compared with what is left before anything is read: a huge one must not reach past it.
        qsizetype size = qsizetype(wavLe32(data + at + 4));
        const qsizetype body = at + chunkHeaderBytes;
        if (size > total - body) {
            // A program writing to a pipe cannot go back to fill in the length: its sound runs to the end.
            if (id != "data" || size < streamedDataSize)
                return std::nullopt;
            size = total - body;
        }
        if (id == "fmt ") {
            format = pcmFormatOf(data + body, size);
            if (!format)
                return std::nullopt;
        } else if (id == "data") {
            samples = data + body;
            sampleBytes = size;
        }
        at = body + size + (size % 2);
    }
    if (!format || !samples)
        return std::nullopt;
    AudioFrame frame;
    frame.sampleRate = int(format->sampleRate);
    if (format->channels == 2)
        frame.pcm = mixedDown(samples, sampleBytes / 4);
    else
        frame.pcm = QByteArray(samples, sampleBytes - sampleBytes % 2);
    return frame;
}

AudioFrame resampled(const AudioFrame& frame, int rate) {
    if (rate == frame.sampleRate || rate <= 0 || frame.sampleRate <= 0)
        return frame;
    const qsizetype count = frame.pcm.size() / 2;
    AudioFrame out;
    out.sampleRate = rate;
    if (count == 0)
        return out;
    const qsizetype outCount = qsizetype(std::llround(double(count) * rate / frame.sampleRate));
    out.pcm = QByteArray(outCount * 2, Qt::Uninitialized);
    const char* in = frame.pcm.constData();
    const auto sampleAt = [in](qsizetype i) { return double(qFromLittleEndian<qint16>(in + 2 * i)); };
    const double step = double(frame.sampleRate) / rate;
    for (qsizetype i = 0; i < outCount; ++i) {
        const double position = double(i) * step;
        const qsizetype left = std::min(qsizetype(position), count - 1);
        double value = 0;
        if (step > 1.0) {
            // Going down, each new sample is the mean of the ones it stands for: picking between two alone
            // folds the sound above the new rate's limit back into speech and garbles it for the hearing.
            const qsizetype end = std::clamp(qsizetype(double(i + 1) * step), left + 1, count);
            for (qsizetype j = left; j < end; ++j)
                value += sampleAt(j);
            value /= double(end - left);
        } else {
            const qsizetype right = std::min(left + 1, count - 1);
            const double fraction = position - double(left);
            value = sampleAt(left) + (sampleAt(right) - sampleAt(left)) * fraction;
        }
        qToLittleEndian(qint16(std::clamp(std::round(value), -32768.0, 32767.0)), out.pcm.data() + 2 * i);
    }
    return out;
}

} // namespace platform
