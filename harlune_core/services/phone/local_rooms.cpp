#include "harlune_core/services/phone/local_rooms.h"

#include <utility>

namespace harlune {

LocalRooms::LocalRooms(Lookup lookup)
    : _lookup(std::move(lookup)) {}

VoiceEngine& LocalRooms::roomOrThrow() const {
    VoiceEngine* voice = _lookup ? _lookup() : nullptr;
    if (!voice)
        throw StateError(QStringLiteral("Calls are joined on the main computer."));
    return *voice;
}

} // namespace harlune
