/*
 * Checks the helpers behind the device settings: the last-seen line, translated words, the JSON
 * body that creates a device, and the setup QR image. The tests call these helpers directly, with
 * no view or session. The seen-line tests share one fixed present moment, from which a small
 * helper derives a device's last-seen date.
 */
#include "brenvik_app/src/cloud/settings/devices/device_requests.h"
#include "brenvik_app/src/cloud/settings/devices/device_setup.h"
#include "brenvik_app/src/cloud/settings/devices/device_words.h"
#include "brenvik_app/src/cloud/settings/tests/devices_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brenvik::devices_testing {
namespace {

// The present moment is passed to the text helper as an argument, so the expected ages don't
// depend on the machine's clock.
const QDateTime kNow = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);

QString seenAgo(qint64 minutes, bool signedIn, const QString& wording = QStringLiteral("en")) {
    const QString at = kNow.addSecs(-60 * minutes).toString(Qt::ISODateWithMs);
    return deviceSeenText(
        Json{{"online", false}, {"signed_in", signedIn}, {"last_seen_at", at.toStdString()}}, kNow, wording);
}

TEST(DevicesTexts, SeenLineTakesTheFirstRuleThatMatches) {
    struct Case {
        const char* name;
        Json device;
        const char* expected;
    };
    // Without a usable date the text depends on signed_in alone: "yesterday" and the number
    // 1700000000 both count as never seen. The string "true" is not the boolean, so that device
    // isn't online. A date one hour ahead of kNow reads as just now, not as a negative age.
    const Case cases[] = {
        {"online wins", Json{{"online", true}, {"signed_in", false}}, "Online"},
        {"online only when true", Json{{"online", "true"}, {"signed_in", true}}, "Set up · not seen yet"},
        {"never seen, signed out", Json{{"signed_in", false}}, "Not set up yet"},
        {"never seen, signed in", Json{{"signed_in", true}, {"last_seen_at", nullptr}},
         "Set up · not seen yet"},
        {"unreadable date", Json{{"signed_in", false}, {"last_seen_at", "yesterday"}}, "Not set up yet"},
        {"date of the wrong type", Json{{"signed_in", true}, {"last_seen_at", 1700000000}},
         "Set up · not seen yet"},
        {"in the future", Json{{"signed_in", true}, {"last_seen_at", "2026-03-05T13:00:00Z"}},
         "Last seen just now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deviceSeenText(c.device, kNow, QStringLiteral("en")), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(seenAgo(0, true), QStringLiteral("Last seen just now"));
    EXPECT_EQ(seenAgo(1, true), QStringLiteral("Last seen 1 min ago"));
    EXPECT_EQ(seenAgo(59, true), QStringLiteral("Last seen 59 min ago"));
    EXPECT_EQ(seenAgo(60, true), QStringLiteral("Last seen 1 h ago"));
    // Hours round down: 1439 minutes is 23 h 59 min and reads as 23 h.
    EXPECT_EQ(seenAgo(1439, false), QStringLiteral("Signed out · last seen 23 h ago"));
    // From 1440 minutes, a full day, the line gives a date instead of an age. It is the local
    // date, so the expected day goes through the same conversion and holds in any time zone.
    const QString day = kNow.addSecs(-60 * 1440).toLocalTime().date().toString(QStringLiteral("d/M/yyyy"));
    EXPECT_EQ(seenAgo(1440, true), QStringLiteral("Last seen ") + day);
}

TEST(DevicesTexts, PersianSeenLinesTakePersianDigitsOnlyUnderThatWording) {
    EXPECT_EQ(seenAgo(59, true, QStringLiteral("fa")), QStringLiteral("آخرین بار دیده شده 59 دقیقه پیش"));
    EXPECT_EQ(seenAgo(59, true, QStringLiteral("faDigits")),
              QStringLiteral("آخرین بار دیده شده ۵۹ دقیقه پیش"));
    // A device name keeps its Latin digits inside a Persian text.
    EXPECT_EQ(deviceNameIn(QStringLiteral("Till 2"), QStringLiteral("faDigits")), QStringLiteral("Till 2"));
    EXPECT_EQ(
        deviceWord(QStringLiteral("setupText"), QStringLiteral("faDigits")).contains(QStringLiteral("۱۵")),
        true);
}

TEST(DevicesTexts, CreateBodyKeepsTheKeysInOrderTrimmedWithNullForNoEmail) {
    // Comparing the dumped text, not parsed values, makes the key order part of the check. The
    // email of three spaces trims to nothing and becomes null.
    EXPECT_EQ(
        createDeviceBody(QStringLiteral("  Front till "), QStringLiteral("shared"), 12, QStringLiteral("   "))
            .dump(),
        R"({"action":"create","name":"Front till","device_type":"shared","app_id":12,"email":null})");
    EXPECT_EQ(
        createDeviceBody(QStringLiteral("Kiosk"), QStringLiteral("self_service"), 7,
                         QStringLiteral(" till@bakery.test "))
            .dump(),
        R"({"action":"create","name":"Kiosk","device_type":"self_service","app_id":7,"email":"till@bakery.test"})");
}

TEST(DevicesTexts, SetupPngIsTheQrOnWhiteAt48) {
    const QString link =
        QStringLiteral("http://127.0.0.1:4010/device?token=AbC-dEf_0123456789abcdefghijklmnopqrstuvwxyzAB");
    const QByteArray png = qrPng(link);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    // 816 is 720 pixels of symbol plus 48 on either side, so the symbol covers 48 to 767.
    ASSERT_EQ(image.size(), QSize(816, 816));
    EXPECT_EQ(readQr(image), link);
    // A white frame of 48 pixels; the top-left finder's corner module starts at (48, 48) and the symbol
    // ends at 768.
    for (const QPoint at :
         {QPoint(0, 0), QPoint(47, 47), QPoint(815, 815), QPoint(768, 768), QPoint(47, 400)})
        EXPECT_EQ(image.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
    // These are the outer corners of the three finder patterns, dark whatever the link says. The
    // fourth corner has no finder, so it isn't checked.
    for (const QPoint at : {QPoint(48, 48), QPoint(767, 48), QPoint(48, 767)})
        EXPECT_EQ(image.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
    EXPECT_TRUE(qrPng(QString()).isEmpty());
}

} // namespace
} // namespace brenvik::devices_testing
