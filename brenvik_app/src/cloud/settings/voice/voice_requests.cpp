/*
 * Turns the answers of the voice service into what the call voice block can use. One part merges
 * the settings with the catalogue and settles which voice is chosen; the other gathers an audio
 * body chunk by chunk and gives it up as soon as it proves too large or of the wrong kind.
 * Unusable catalogues end in std::runtime_error, refused clips in the ApiException made here.
 */
#include "brenvik_app/src/cloud/settings/voice/voice_requests.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/http/client_stream.h"
#include "platform/json/json_fields.h"

#include <stdexcept>

namespace brenvik {

namespace {

// Enough for a few reads ahead; the rest waits at the sender.
constexpr qint64 kClipReadBuffer = 256 * 1024;

bool isWave(const QByteArray& head) {
    // Bytes 4 to 7 hold the RIFF length, which differs between clips, so only the tags around it
    // are compared.
    return head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

} // namespace

VoiceLoad applyVoiceLoad(Json settings, const Json& catalogue) {
    VoiceLoad load;
    load.settings = std::move(settings);
    const Json& voices = platform::fields::member(catalogue, "voices");
    if (!voices.is_array())
        throw std::runtime_error("the voice catalogue has no list of voices");
    for (const Json& voice : voices) {
        if (!voice.is_object())
            throw std::runtime_error("a voice of the catalogue is not an object");
        load.voices.push_back(voice);
    }
    const QString saved = platform::fields::textForm(platform::fields::member(load.settings, "voice"));
    bool listed = false;
    for (const Json& voice : load.voices) {
        if (platform::fields::textForm(platform::fields::member(voice, "id")) == saved) {
            listed = true;
            break;
        }
    }
    load.chosen = listed ? saved : platform::fields::textForm(platform::fields::member(catalogue, "default"));
    return load;
}

void throwSampleUnavailable(int status) {
    throw ApiException(status, QStringLiteral("sample_unavailable"),
                       QStringLiteral("This voice\u2019s sample isn\u2019t available right now."));
}

QCoro::Task<QByteArray> readVoiceClip(platform::http::ClientStream& stream, qsizetype limit, bool wavOnly) {
    bool announced = false;
    // A missing or unreadable length leaves `announced` false; the running total in the loop then
    // does the limiting alone.
    const qint64 length = stream.header("content-length").toLongLong(&announced);
    if (announced && length > limit)
        throwSampleUnavailable(stream.status());
    stream.setReadBufferSize(kClipReadBuffer);
    QByteArray clip;
    while (true) {
        auto reading = readApiStream(stream.nextChunk());
        const std::optional<QByteArray> chunk = co_await std::move(reading);
        if (!chunk)
            break;
        // Tested before appending, so the clip never outgrows the limit. With a limit of 10 and 6
        // bytes held, a chunk of 4 is taken and one of 5 refused.
        if (clip.size() + chunk->size() > limit) {
            stream.cancel();
            throwSampleUnavailable(stream.status());
        }
        clip.append(*chunk);
        // A clip that does not begin as a wave file is refused at its first bytes.
        if (wavOnly && clip.size() >= 12 && !isWave(clip.left(12))) {
            stream.cancel();
            throwSampleUnavailable(stream.status());
        }
    }
    // Catches bodies that end before 12 bytes, the empty one included, which the loop never
    // judges.
    if (wavOnly && !isWave(clip))
        throwSampleUnavailable(stream.status());
    co_return clip;
}

} // namespace brenvik
