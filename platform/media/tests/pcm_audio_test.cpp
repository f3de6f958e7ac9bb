/*
 * Checks wavOf(), readWav() and resampled() against small sounds whose bytes and samples can be
 * worked out by hand. The helpers build WAV files chunk by chunk, from samples through format body
 * and chunk to the RIFF wrapper, so a case can reorder chunks, cut them or declare a false length.
 * samplesOf() turns the results back into numbers for comparison. One test reads speech from a
 * real program, espeak-ng, which must be installed for it to pass.
 */
#include "platform/media/pcm_audio.h"

#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Writes each sample as two bytes, low byte first, whatever the byte order of the computer.
QByteArray pcmOf(const std::vector<qint16>& samples) {
    QByteArray pcm(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    for (std::size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], pcm.data() + 2 * i);
    return pcm;
}

std::vector<qint16> samplesOf(const QByteArray& pcm) {
    std::vector<qint16> samples;
    // Stops before a lone last byte, so 7 bytes give three samples.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        samples.push_back(qFromLittleEndian<qint16>(pcm.constData() + i));
    return samples;
}

QByteArray le16(quint16 value) {
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Builds one chunk: a four-character id, the length, then the body. `declared` puts a false length
// into the header while the body stays as it is. A body of odd size gets a padding byte that the
// length does not count: "abc" declares 3 and takes up 4. `id` must hold at least four characters,
// as four are read.
QByteArray wavChunk(const char* id, const QByteArray& body, std::optional<quint32> declared = std::nullopt) {
    QByteArray out = QByteArray(id, 4) + le32(declared.value_or(quint32(body.size()))) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

// The 16-byte format body, with two values derived: 16000 Hz, one channel and 16 bits give 32000
// bytes per second and 2 bytes per sample frame.
QByteArray formatBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits) {
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
           le16(quint16(channels * bits / 8)) + le16(bits);
}

QByteArray riffOf(const QByteArray& chunks) {
    // The RIFF length counts the four bytes of "WAVE" and the chunks, but not the eight bytes
    // before them.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(PcmAudioTest, AWavOfAFrameReadsBackAsTheSameFrameWithAStandardHeader) {
    AudioFrame frame;
    frame.pcm = pcmOf({0, 1000, -1000, 32767, -32768});
    frame.sampleRate = 22050;
    const QByteArray wav = wavOf(frame);
    // 44 is 12 bytes of RIFF header, 24 of the format chunk and 8 of the data chunk's header.
    ASSERT_EQ(wav.size(), 44 + frame.pcm.size());
    EXPECT_EQ(wav.left(4), "RIFF");
    // The file less its first 8 bytes: 36 + 10 = 46 for these five samples.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(36 + frame.pcm.size()));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1);      // PCM
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);      // mono
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 22050u); // rate
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 28), 44100u); // bytes per second
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);     // bits
    EXPECT_EQ(wav.mid(36, 4), "data");
    const std::optional<AudioFrame> back = readWav(wav);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, frame);
}

