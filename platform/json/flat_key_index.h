#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Finds the members of a wide insertion-ordered object by key in constant time. The keys stay in the
// object; the index holds only positions and hashes in flat arrays (open addressing), so that building it
// costs no allocation per key and lookups touch little memory.
class FlatKeyIndex {
public:
    // keyAt(position) gives the key of the member at that position.
    template <class KeyAt>
    std::optional<std::size_t> find(std::string_view key, const KeyAt& keyAt) const {
        if (_slots.empty())
            return std::nullopt;
        const std::size_t hash = std::hash<std::string_view>()(key);
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t slot = hash & mask; _slots[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t position = _slots[slot] - 1;
            if (_hashes[position] == hash && keyAt(position) == key)
                return position;
        }
        return std::nullopt;
    }

    // Records the member at the next position (0, 1, 2, ...); its key must not be indexed yet.
    void append(std::string_view key) {
        const std::size_t hash = std::hash<std::string_view>()(key);
        _hashes.push_back(hash);
        if (_hashes.size() * 2 > _slots.size())
            rebuild(_slots.empty() ? 64 : _slots.size() * 2);
        else
            place(_hashes.size() - 1);
    }

    std::size_t size() const { return _hashes.size(); }

private:
    void place(std::size_t position) {
        const std::size_t mask = _slots.size() - 1;
        std::size_t slot = _hashes[position] & mask;
        while (_slots[slot] != 0)
            slot = (slot + 1) & mask;
        _slots[slot] = static_cast<std::uint32_t>(position + 1);
    }

    void rebuild(std::size_t capacity) {
        _slots.assign(capacity, 0);
        for (std::size_t position = 0; position < _hashes.size(); ++position)
            place(position);
    }

    std::vector<std::uint32_t> _slots;
    std::vector<std::size_t> _hashes;
};

} // namespace platform
