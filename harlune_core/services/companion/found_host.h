#pragma once

#include <QString>

namespace harlune {

// A host computer that answered discovery: its name, the IPv4 address the answer came from and its HTTP
// port.
struct FoundHost {
    QString name{};
    QString address{};
    int port = 0;

    bool operator==(const FoundHost&) const = default;
};

} // namespace harlune
