/*
 * Checks the texts and values that the settings pages build without needing a cloud or a view:
 * ages in words, the role line, a trusted device read from JSON, its row in the panel, and the
 * path of its requests. The device tests follow the data: JSON becomes a TrustedDevice, and the
 * panel state turns that, the clock and the wording into a title and a subtitle. The present is a
 * fixed time, so the results do not change with the day of the run.
 */
#include "brenvik_app/src/cloud/account/settings/settings_words.h"
#include "brenvik_app/src/cloud/account/settings/trusted_devices.h"

#include "platform/async/clock.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(SettingsAgoText, CountsWholeMinutesHoursAndDays) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-05T12:00:00Z"), Qt::ISODate);
    struct Case {
        qint64 secondsAgo;
        const char* english;
        const char16_t* persianDigits;
    };
    // The cases sit on the edges and show that parts of a unit are cut off: 119 s is still "just
    // now" while 120 s is 2 minutes, 3 h 59 min is 3 hours, and 49 h is 2 days. One hour and one
    // day have wordings without a number.
    const Case cases[] = {
        {90, "just now", u"همین حالا"},           {119, "just now", u"همین حالا"},
        {120, "2 minutes ago", u"۲ دقیقه پیش"},   {45 * 60, "45 minutes ago", u"۴۵ دقیقه پیش"},
        {60 * 60, "an hour ago", u"یک ساعت پیش"}, {3 * 3600 + 59 * 60, "3 hours ago", u"۳ ساعت پیش"},
        {24 * 3600, "yesterday", u"دیروز"},       {25 * 3600, "yesterday", u"دیروز"},
        {49 * 3600, "2 days ago", u"۲ روز پیش"},
    };
    for (const Case& c : cases) {
        const QDateTime then = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(agoText(then, now, QStringLiteral("en")), QString::fromUtf8(c.english)) << c.secondsAgo;
        EXPECT_EQ(agoText(then, now, QStringLiteral("faDigits")), QString::fromUtf16(c.persianDigits))
            << c.secondsAgo;
    }
    // Of the two Persian wordings, "faDigits" writes Persian digits, while "fa" uses the same
    // words with Latin ones.
    EXPECT_EQ(agoText(now.addSecs(-49 * 3600), now, QStringLiteral("fa")), QStringLiteral("2 روز پیش"));
}

TEST(SettingsRoleLine, LabelsRolesAndSectionsInBothLanguages) {
    struct Case {
        const char* role;
        std::optional<QString> section;
        const char* english;
        const char16_t* persian;
    };
    // Without a section the line is the role alone, with no separator. The separator itself
    // follows the language.
    const Case cases[] = {
        {"owner", std::nullopt, "Owner", u"صاحب کسب‌وکار"},
        {"admin", std::nullopt, "Admin", u"مدیر"},
        {"member", QStringLiteral("waiter"), "Staff · Waiting staff", u"کارکنان ، سالن"},
        {"member", QStringLiteral("driver"), "Staff · Delivery", u"کارکنان ، پیک"},
        {"viewer", QStringLiteral("kitchen"), "Viewer · Kitchen", u"مشاهده‌گر ، آشپزخانه"},
        {"owner", QStringLiteral("counter"), "Owner · Counter", u"صاحب کسب‌وکار ، صندوق"},
        // Unknown roles and sections are shown as sent.
        {"chef", QStringLiteral("bar"), "chef · bar", u"chef ، bar"},
    };
    for (const Case& c : cases) {
        const QString role = QString::fromLatin1(c.role);
        EXPECT_EQ(accountRoleLine(role, c.section, QStringLiteral("en")), QString::fromUtf8(c.english))
            << c.role;
        EXPECT_EQ(accountRoleLine(role, c.section, QStringLiteral("fa")), QString::fromUtf16(c.persian))
            << c.role;
    }
}

