#pragma once

#include <QString>

namespace harlune {

// The label of the model use a piece of engine work belongs to ("call", "builder", "table_chat") and,
// for a phone call, its media room. The engine passes it down explicitly to the requests it starts.
struct UsageTag {
    QString label;
    QString room;
};

} // namespace harlune
