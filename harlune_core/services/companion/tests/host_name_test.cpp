/*
 * A table of system host names pins what hostNameFrom shows: a lower-case ".local" is cut only at
 * the very end, so "shop.local.lan", "shop.LOCAL" and "shoplocal" come back whole.
 */
#include "harlune_core/services/companion/host_name.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(HostName, DropsOnlyATrailingLocal) {
    struct NameCase {
        QString system;
        QString shown;
    };
    const NameCase cases[] = {
        {"Front-Desk.local", "Front-Desk"},   {"front-desk", "front-desk"},
        {"shop.local.lan", "shop.local.lan"}, {"shop.locals", "shop.locals"},
        {"shop.LOCAL", "shop.LOCAL"},         {"shoplocal", "shoplocal"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.system.toStdString());
        EXPECT_EQ(hostNameFrom(c.system), c.shown);
    }
}

} // namespace
} // namespace harlune
