#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brenvik {

// Takes turns at spending the stored refresh token of one stored sign-in within this process, so that the
// running token keeper and an answer sent with the saved sign-in never present the same refresh token
// twice: whoever comes second waits, then finds the renewed tokens in the store. Keepers do not wait for
// each other: each keeper already shares one renewal among its callers.
class RenewalLane {
public:
    enum class Kind { keeper, savedSession };

    // Held while a renewal may spend the stored refresh token; releasing it (or its end) lets the next go.
    class Turn {
    public:
        // One turn taken; defined beside the lane.
        struct Entry;

        Turn() = default;
        Turn(Turn&& other) noexcept;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

        void release();

    private:
        friend class RenewalLane;
        Turn(std::shared_ptr<Entry> entry, QString key);

        std::shared_ptr<Entry> _entry;
        QString _key;
    };

    // Waits for the turns of `key` (StoredSignIn::laneKey) taken before this one, keepers skipping other
    // keepers' turns, then holds the lane.
    static QCoro::Task<Turn> enter(QString key, Kind kind);
};

} // namespace brenvik
