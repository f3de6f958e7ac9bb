/*
 * Checks which texts count as a link to a network, then runs the editor against a started engine:
 * what it sends, which fields it refuses and what the fields show after a save. The tests run
 * _load and _save directly instead of start() and save(), so each has finished before its results
 * are checked, and the guards in start() and save() are not in play. Requests are read back from
 * remote, and engineCall asks the engine what it holds.
 */
#include "brenvik_app/src/cloud/business/website/social_links_editor.h"

#include "brenvik_app/src/cloud/business/website/tests/website_engine_fixture.h"
#include "harlune_ui/ui/social_fields/social_link.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using platform::testing::runTask;

// Calls socialLink alone, without an engine. The handle limit is tried on both sides, 80
// characters accepted and 81 refused; the overlong link is the 13 characters of "facebook.com/"
// plus 288, which makes 301.
TEST(SocialLinksLink, AcceptsHandlesAndOwnPagesAndRefusesTheRest) {
    const struct {
        const char* name;
        const char* network;
        QString text;
        bool accepted;
    } cases[] = {
        {"a handle", "instagram", QStringLiteral("olive.pizza"), true},
        {"a handle with its @", "tiktok", QStringLiteral("@olive_pizza"), true},
        {"a handle of 80 characters", "x", QString(80, u'a'), true},
        {"the own host with a path", "facebook", QStringLiteral("facebook.com/olivepizza"), true},
        {"with the https scheme", "youtube", QStringLiteral("https://youtube.com/@olive"), true},
        {"with a www prefix", "linkedin", QStringLiteral("https://www.linkedin.com/company/olive"), true},
        {"with a mobile prefix", "facebook", QStringLiteral("m.facebook.com/olivepizza"), true},
        {"with an http scheme and port 443", "instagram", QStringLiteral("http://instagram.com:443/olive"),
         true},
        {"another network's host", "instagram", QStringLiteral("facebook.com/olive"), false},
        {"a text with a space", "x", QStringLiteral("olive pizza"), false},
        {"a text with a quote", "x", QStringLiteral("olive\"pizza"), false},
        {"a link with a quote", "facebook", QStringLiteral("facebook.com/olive'pizza"), false},
        {"a handle of 81 characters", "x", QString(81, u'a'), false},
        {"a text of 301 characters", "facebook", QStringLiteral("facebook.com/") + QString(288, u'a'), false},
        {"a port other than 80 or 443", "youtube", QStringLiteral("https://youtube.com:8080/@olive"), false},
        {"a bare host", "linkedin", QStringLiteral("linkedin.com"), false},
        {"a bare host with a slash", "tiktok", QStringLiteral("https://www.tiktok.com/"), false},
    };
    for (const auto& one : cases) {
        // Names the row in a failure's output, as all rows share one expectation.
        SCOPED_TRACE(one.name);
        EXPECT_EQ(harlune::ui::socialLink(QString::fromLatin1(one.network), one.text).has_value(),
                  one.accepted);
    }
}

class SocialLinksEditorTest : public website_testing::WebsiteEngineTest {
protected:
    void SetUp() override {
        startEngine();
        makeRestaurant();
    }
    void TearDown() override { editor.reset(); }
    // With connected false the model stays null, which makes the calls fail as not connected. The
    // spy is attached before the load, so it records every told() of this editor; a failed load
    // shows in loadError() instead.
    SocialLinksEditorState& open(bool connected = true) {
        editor = std::make_unique<SocialLinksEditorState>();
        editor->setModel(connected ? model.get() : nullptr);
        told = std::make_unique<QSignalSpy>(editor.get(), &SocialLinksEditorState::told);
        runTask(editor->_load(), std::chrono::seconds(30));
        return *editor;
    }
    QString textIn(const char* key) { return editor->field(QString::fromLatin1(key))->text(); }
    // Goes through edit(), so typing also clears that field's error.
    void type(const char* key, const QString& text) { editor->edit(QString::fromLatin1(key), text); }
    // told() has one argument, so at(0) of the last record is the newest text; empty when nothing
    // was told.
    QString lastTold() { return told->isEmpty() ? QString() : told->last().at(0).toString(); }
    int saves() { return remote->sentCount(QStringLiteral("business.saveDetails")); }

    std::unique_ptr<SocialLinksEditorState> editor;
    std::unique_ptr<QSignalSpy> told;
};

// A save of untouched empty fields still sends all six keys, none left out for being empty.
TEST_F(SocialLinksEditorTest, AnEmptyBusinessSavesSixEmptyTexts) {
    SocialLinksEditorState& state = open();
    ASSERT_TRUE(state.loaded()) << state.loadError().toStdString();
    ASSERT_EQ(state.rows().size(), 6);
    for (const char* key : {"instagram", "facebook", "tiktok", "x", "youtube", "linkedin"})
        EXPECT_EQ(textIn(key), QString()) << key;
    runTask(state._save(), std::chrono::seconds(30));
    EXPECT_EQ(remote->sent(QStringLiteral("business.saveDetails"))["n"],
              Json::parse(R"({"details": {"socials": {"instagram": "", "facebook": "", "tiktok": "", "x": "",
                  "youtube": "", "linkedin": ""}}})"));
    EXPECT_TRUE(state.errors().isEmpty());
    EXPECT_EQ(lastTold(), QStringLiteral("Saved. Your website shows them now."));
    EXPECT_FALSE(state.saving());
}

