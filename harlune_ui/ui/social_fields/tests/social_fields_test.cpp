/*
 * Checks the social fields from the inside out: first the pure link function, then the model that
 * words the warnings and decides whether the editor shows, then the loaded QML view. The model and
 * the view get their texts through TextController objects passed as a map from network id to
 * QObject pointer. The tests own those controllers, so each has to outlive the reads made through
 * the map.
 */
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/ui/social_fields/social_fields_model.h"
#include "harlune_ui/ui/social_fields/social_link.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Each row gives a network id, the typed text and the expected link, where nullopt means refused.
// The rows cover handles, pasted links, ports, user info, foreign hosts and the length limits.
TEST(SocialLink, handlesAndLinks) {
    struct Case {
        const char* id;
        QString text;
        std::optional<QString> link;
    };
    // One character over the 80 a handle may have; the table also holds a handle of exactly 80,
    // which passes.
    const QString longHandle(81, u'a');
    const Case cases[] = {
        {"instagram", "@riverside.dental", "https://www.instagram.com/riverside.dental"},
        {"instagram", "  riverside_dental  ", "https://www.instagram.com/riverside_dental"},
        {"facebook", "riverside", "https://www.facebook.com/riverside"},
        {"tiktok", "@riverside", "https://www.tiktok.com/@riverside"},
        {"x", "riverside", "https://x.com/riverside"},
        {"youtube", "riverside", "https://www.youtube.com/@riverside"},
        {"linkedin", "riverside", "https://www.linkedin.com/company/riverside"},
        {"instagram", QString(80, u'a'), "https://www.instagram.com/" + QString(80, u'a')},
        {"instagram", longHandle, std::nullopt},
        {"instagram", "river side", std::nullopt},
        {"instagram", "", std::nullopt},
        {"myspace", "riverside", std::nullopt},
        {"instagram", "riverside\"", std::nullopt},
        {"facebook", "https://www.facebook.com/Riverside/", "https://www.facebook.com/Riverside"},
        {"facebook", "m.facebook.com/riverside?ref=x#top", "https://m.facebook.com/riverside"},
        {"facebook", "fb.com/riverside", "https://fb.com/riverside"},
        {"x", "HTTPS://Twitter.com/riverside", "https://twitter.com/riverside"},
        {"youtube", "https://youtu.be/abc", "https://youtu.be/abc"},
        {"instagram", "https://www.facebook.com/riverside", std::nullopt},
        {"instagram", "https://instagram.com:8080/riverside", std::nullopt},
        {"instagram", "https://instagram.com:443/riverside", "https://instagram.com/riverside"},
        {"instagram", "https://user@instagram.com/riverside", std::nullopt},
        {"instagram", "https://www.instagram.com/", std::nullopt},
        {"instagram", "riverside.com", std::nullopt},
        {"instagram", "riverside.be", std::nullopt},
        {"instagram", "riverside.community", "https://www.instagram.com/riverside.community"},
        {"instagram", "https://instagram.com/a b", std::nullopt},
        {"instagram", QString("https://instagram.com/") + QString(290, u'a'), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(socialLink(c.id, c.text), c.link) << c.id << " " << c.text.toStdString();
}

// Blank text has no link either, yet it gets no warning: an empty field is not a mistake. "bad
// name" is refused for its inner space.
TEST(SocialFieldsModel, warningsNameTheNetwork) {
    SocialFieldsModel model;
    EXPECT_EQ(model.warning("instagram", "   "), "");
    EXPECT_EQ(model.warning("instagram", "@ok"), "");
    EXPECT_EQ(model.warning("instagram", "https://www.facebook.com/riverside"),
              "That isn’t a Instagram link or @name.");
    EXPECT_EQ(model.warning("x", "bad name"), "That isn’t a X (Twitter) link or @name.");
}

TEST(SocialFieldsModel, opensOnceAndStaysOpen) {
    struct Case {
        const char* name;
        bool startOpen;
        QString instagram;
        bool open;
    };
    // With startOpen false, only text that is not blank opens the editor, so three spaces count
    // the same as none.
    const Case cases[] = {
        {"all empty", false, "", false},
        {"blank only", false, "   ", false},
        {"a handle", false, "@riverside", true},
        {"asked to start open", true, "", true},
    };
    for (const Case& c : cases) {
        TextController instagram(c.instagram);
        SocialFieldsModel model;
        model.setStartOpen(c.startOpen);
        // The map carries the address of a local controller. The model is declared after it and so
        // is destroyed first.
        model.setControllers({{"instagram", QVariant::fromValue<QObject*>(&instagram)}});
        EXPECT_EQ(model.open(), c.open) << c.name;
    }
    TextController text("@riverside");
    SocialFieldsModel model;
    model.setControllers({{"instagram", QVariant::fromValue<QObject*>(&text)}});
    // This read has to come before the text is cleared: the next check is that an answer of true
    // outlasts the text that caused it.
    ASSERT_TRUE(model.open());
    text.setText("");
    EXPECT_TRUE(model.open()); // never closes again
}

} // namespace

namespace testing {
namespace {

TEST(SocialFieldsView, addButtonOpensAndTypingShowsWarnings) {
    ViewHarness view({QStringLiteral("Harlune.Ui.SocialFields")});
    QVariantMap controllers;
    QList<TextController*> owned;
    // The controllers are made in display order, so owned[0] belongs to instagram, the first row
    // of the network table.
    for (const SocialNetwork& network : socialNetworks()) {
        owned.append(new TextController);
        controllers.insert(network.id, QVariant::fromValue<QObject*>(owned.last()));
    }
    ASSERT_TRUE(
        view.load(R"(SocialFields { objectName: "social"; width: parent.width; controllers: fields })",
                  {480, 640}, {}, {{"fields", controllers}}))
        << view.errors().toStdString();
    EXPECT_TRUE(view.find("social-open")->isVisible());
    // The fields do not exist until the editor opens, so the lookup finds nothing. The add button
    // is different: after the click it still exists and is only hidden.
    EXPECT_FALSE(view.find("social-instagram"));
    view.click("social-open");
    ASSERT_TRUE(view.find("social-instagram"));
    EXPECT_FALSE(view.find("social-open")->isVisible());
    view.type("social-instagram", "https://www.facebook.com/riverside");
    // The wrong link still reaches the controller unchanged; the warning comments on the text and
    // does not hold it back.
    EXPECT_EQ(owned[0]->text(), "https://www.facebook.com/riverside");
    EXPECT_EQ(view.property("social-warning-instagram", "text"), "That isn’t a Instagram link or @name.");
    EXPECT_TRUE(view.find("social-warning-instagram")->isVisible());
    // A handle that socialLink() accepts leaves the warning of its field hidden.
    view.type("social-x", "@riverside");
    EXPECT_FALSE(view.find("social-warning-x")->isVisible());
    view.savePng("social-fields-light");
    // The controllers were created without a parent, so the test deletes them itself.
    qDeleteAll(owned);
}

} // namespace
} // namespace testing
} // namespace harlune::ui
