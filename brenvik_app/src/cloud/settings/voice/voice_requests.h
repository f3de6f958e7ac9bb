#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace platform::http {
class ClientStream;
}

namespace brenvik {

// The largest sample or preview the block takes in: a clip of a few seconds is far smaller, and a larger
// answer is refused while it streams, never held whole.
inline constexpr qsizetype kVoiceClipByteLimit = 10 * 1024 * 1024;

// What the block keeps of its two loads.
struct VoiceLoad {
    Json settings = Json::object();
    std::vector<Json> voices{};
    QString chosen{};
};

// The settings answer and the catalogue answer taken together: the voices (each element of "voices" must
// be an object, else std::runtime_error) and the chosen voice id: the settings' "voice" when the catalogue
// lists it, otherwise the catalogue's "default" (as text; empty when absent).
VoiceLoad applyVoiceLoad(Json settings, const Json& catalogue);

// The whole body of an audio answer. Refused with ApiException (the answer's status, "sample_unavailable",
// the unavailable sample's sentence) when it announces or grows past `limit`, or, with `wavOnly`, when it
// is not a RIFF/WAVE file; the stream is then left unread.
QCoro::Task<QByteArray> readVoiceClip(platform::http::ClientStream& stream, qsizetype limit, bool wavOnly);

// The unavailable sample's ApiException with that status.
[[noreturn]] void throwSampleUnavailable(int status);

} // namespace brenvik
