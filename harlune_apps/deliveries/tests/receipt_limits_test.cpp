/*
 * Drives ReceiptLimits with a hand-moved clock and checks its two limits in a sliding hour: 30
 * checks for one person and 120 for one site, counted apart for each kind. The refusal helper
 * turns a thrown DeliveryError into its message, so a pass and both refusals compare as plain
 * strings. The fixture hands its clock to the limits, so a test can step to the exact edge of the
 * hour. The last test watches how many keys are held and when old ones are dropped.
 */
#include "harlune_apps/deliveries/receipt_limits.h"

#include "harlune_apps/deliveries/delivery_error.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::testing::receipt_limits_test {
namespace {

using namespace std::chrono_literals;

const QString kSave = QStringLiteral("save");
const QString kRead = QStringLiteral("read");
const QString kSiteFull = QStringLiteral("That’s a lot of receipts for one hour: try again later.");
const QString kPersonFull =
    QStringLiteral("That’s a lot of receipts from you for one hour: try again later.");

// The refusal of one more check, or empty when it passes.
QString refusal(ReceiptLimits& limits, const QString& kind, qint64 app, const QString& who) {
    try {
        limits.check(kind, app, who);
        return QString();
    } catch (const DeliveryError& error) {
        // Both limits refuse with the same code and status; only the message tells which of the
        // two was hit.
        EXPECT_EQ(error.code(), QStringLiteral("too_many"));
        EXPECT_EQ(error.statusCode(), 429);
        return error.message();
    }
}

class ReceiptLimitsTest : public ::testing::Test {
protected:
    // Checks of one kind for one site spread over `people` people, `each` apiece.
    void fill(const QString& kind, qint64 app, int people, int each) {
        // A failed ASSERT leaves only this helper, and the test that called it goes on.
        for (int p = 0; p < people; ++p)
            for (int i = 0; i < each; ++i)
                ASSERT_EQ(refusal(limits, kind, app, QStringLiteral("site-%1").arg(p)), QString())
                    << p << " " << i;
    }

    // Must stay above limits, whose initializer uses it: members are built in the order they are
    // declared.
    platform::ManualClock clock;
    ReceiptLimits limits{clock};
};

TEST_F(ReceiptLimitsTest, TheSiteMayHave120AnHourAndThe121stIsRefused) {
    // 4 people with 30 checks each make 120: the site is full while nobody has gone over their own
    // 30. site-9 has no checks yet, so only the site's limit can refuse it.
    fill(kSave, 1, 4, 30);
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("site-9")), kSiteFull);
    // A refused attempt is not counted: once the first hits are more than an hour old, one more passes.
    clock.advance(3600s);
    // A hit exactly 3600 s old still counts; it drops out one millisecond later.
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("site-9")), kSiteFull);
    clock.advance(1ms);
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("site-9")), QString());
}

TEST_F(ReceiptLimitsTest, OnePersonMayHave30AnHourWhileOthersGoOn) {
    fill(kSave, 1, 1, 30);
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("site-0")), kPersonFull);
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("site-1")), QString());
    clock.advance(30min);
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("site-0")), kPersonFull);
    clock.advance(30min + 1ms);
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("site-0")), QString());
}

TEST_F(ReceiptLimitsTest, KindsAndSitesAreCountedApart) {
    fill(kSave, 1, 4, 30);
    EXPECT_EQ(refusal(limits, kRead, 1, QStringLiteral("site-0")), QString());
    EXPECT_EQ(refusal(limits, kSave, 2, QStringLiteral("site-0")), QString());
    // pin has saved nothing, so this refusal comes from the site's count, which the two passes
    // above didn't touch.
    EXPECT_EQ(refusal(limits, kSave, 1, QStringLiteral("pin")), kSiteFull);
}

TEST_F(ReceiptLimitsTest, QuietKeysGoOnlyOnceThereAreMoreThan5000) {
    // One check makes two keys, one for the site and one for the person on it, so 2600 sites give
    // 5200 keys.
    for (int app = 0; app < 2600; ++app)
        limits.check(kRead, app, QStringLiteral("pin"));
    EXPECT_EQ(limits.keyCount(), 5200);
    clock.advance(61min);
    limits.check(kRead, 9999, QStringLiteral("assistant"));
    // The quiet keys were dropped before the two of this check were made.
    EXPECT_EQ(limits.keyCount(), 2);

    // 2000 sites make 4000 keys, below the 5000 at which quiet keys are dropped. They stay
    // although they are 61 minutes old, and the last check adds its two: 4002.
    ReceiptLimits busy(clock);
    for (int app = 0; app < 2000; ++app)
        busy.check(kRead, app, QStringLiteral("pin"));
    clock.advance(61min);
    busy.check(kRead, 9999, QStringLiteral("assistant"));
    EXPECT_EQ(busy.keyCount(), 4002);
}

} // namespace
} // namespace harlune::testing::receipt_limits_test
