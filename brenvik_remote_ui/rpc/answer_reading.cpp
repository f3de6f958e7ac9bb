/*
 * Checks that parts of an engine answer have the expected JSON type before their value is used.
 * The readers convert nothing: on a mismatch they call unreadable(), which throws, so the text "5"
 * is refused as an integer.
 */
#include "brenvik_remote_ui/rpc/answer_reading.h"

#include "brenvik_remote_ui/rpc/rpc_failure.h"

namespace brenvik::answers {

void unreadable() {
    throw RpcFailure::answer(QStringLiteral("The engine’s answer couldn’t be read."));
}

// Returns the argument itself, so the result lives only as long as `value`.
const Json& object(const Json& value) {
    if (!value.is_object())
        unreadable();
    return value;
}

const Json& array(const Json& value) {
    if (!value.is_array())
        unreadable();
    return value;
}

qint64 integer(const Json& value) {
    if (!value.is_number_integer())
        unreadable();
    return value.get<qint64>();
}

QString text(const Json& value) {
    if (!value.is_string())
        unreadable();
    return platform::stringOf(value);
}

// Only null counts as absent; another non-string still fails.
std::optional<QString> textOrNull(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    return text(value);
}

bool boolean(const Json& value) {
    if (!value.is_boolean())
        unreadable();
    return value.get<bool>();
}

// One element of another type fails the whole list.
QList<Json> objects(const Json& value) {
    QList<Json> out;
    for (const Json& item : array(value))
        out.append(object(item));
    return out;
}

} // namespace brenvik::answers
