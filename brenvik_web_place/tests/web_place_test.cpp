/*
 * Checks the application's place before one is installed, while one is, and after it is taken
 * away.
 */
#include "brenvik_web_place/web_place.h"

#include "brenvik_web_place/tests/memory_place.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Needs the inert place to be current, so a test that installs one must put it back.
TEST(WebPlaceTest, beforeTheStartUpThePlaceKeepsNothing) {
    const std::shared_ptr<WebPlace> place = webPlace();
    place->write(QStringLiteral("scroll.menu"), QStringLiteral("120"));
    place->setPath(QStringLiteral("/orders"));
    EXPECT_FALSE(place->read(QStringLiteral("scroll.menu")));
    EXPECT_EQ(place->path(), QStringLiteral("/"));
}

TEST(WebPlaceTest, theInstalledPlaceServesUntilItIsTakenAway) {
    auto memory = std::make_shared<testing::MemoryPlace>();
    {
        testing::InstalledPlace installed(memory);
        webPlace()->write(QStringLiteral("scroll.menu"), QStringLiteral("120"));
        EXPECT_EQ(memory->values.value(QStringLiteral("scroll.menu")), QStringLiteral("120"));
    }
    // The test's own pointer keeps `memory` alive, so this compares two living places.
    EXPECT_NE(webPlace(), memory);
    EXPECT_FALSE(webPlace()->read(QStringLiteral("scroll.menu")));
}

} // namespace
} // namespace brenvik