TEST(PcmAudioTest, WavsWithChunksInAnyOrderPaddingAndStereoAreRead) {
    const QByteArray mono = pcmOf({100, -200, 300});
    // Left and right alternate, and each pair is averaged: (100 + 300) / 2 = 200 and (-200 - 400)
    // / 2 = -300. The last pair sums to 65534, which does not fit 16 bits, so the sum must be
    // formed in a wider type to give 32767.
    const QByteArray stereo = pcmOf({100, 300, -200, -400, 32767, 32767});
    struct Case {
        const char* name;
        QByteArray wav;
        std::vector<qint16> samples;
        int rate;
    };
    // In the extensible case the format tag 0xFFFE only points further on: the extension is 22
    // bytes long, and its last 16 begin with the real tag, 1 for PCM. The odd data case holds 7
    // bytes, of which the last makes no whole sample.
    const std::vector<Case> cases = {
        {"plain mono",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)) + wavChunk("data", mono)),
         {100, -200, 300},
         16000},
        {"data before fmt",
         riffOf(wavChunk("data", mono) + wavChunk("fmt ", formatBody(1, 1, 8000, 16))),
         {100, -200, 300},
         8000},
        {"odd chunk padded before data",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)) + wavChunk("LIST", "abc") +
                wavChunk("data", mono)),
         {100, -200, 300},
         16000},
        {"longer fmt chunk",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16) + le16(0)) + wavChunk("data", mono)),
         {100, -200, 300},
         16000},
        {"extensible PCM",
         riffOf(wavChunk("fmt ", formatBody(0xFFFE, 1, 16000, 16) + le16(22) + le16(16) + le32(4) + le16(1) +
                                     QByteArray(14, 'x')) +
                wavChunk("data", mono)),
         {100, -200, 300},
         16000},
        // Written to a pipe: the length is a placeholder and the sound runs to the end of the file.
        {"streamed",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 22050, 16)) + wavChunk("data", mono, 0x7FFFF000u)),
         {100, -200, 300},
         22050},
        {"streamed, unknown length",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)) + wavChunk("data", mono, 0xFFFFFFFFu)),
         {100, -200, 300},
         16000},
        {"stereo mixed down",
         riffOf(wavChunk("fmt ", formatBody(1, 2, 44100, 16)) + wavChunk("data", stereo)),
         {200, -300, 32767},
         44100},
        {"odd data byte dropped",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)) + wavChunk("data", mono + 'z')),
         {100, -200, 300},
         16000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AudioFrame> frame = readWav(c.wav);
        ASSERT_TRUE(frame);
        EXPECT_EQ(samplesOf(frame->pcm), c.samples);
        EXPECT_EQ(frame->sampleRate, c.rate);
    }
}

TEST(PcmAudioTest, SpeechWrittenToAPipeIsRead) {
    using namespace std::chrono_literals;
    ProcessCommand espeak;
    espeak.program = QStringLiteral("espeak-ng");
    espeak.arguments = {"-v", "en-us", "--stdout", "hello there"};
    // The program's own limit of 30 s lies below the 40 s for the task, so a hanging program is
    // ended by the former first.
    const CapturedRun run = testing::runTask(runAndCapture(espeak, 30s, 16 * 1024 * 1024), 40s);
    ASSERT_TRUE(run.exit.succeeded()) << run.standardError.constData();
    const std::optional<AudioFrame> frame = readWav(run.standardOutput);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->sampleRate, 22050);
    // Everything after a 44-byte header must come back as sound, though the program could not know
    // the length when it began writing.
    EXPECT_EQ(frame->pcm.size(), run.standardOutput.size() - 44);
    // Not silence: some sample stands well above the quiet.
    const std::vector<qint16> samples = samplesOf(frame->pcm);
    EXPECT_TRUE(
        std::any_of(samples.begin(), samples.end(), [](qint16 sample) { return std::abs(sample) > 1000; }));
}

