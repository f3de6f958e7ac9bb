/*
 * Builds an ordered Json tree from the events of nlohmann's SAX parser, avoiding a search through
 * all earlier keys for each new one. A stack holds the open containers; a key event picks the
 * member that the next value fills, and array values are appended. Any handler that returns false
 * stops the parse, and the partial tree is then dropped.
 */
#include "platform/json/json_reader.h"

#include "platform/json/flat_key_index.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

class OrderedBuilder {
public:
    explicit OrderedBuilder(int maxDepth)
        : _maxDepth(maxDepth) {}

    Json takeRoot() { return std::move(_root); }

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(Json(value)); }
    bool string(Json::string_t& value) { return place(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        Frame& frame = _stack.back();
        auto& members = frame.value->get_ref<Json::object_t&>();
        // Reads keys by position from the member list at the time of the call, so the index needs
        // no copies of them.
        auto keyAt = [&members](std::size_t i) -> std::string_view {
            return (members.begin() + long(i))->first;
        };
        if (frame.index) {
            if (const std::optional<std::size_t> found = frame.index->find(key, keyAt)) {
                // A repeated key reuses its member: {"a":1,"b":2,"a":3} ends as a=3, b=2.
                _target = &(members.begin() + long(*found))->second;
                return true;
            }
        } else {
            for (auto& member : members) {
                if (member.first == key) {
                    _target = &member.second;
                    return true;
                }
            }
        }
        members.emplace_back(std::move(key), Json());
        if (frame.index) {
            // The key was moved into the member above, so it has to be read back from there.
            // Appending in member order keeps index positions equal to member positions.
            frame.index->append(members.back().first);
        } else if (members.size() > kLinearKeys) {
            // The 17th distinct key creates the index, which then takes in all members so far, the
            // new one included. Smaller objects are searched directly and allocate no index.
            frame.index = std::make_unique<FlatKeyIndex>();
            for (const auto& member : members)
                frame.index->append(member.first);
        }
        _target = &members.back().second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    static constexpr std::size_t kLinearKeys = 16;

    // The pointer to an open container stays valid because its parent gains no elements until the
    // container closes.
    struct Frame {
        Json* value = nullptr;
        std::unique_ptr<FlatKeyIndex> index;
    };

    // Stores a value where the parser stands and returns its final address, which open needs for
    // the new frame. In an object this relies on a key event having set _target just before.
    Json* slot(Json&& value) {
        if (_stack.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Json& top = *_stack.back().value;
        if (top.is_array()) {
            top.get_ref<Json::array_t&>().push_back(std::move(value));
            return &top.get_ref<Json::array_t&>().back();
        }
        *_target = std::move(value);
        return _target;
    }

    bool place(Json&& value) {
        slot(std::move(value));
        return true;
    }

    bool open(Json&& container) {
        // With a limit of 2, [[1]] passes, while the third bracket of [[[1]]] finds two frames
        // open and ends the parse.
        if (static_cast<int>(_stack.size()) >= _maxDepth)
            return false;
        Json* placed = slot(std::move(container));
        _stack.push_back(Frame{placed, nullptr});
        return true;
    }

    bool close() {
        _stack.pop_back();
        return true;
    }

    int _maxDepth = 0;
    Json _root;
    // Points into the innermost object's member list, so it holds only until that list grows; each
    // key event sets it anew.
    Json* _target = nullptr;
    std::vector<Frame> _stack;
};

} // namespace

std::optional<Json> readJson(std::string_view utf8, int maxDepth) {
    OrderedBuilder builder(maxDepth);
    const bool ok =
        Json::sax_parse(utf8.begin(), utf8.end(), &builder, nlohmann::detail::input_format_t::json,
                        /*strict=*/true, /*ignore_comments=*/false);
    if (!ok)
        return std::nullopt;
    return builder.takeRoot();
}

} // namespace platform