// Three of the four typed texts are refused: another network's page, a text with a space and a
// bare host. The facebook handle passes because it is trimmed before the check, yet it is not sent
// either: one bad field holds back the whole save.
TEST_F(SocialLinksEditorTest, RefusedFieldsShowTheirOwnErrorsAndNothingIsSent) {
    SocialLinksEditorState& state = open();
    type("instagram", QStringLiteral("facebook.com/olive"));
    type("facebook", QStringLiteral("  @olivepizza  "));
    type("x", QStringLiteral("olive pizza"));
    type("linkedin", QStringLiteral("linkedin.com"));
    // Forgets the requests made so far, so that the count below belongs to this save alone.
    remote->clearSent();
    runTask(state._save(), std::chrono::seconds(30));
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(state.error(QStringLiteral("instagram")),
              QStringLiteral("That isn’t a link to a Instagram page (or an @name)."));
    EXPECT_EQ(state.error(QStringLiteral("x")),
              QStringLiteral("That isn’t a link to a X (Twitter) page (or an @name)."));
    EXPECT_EQ(state.error(QStringLiteral("linkedin")),
              QStringLiteral("That isn’t a link to a LinkedIn page (or an @name)."));
    EXPECT_EQ(state.error(QStringLiteral("facebook")), QString());
    // Of the six fields facebook passed, and tiktok and youtube are empty and so not checked,
    // which leaves three.
    EXPECT_EQ(state.errors().size(), 3);
    // The typed texts stay; typing in one field takes only its own error away.
    EXPECT_EQ(textIn("instagram"), QStringLiteral("facebook.com/olive"));
    // The error goes because of the typing, not because the new text is valid: edit() checks
    // nothing.
    type("x", QStringLiteral("olive_pizza"));
    EXPECT_EQ(state.error(QStringLiteral("x")), QString());
    EXPECT_EQ(state.errors().size(), 2);
    EXPECT_NE(state.error(QStringLiteral("instagram")), QString());
}

// Follows a text from the field through the request and the engine's store back into the field.
TEST_F(SocialLinksEditorTest, AfterASaveTheFieldsShowWhatTheDetailsHold) {
    SocialLinksEditorState& state = open();
    type("instagram", QStringLiteral(" @olive_pizza "));
    type("facebook", QStringLiteral("m.facebook.com/olivepizza"));
    runTask(state._save(), std::chrono::seconds(30));
    ASSERT_EQ(lastTold(), QStringLiteral("Saved. Your website shows them now."));
    // The trimmed text as typed is what goes; the engine keeps it in its own form.
    const Json sent = remote->sent(QStringLiteral("business.saveDetails"))["n"]["details"]["socials"];
    EXPECT_EQ(sent["instagram"], "@olive_pizza");
    EXPECT_EQ(sent["facebook"], "m.facebook.com/olivepizza");
    const Json stored = engineCall(QStringLiteral("business.details"))["socials"];
    ASSERT_TRUE(stored.contains("instagram")) << stored.dump();
    // Only the difference from the typed text is asserted, not the engine's exact form.
    EXPECT_NE(stored["instagram"], "@olive_pizza");
    // Shows that _save loaded again: without the reload the field would still hold " @olive_pizza
    // " with its blanks.
    EXPECT_EQ(textIn("instagram"), QString::fromStdString(stored["instagram"].get<std::string>()));
    EXPECT_EQ(textIn("facebook"), QString::fromStdString(stored["facebook"].get<std::string>()));
    EXPECT_EQ(textIn("x"), QString());
    // Emptied, a link goes away.
    type("instagram", QString());
    // Sends "" for instagram, while facebook goes out in the stored form the reload put in its
    // field, which therefore has to pass the check too.
    runTask(state._save(), std::chrono::seconds(30));
    EXPECT_FALSE(engineCall(QStringLiteral("business.details"))["socials"].contains("instagram"));
    EXPECT_EQ(textIn("instagram"), QString());
}

// Load and save take their sentence from the same function, so one expected text serves both; the
// "Bad state: " in front comes from failureTextForm.
TEST_F(SocialLinksEditorTest, WithoutTheEngineLinkTheFailureIsTheStateFailuresText) {
    SocialLinksEditorState& state = open(false);
    const QString missing = QStringLiteral("Bad state: The business isn’t connected.");
    EXPECT_EQ(state.loadError(), missing);
    EXPECT_FALSE(state.loaded());
    type("youtube", QStringLiteral("@olive"));
    // Run directly, since save() would return at once while loaded() is false. The handle is
    // valid, so the check passes and the failure comes from the call.
    runTask(state._save());
    EXPECT_EQ(lastTold(), missing);
    // The typed text stays and the editor does not load again.
    EXPECT_EQ(textIn("youtube"), QStringLiteral("@olive"));
    // A failed call has to release the flag too, or save() would ignore every later press.
    EXPECT_FALSE(state.saving());
}

} // namespace
} // namespace brenvik