TEST(PcmAudioTest, AnythingButSixteenBitPcmOrAWholeFileIsRefused) {
    const QByteArray mono = pcmOf({100, -200, 300});
    // The cuts below count on its layout: RIFF header to 12, format chunk to 36, data header to
    // 44, samples to 50. Cutting at 40 thus splits the data header, and dropping 2 bytes loses the
    // last sample.
    const QByteArray good = riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)) + wavChunk("data", mono));
    struct Case {
        const char* name;
        QByteArray wav;
    };
    // A declared data length of 0x10000 is an ordinary but false one and is refused, unlike the
    // placeholders of streamed files above. The huge lengths test the arithmetic: a format body
    // starting at offset 20 with length 0xFFFFFFF0 would end at 4 if added in 32 bits, and so seem
    // to fit.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not RIFF", "RIFX" + good.mid(4)},
        {"not WAVE", good.left(8) + "AVI " + good.mid(12)},
        {"cut in the data", good.left(good.size() - 2)},
        {"cut in a chunk header", good.left(40)},
        {"header only", good.left(12)},
        {"no data chunk", riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)))},
        {"no fmt chunk", riffOf(wavChunk("data", mono))},
        {"float", riffOf(wavChunk("fmt ", formatBody(3, 1, 16000, 32)) + wavChunk("data", mono))},
        {"8-bit", riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 8)) + wavChunk("data", mono))},
        {"24-bit", riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 24)) + wavChunk("data", mono))},
        {"three channels", riffOf(wavChunk("fmt ", formatBody(1, 3, 16000, 16)) + wavChunk("data", mono))},
        {"rate zero", riffOf(wavChunk("fmt ", formatBody(1, 1, 0, 16)) + wavChunk("data", mono))},
        {"short fmt",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16).left(10)) + wavChunk("data", mono))},
        {"data longer than the file",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)) + wavChunk("data", mono, 0x10000u))},
        {"huge fmt size",
         riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16), 0xFFFFFFF0u) + wavChunk("data", mono))},
        {"huge data size before the fmt",
         riffOf(wavChunk("data", mono, 0xFFFFFFF0u) + wavChunk("fmt ", formatBody(1, 1, 16000, 16)))},
        {"huge size of another chunk", riffOf(wavChunk("fmt ", formatBody(1, 1, 16000, 16)) +
                                              wavChunk("LIST", "ab", 0x7FFFFFFFu) + wavChunk("data", mono))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refusal is an empty result, not an exception.
        EXPECT_FALSE(readWav(c.wav));
    }
}

TEST(PcmAudioTest, ResamplingInterpolatesBetweenSamplesAndKeepsTheLength) {
    AudioFrame frame;
    frame.pcm = pcmOf({0, 1000, 2000, 3000});
    frame.sampleRate = 8000;
    const AudioFrame up = resampled(frame, 16000);
    EXPECT_EQ(up.sampleRate, 16000);
    // Output sample i lies at i / 2 in the input, so sample 1 is halfway between 0 and 1000. The
    // last one, at 3.5, has no right neighbour and repeats 3000.
    EXPECT_EQ(samplesOf(up.pcm), (std::vector<qint16>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));

    // Going down, each sample is the mean of those it stands for.
    const AudioFrame down = resampled(up, 8000);
    EXPECT_EQ(down.sampleRate, 8000);
    // (0 + 500) / 2 = 250 and (1000 + 1500) / 2 = 1250: going up and down again does not restore
    // the first samples.
    EXPECT_EQ(samplesOf(down.pcm), (std::vector<qint16>{250, 1250, 2250, 3000}));
    AudioFrame high;
    high.sampleRate = 48000;
    high.pcm = pcmOf({300, 600, 900, -300, -600, -900});
    // Three samples become one: (300 + 600 + 900) / 3 = 600.
    EXPECT_EQ(samplesOf(resampled(high, 16000).pcm), (std::vector<qint16>{600, -600}));

    AudioFrame voice;
    voice.sampleRate = 22050;
    // One second at a rate that is no whole multiple of the target. A constant sound must stay
    // constant, so a wrong last sample would show a read past the end.
    voice.pcm = pcmOf(std::vector<qint16>(22050, 7));
    const AudioFrame heard = resampled(voice, 16000);
    EXPECT_EQ(heard.pcm.size(), 2 * 16000);
    EXPECT_EQ(heard.durationMs(), 1000);
    EXPECT_EQ(samplesOf(heard.pcm).back(), 7);

    // At an unchanged rate the frame comes back equal, with no smoothing.
    EXPECT_EQ(resampled(frame, 8000), frame);
    AudioFrame empty;
    empty.sampleRate = 22050;
    EXPECT_TRUE(resampled(empty, 16000).pcm.isEmpty());
    // Even without samples the result carries the new rate.
    EXPECT_EQ(resampled(empty, 16000).sampleRate, 16000);
}

} // namespace
} // namespace platform
