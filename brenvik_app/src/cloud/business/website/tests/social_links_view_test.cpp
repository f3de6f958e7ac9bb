/*
 * Drives the SocialLinksEditor view against a started engine and reads back what a person would
 * see, finding items by object name. Tests show the view, wait until its editor state has loaded
 * or failed, type into link fields, press save and compare field texts, error texts and the
 * engine's stored details. SetUp starts the engine before it makes the restaurant, and both tests
 * that save links rely on that.
 */
#include "brenvik_app/src/cloud/business/website/social_links_editor.h"

#include "brenvik_app/src/cloud/business/website/tests/website_engine_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::website_testing {
namespace {

class SocialLinksViewTest : public WebsiteEngineTest {
protected:
    void SetUp() override {
        startEngine();
        makeRestaurant();
    }
    SocialLinksEditorState* editor() {
        // Looked up afresh on every call, because the picture test replaces the harness and its
        // view between looks.
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("editorState").value<SocialLinksEditorState*>() : nullptr;
    }
    bool waitLoaded() {
        // A load error ends the wait too, so the test without an engine link can use the same
        // helper.
        return waitUntil([&] { return editor() && (editor()->loaded() || editor()->loadError() != ""); },
                         std::chrono::seconds(30));
    }
};

TEST_F(SocialLinksViewTest, TheEditorInEveryLookWithAnError) {
    engineCall(QStringLiteral("business.saveDetails"), Json::array(),
               Json{{"details", {{"socials", {{"instagram", "@olive_pizza"}}}}}});
    const struct {
        const char* wording;
        Look look;
        const char* picture;
    } looks[] = {
        {"en", Look{false, false}, "social-links-light"},
        {"en", Look{true, false}, "social-links-dark"},
        {"fa", Look{false, true}, "social-links-fa-rtl"},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        ASSERT_TRUE(show(QStringLiteral("SocialLinksEditor"), QString::fromLatin1(one.wording), one.look,
                         true, {680, 1100}));
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(shown(QStringLiteral("social-links")));
        EXPECT_FALSE(textOf(QStringLiteral("social-link-instagram")).isEmpty());
        // An Instagram address in the X field is refused, which brings up the error for the
        // picture.
        retype(QStringLiteral("social-link-x"), QStringLiteral("instagram.com/olive"));
        ASSERT_TRUE(press(QStringLiteral("social-links-save")));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("social-link-error-x")));
        // The Persian sentence wraps the Latin name in U+2068 and U+2069, so it keeps its own
        // direction inside right-to-left text.
        EXPECT_EQ(textOf(QStringLiteral("social-link-error-x")),
                  one.look.rtl
                      ? QStringLiteral("این پیوند یک صفحهٔ \u2068X (Twitter)\u2069 (یا یک @نام) نیست.")
                      : QStringLiteral("That isn’t a link to a X (Twitter) page (or an @name)."));
        savePicture(QString::fromLatin1(one.picture));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    }
}

TEST_F(SocialLinksViewTest, TypingClearsTheErrorAndSaveStoresTheLinks) {
    ASSERT_TRUE(show(QStringLiteral("SocialLinksEditor")));
    ASSERT_TRUE(waitLoaded());
    retype(QStringLiteral("social-link-tiktok"), QStringLiteral("tiktok"));
    // The bare name "tiktok" passes, while "youtube.com" names no page; this one bad field holds
    // back the whole save.
    retype(QStringLiteral("social-link-youtube"), QStringLiteral("youtube.com"));
    // Cleared just before the press, so the count of 0 below covers this save alone.
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("social-links-save")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("social-link-error-youtube")));
    EXPECT_FALSE(shown(QStringLiteral("social-link-error-tiktok")));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.saveDetails")), 0);
    retype(QStringLiteral("social-link-youtube"), QStringLiteral("youtube.com/@olive"));
    EXPECT_FALSE(shown(QStringLiteral("social-link-error-youtube")));
    ASSERT_TRUE(press(QStringLiteral("social-links-save")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved. Your website shows them now.")));
    ASSERT_TRUE(waitUntil([&] { return !editor()->saving(); }));
    const Json stored = engineCall(QStringLiteral("business.details"))["socials"];
    // The field has to show the link as the engine stored it, whatever form the typed text had.
    EXPECT_EQ(textOf(QStringLiteral("social-link-youtube")),
              QString::fromStdString(stored["youtube"].get<std::string>()));
    EXPECT_EQ(textOf(QStringLiteral("social-links-save")), QStringLiteral("Save"));
}

TEST_F(SocialLinksViewTest, WithoutTheEngineLinkOnlyTheErrorShows) {
    ASSERT_TRUE(show(QStringLiteral("SocialLinksEditor"), QStringLiteral("en"), Look{}, false));
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(textOf(QStringLiteral("social-links-error")),
              QStringLiteral("Bad state: The business isn’t connected."));
    EXPECT_FALSE(shown(QStringLiteral("social-links")));
    EXPECT_FALSE(shown(QStringLiteral("social-links-loading")));
}

} // namespace
} // namespace brenvik::website_testing
