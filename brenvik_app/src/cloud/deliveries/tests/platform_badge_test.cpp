// The platform badge: its label and tone for each kind of source, in English and Persian, and nothing for
// an empty platform; with the on-device AI entry, which opens its page through the host.

#include "brenvik_app/src/cloud/deliveries/platform_badge.h"

#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {

using harlune::ui::Tone;

// Delivery services are matched on the whole name, ignoring case: "JUST EAT" is blue, but "Just
// Eat Takeaway" and " Deliveroo" with its leading space are neutral. Their label keeps the
// spelling it was given. Only the business's own sources, the website and Brenvik, are amber and
// get a Persian label under the "fa" and "faDigits" wordings; "Phone" stays as it is even in
// Persian.
TEST(PlatformBadge, LabelAndToneBySource) {
    const struct {
        const char* platform;
        const char* wording;
        const char16_t* label;
        Tone tone;
    } cases[] = {
        {"Just Eat", "en", u"Just Eat", Tone::blue},
        {"JUST EAT", "en", u"JUST EAT", Tone::blue},
        {"just eat", "fa", u"just eat", Tone::blue},
        {"Deliveroo", "en", u"Deliveroo", Tone::blue},
        {"Uber Eats", "en", u"Uber Eats", Tone::blue},
        {"Just Eat Takeaway", "en", u"Just Eat Takeaway", Tone::neutral},
        {" Deliveroo", "en", u" Deliveroo", Tone::neutral},
        {"Website", "en", u"Website", Tone::amber},
        {"website", "fa", u"سایت", Tone::amber},
        {"WEBSITE", "faDigits", u"سایت", Tone::amber},
        {"Brenvik", "en", u"Brenvik", Tone::amber},
        {"brenvik", "fa", u"برنویک", Tone::amber},
        {"Shop", "en", u"Shop", Tone::neutral},
        {"Phone", "fa", u"Phone", Tone::neutral},
        {"Other", "en", u"Other", Tone::neutral},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(one.platform) + " " + one.wording);
        EXPECT_EQ(platformLabel(QString::fromLatin1(one.platform), QString::fromLatin1(one.wording)),
                  QString::fromUtf16(one.label));
        EXPECT_EQ(platformTone(QString::fromLatin1(one.platform)), one.tone);
    }
}

// A suite name of its own, since GoogleTest does not let TEST and TEST_F share one suite.
class PlatformBadgeView : public SheetViewTest {};

TEST_F(PlatformBadgeView, TheChipShowsTheLabelInItsToneAndNothingForNoPlatform) {
    ASSERT_TRUE(
        show(QStringLiteral("PlatformBadge { objectName: \"website\"; platform: \"Website\"; wording: "
                            "\"fa\" }\n"
                            "PlatformBadge { objectName: \"none\"; platform: \"\" }\n"
                            "PlatformBadge { objectName: \"eat\"; platform: \"just eat\" }")));
    // The object name given in the QML sits on the outer badge, while label and tone are read from
    // the "platform-badge" item inside it. Searching below each outer item keeps the chips apart,
    // as they share that inner name.
    QQuickItem* website =
        harlune::ui::testing::findItem(item(QStringLiteral("website")), QStringLiteral("platform-badge"));
    ASSERT_TRUE(website);
    EXPECT_EQ(website->property("label").toString(), u"سایت");
    EXPECT_EQ(website->property("tone").toString(), u"amber");
    EXPECT_EQ(harlune::ui::testing::findItem(item(QStringLiteral("eat")), QStringLiteral("platform-badge"))
                  ->property("tone")
                  .toString(),
              u"blue");
    // Being hidden is not enough: an invisible item can still report an implicit size that its
    // parent reserves. Zero width and height mean that an empty platform leaves no gap.
    QQuickItem* none = item(QStringLiteral("none"));
    EXPECT_FALSE(none->isVisible());
    EXPECT_EQ(none->implicitWidth(), 0);
    EXPECT_EQ(none->implicitHeight(), 0);
}

TEST_F(PlatformBadgeView, TheOnDeviceAiEntryOpensThePageThroughTheHost) {
    // Each round shows a new host item whose counter starts at 0, so one press must give exactly 1
    // in every look, not a running total.
    for (const SheetLook& shown : kSheetLooks) {
        SCOPED_TRACE(shown.name);
        ASSERT_TRUE(
            show(QStringLiteral("Item { id: host; objectName: \"host\"; property int opened: 0; width: 1; "
                                "height: 1 }\n"
                                "AiOnDeviceLink { width: parent.width; wording: \"%1\"; openLocalAi: () => "
                                "host.opened += 1 }")
                     .arg(QString::fromLatin1(shown.wording)),
                 shown.look, {}, {520, 200}));
        // The exact wording is compared in English only; the other looks are covered by the press
        // and the saved picture.
        if (QString::fromLatin1(shown.wording) == u"en") {
            EXPECT_EQ(textOf(QStringLiteral("ai-on-device-title")), u"AI on this device");
            EXPECT_EQ(
                textOf(QStringLiteral("ai-on-device-line")),
                u"An AI model kept on this phone: reads receipts without the internet, and saves the cost "
                u"of the online one.");
        }
        ASSERT_TRUE(press(QStringLiteral("ai-on-device")));
        EXPECT_EQ(item(QStringLiteral("host"))->property("opened").toInt(), 1);
        savePicture(QStringLiteral("ai-on-device-") + QString::fromLatin1(shown.name));
    }
}

} // namespace
} // namespace brenvik::deliveries_testing
