/*
 * Turns the bytes of a WAV file into 16 kHz mono samples. readWav walks the chunks, keeps the
 * format it finds, and at the first data chunk works out the number of whole frames and hands them
 * to toMono16k, which mixes the channels and then resamples. The format has to be known before the
 * data can be measured, so a file with the two the other way round is refused. Failures set the
 * problem text and return nullopt.
 */
#include "tools/standins/whisper/wav_audio.h"

#include <QtEndian>

namespace standin {

namespace {

struct Format {
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

// Neither this nor u32 checks bounds: the caller must know that the bytes from `at` on exist.
quint16 u16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Expects the caller to have checked that all `size` bytes are present; the size tests here only
// decide which fields the chunk is long enough to hold.
std::optional<Format> readFormat(const QByteArray& bytes, qsizetype at, quint32 size, QString& problem) {
    if (size < 16) {
        problem = QStringLiteral("its format chunk is too short");
        return std::nullopt;
    }
    quint16 tag = u16(bytes, at);
    // WAVE_FORMAT_EXTENSIBLE carries the real tag at the start of its sub-format.
    if (tag == 0xFFFE && size >= 26)
        tag = u16(bytes, at + 24);
    Format format{u16(bytes, at + 2), int(u32(bytes, at + 4)), u16(bytes, at + 14)};
    if (tag != 1 || format.bits != 16) {
        problem = QStringLiteral("it is not 16-bit PCM");
        return std::nullopt;
    }
    // A rate above the int range turns negative in the cast and is caught by the lower bound. The
    // channel test also keeps later divisions by the channel count from dividing by zero.
    if (format.channels < 1 || format.channels > 2 || format.rate < 8000 || format.rate > 48000) {
        problem =
            QStringLiteral("%1 channels at %2 Hz are not supported").arg(format.channels).arg(format.rate);
        return std::nullopt;
    }
    return format;
}

std::vector<int16_t> toMono16k(const char* data, qsizetype frames, const Format& format) {
    std::vector<int16_t> mono(static_cast<size_t>(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < format.channels; ++c)
            sum += qFromLittleEndian<qint16>(data + (i * format.channels + c) * 2);
        // The sum is an int, so two full-scale samples do not overflow, and their average fits 16
        // bits again.
        mono[size_t(i)] = int16_t(sum / format.channels);
    }
    if (format.rate == 16000 || mono.empty())
        return mono;
    // Downsampling averages the input samples each output sample spans (a crude low-pass filter that
    // keeps aliasing out of the recogniser's bands); upsampling interpolates linearly.
    const qint64 outFrames = qint64(frames) * 16000 / format.rate;
    // The length is rounded down: 100 frames at 44,100 Hz give 36 samples, and a single frame at
    // 48,000 Hz gives none.
    std::vector<int16_t> resampled(static_cast<size_t>(outFrames));
    const double step = double(format.rate) / 16000.0;
    for (qint64 i = 0; i < outFrames; ++i) {
        const double position = double(i) * step;
        const auto left = qsizetype(position);
        if (step > 1.0) {
            // At 44,100 Hz the step is 2.75625, so output 0 averages inputs 0 and 1, and output 1
            // averages inputs 2 to 4. The cap keeps the last span inside the clip.
            const qsizetype end = std::min<qsizetype>(qsizetype(position + step), frames);
            qint64 sum = 0;
            for (qsizetype k = left; k < end; ++k)
                sum += mono[size_t(k)];
            resampled[size_t(i)] = int16_t(sum / std::max<qsizetype>(end - left, 1));
            continue;
        }
        // At 8,000 Hz the step is 0.5, so output 1 lies halfway between inputs 0 and 1. Past the
        // last input there is no right neighbour, and the last sample is repeated.
        const qsizetype right = std::min<qsizetype>(left + 1, frames - 1);
        const double fraction = position - double(left);
        resampled[size_t(i)] =
            int16_t(mono[size_t(left)] * (1.0 - fraction) + mono[size_t(right)] * fraction);
    }
    return resampled;
}

} // namespace

std::optional<std::vector<int16_t>> readWav(const QByteArray& bytes, QString& problem) {
    if (bytes.isEmpty()) {
        problem = QStringLiteral("the file is empty");
        return std::nullopt;
    }
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        problem = QStringLiteral("it is not a WAV file");
        return std::nullopt;
    }
    std::optional<Format> format;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (qint64(body) + size > bytes.size()) {
                problem = QStringLiteral("its format chunk is cut off");
                return std::nullopt;
            }
            format = readFormat(bytes, body, size, problem);
            if (!format)
                return std::nullopt;
        } else if (id == "data") {
            if (!format) {
                problem = QStringLiteral("its data comes before its format");
                return std::nullopt;
            }
            // A recorder that stopped early leaves a larger size in the header: take what is there.
            const qint64 available = std::min<qint64>(size, bytes.size() - body);
            // A frame cut off at the end is dropped: 7 bytes of stereo hold one whole frame of 4
            // bytes.
            const qint64 frames = available / (2 * format->channels);
            if (frames == 0) {
                problem = QStringLiteral("it holds no samples");
                return std::nullopt;
            }
            // Whole seconds are compared, so 600.9 s still passes and 601 s does not. The test
            // comes before the conversion allocates its buffers.
            if (frames / format->rate > maxAudioSeconds) {
                problem = QStringLiteral("it is %1 s long, more than %2 s")
                              .arg(frames / format->rate)
                              .arg(maxAudioSeconds);
                return std::nullopt;
            }
            return toMono16k(bytes.constData() + body, frames, *format);
        }
        // RIFF chunks are padded to an even length that the size leaves out: a 5-byte body is
        // followed by one extra byte.
        at = body + qsizetype(size) + (size & 1);
    }
    problem = QStringLiteral("it has no audio data");
    return std::nullopt;
}

} // namespace standin
