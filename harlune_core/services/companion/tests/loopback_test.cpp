#include "harlune_core/services/companion/loopback.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(Loopback, OnlyThisComputersAddressesCount) {
    struct AddressCase {
        const char* address;
        bool loopback;
    };
    const AddressCase cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.2", true},
        {"127.255.255.254", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:127.1.2.3", true},
        {"10.0.0.1", false},
        {"10.127.0.1", false},
        {"192.168.1.20", false},
        {"128.0.0.1", false},
        {"0.0.0.0", false},
        {"::ffff:10.0.0.1", false},
        {"::ffff:192.168.1.20", false},
        {"::", false},
        {"::2", false},
        {"fe80::1", false},
        {"2001:db8::127:0:0:1", false},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        const QHostAddress address{QString::fromLatin1(c.address)};
        // A literal that fails to parse gives a null address, which would pass for a correct false
        // below.
        ASSERT_FALSE(address.isNull());
        EXPECT_EQ(isLoopbackAddress(address), c.loopback);
    }
    EXPECT_FALSE(isLoopbackAddress(QHostAddress()));
}

} // namespace
} // namespace harlune