TEST(SettingsTrustedDevice, ReadsTheRecordAndLeavesMissingOrUnreadableDatesAbsent) {
    const TrustedDevice full = TrustedDevice::fromJson(Json::parse(R"({
        "id": 12, "label": "Work laptop", "platform": "web", "ip": "203.0.113.9",
        "createdAt": "2026-03-01T10:00:00Z", "lastUsedAt": "2026-03-04T09:30:00+01:00",
        "expiresAt": "2026-04-03T08:30:00Z"})"));
    // A number is accepted as an id and becomes text.
    EXPECT_EQ(full.id, QStringLiteral("12"));
    EXPECT_EQ(full.label, QStringLiteral("Work laptop"));
    EXPECT_EQ(full.platform, QStringLiteral("web"));
    EXPECT_EQ(full.ip, QStringLiteral("203.0.113.9"));
    ASSERT_TRUE(full.created && full.lastUsed && full.expires);
    // Compared as an instant: 09:30 at +01:00 is 08:30 UTC.
    EXPECT_EQ(full.lastUsed->toUTC(),
              QDateTime::fromString(QStringLiteral("2026-03-04T08:30:00Z"), Qt::ISODate));

    const TrustedDevice bare = TrustedDevice::fromJson(Json::parse(
        R"({"id": "d/1", "label": 7, "platform": null, "ip": ["x"], "createdAt": "yesterday", "expiresAt": 5})"));
    EXPECT_EQ(bare.id, QStringLiteral("d/1"));
    // Unlike the id, a label that is a number is not turned into text; it ends up empty.
    EXPECT_EQ(bare.label, QString());
    EXPECT_EQ(bare.platform, QString());
    EXPECT_FALSE(bare.ip);
    // Three ways to have no date: "yesterday" cannot be parsed, lastUsedAt is missing, and 5 is
    // not text.
    EXPECT_FALSE(bare.created);
    EXPECT_FALSE(bare.lastUsed);
    EXPECT_FALSE(bare.expires);
}

TEST(SettingsTrustedDevice, RowsSayWhenAndWhereWithoutADatePartTheDeviceLacks) {
    platform::ManualClock clock(
        QDateTime::fromString(QStringLiteral("2026-03-05T12:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
    TrustedDevicesPanelState panel;
    // The panel is handed only the clock's address. The clock is declared first and so outlives
    // the panel.
    panel.useClock(&clock);
    const auto device = [](const char* json) { return TrustedDevice::fromJson(Json::parse(json)); };

    const TrustedDevice used = device(R"({"id": "a", "ip": "203.0.113.9", "createdAt": "2026-02-01T12:00:00Z",
        "lastUsedAt": "2026-03-05T09:00:00Z", "expiresAt": "2026-04-04T12:00:00Z"})");
    // The last use goes before the creation date, which is not mentioned: 09:00 to 12:00 is 3
    // hours.
    EXPECT_EQ(panel.subtitleOf(used),
              QStringLiteral("Last signed in 3 hours ago · 203.0.113.9 · until 4 Apr 2026"));
    const TrustedDevice fresh = device(
        R"({"id": "b", "label": "", "createdAt": "2026-03-05T11:15:00Z", "expiresAt": "2026-04-04T12:00:00Z"})");
    // Without a last use the creation date counts: 11:15 to 12:00 is 45 minutes. The missing
    // address leaves no empty part between separators.
    EXPECT_EQ(panel.subtitleOf(fresh), QStringLiteral("Trusted 45 minutes ago · until 4 Apr 2026"));
    EXPECT_EQ(panel.titleOf(fresh), QStringLiteral("A device"));
    // Without any date nothing stands for one: no "just now", no "until" today.
    EXPECT_EQ(panel.subtitleOf(device(R"({"id": "c", "ip": "203.0.113.9"})")), QStringLiteral("203.0.113.9"));
    EXPECT_EQ(panel.subtitleOf(device(R"({"id": "d"})")), QString());

    panel.setWording(QStringLiteral("fa"));
    const QString persian = panel.subtitleOf(used);
    EXPECT_TRUE(persian.startsWith(QStringLiteral("آخرین ورود 3 ساعت پیش ، ")));
    // U+2066 and U+2069 isolate the address as left-to-right text, so that the Persian around it
    // cannot reorder its parts.
    EXPECT_TRUE(persian.contains(QChar(0x2066) + QStringLiteral("203.0.113.9") + QChar(0x2069)))
        << persian.toStdString();
    EXPECT_EQ(panel.titleOf(fresh), QStringLiteral("یک دستگاه"));
}

TEST(SettingsTrustedDevice, PathsEncodeTheIdAsOneSegment) {
    // No id means the whole list: the panel loads from this path and removes all devices through
    // it.
    EXPECT_EQ(trustedDevicePath(std::nullopt), QStringLiteral("/api/me/trusted-devices"));
    EXPECT_EQ(trustedDevicePath(QStringLiteral("dev_7")), QStringLiteral("/api/me/trusted-devices/dev_7"));
    // Unencoded, the slash would add a path segment and the question mark would start a query, so
    // the request would name something else.
    EXPECT_EQ(trustedDevicePath(QStringLiteral("a/b c?")),
              QStringLiteral("/api/me/trusted-devices/a%2Fb%20c%3F"));
}

} // namespace
} // namespace brenvik
