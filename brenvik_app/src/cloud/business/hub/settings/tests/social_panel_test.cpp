/*
 * Exercises the social account panel at two levels: its state, by running _load and _save
 * directly, and the drawn view, through keys, taps and typed text. The tests first lay a username,
 * a trouble or posts in the cloud, then load the panel, because the panel learns of them when it
 * loads. Results are read from the state, from the requests the cloud received and from the links
 * collected in `opened`. A saved username is the main switch: it decides between Add and Save and
 * whether Remove is shown.
 */
#include "brenvik_app/src/cloud/business/hub/settings/social_panel.h"

#include "brenvik_app/src/cloud/business/hub/settings/social_words.h"
#include "brenvik_app/src/cloud/business/hub/settings/tests/settings_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/window_driver.h"

#include <gtest/gtest.h>

namespace brenvik::settings_testing {
namespace {

// A suggestion source that yields the text, counting how often it was asked.
SocialSuggestion suggesting(std::optional<QString> text, int* asked = nullptr) {
    // The captures live in the closure and not in the coroutine's frame, so the returned function
    // must outlive the tasks it starts. The counter behind `asked` must live as long; a null
    // pointer means nobody counts.
    return [text, asked]() -> QCoro::Task<std::optional<QString>> {
        if (asked)
            ++*asked;
        co_return text;
    };
}

// Signs in before each test, so loads and saves run for acct_owner. The view tests build on the
// same class and share its helpers.
class SocialPanelTest : public SettingsTest {
protected:
    void SetUp() override { enterAs(QStringLiteral("acct_owner")); }

    // A panel of app 12 after its first load.
    std::unique_ptr<SocialPanelState> loaded(SocialSuggestion suggestion = {}) {
        // setApi comes before _load, because loading uses both the API and the suggestion source.
        // With the default argument the panel has no source to ask.
        auto panel = std::make_unique<SocialPanelState>();
        panel->setApi(socialApi(), std::move(suggestion));
        runTask(panel->_load());
        return panel;
    }
    // The username changes sent to the cloud, in the form the request log keeps them. Tests that
    // count them must allow for what was logged earlier or clear the log first.
    std::vector<Json> puts() { return sent("PUT", kSocialPath); }
};

TEST_F(SocialPanelTest, AnAccountWithoutANameTakesTheSuggestionUnsaved) {
    // An empty field means that nothing usable was suggested.
    struct Case {
        std::optional<QString> suggestion;
        QString field;
    };
    // The suggestion is cleaned as typed text is: the link becomes "olivias.bakery" and "@olivia"
    // becomes "olivia". Two words, a link to another host and no suggestion all leave the field
    // blank.
    for (const Case& item :
         {Case{QStringLiteral("https://www.instagram.com/olivias.bakery/"), "olivias.bakery"},
          Case{QStringLiteral("@olivia"), "olivia"}, Case{QStringLiteral("two words"), ""},
          Case{QStringLiteral("https://evil.example/olivia"), ""}, Case{std::nullopt, ""}}) {
        SCOPED_TRACE(item.suggestion.value_or(QStringLiteral("(none)")).toStdString());
        int asked = 0;
        const auto panel = loaded(suggesting(item.suggestion, &asked));
        EXPECT_TRUE(panel->shown());
        // The source is asked once per load, even when it turns out to have nothing to offer.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(panel->field(), item.field);
        EXPECT_FALSE(panel->hasUsername());
        EXPECT_EQ(panel->saveLabel(), QStringLiteral("Add"));
        EXPECT_EQ(panel->name(), QStringLiteral("Instagram"));
        EXPECT_EQ(panel->panelKey(), QStringLiteral("social-instagram"));
        // The suggestion fills the field and goes no further. Until the person presses Add, the
        // account has no username and the cloud receives nothing.
        EXPECT_TRUE(puts().empty());
    }
    // An account with a name keeps it and asks for no suggestion.
    saveUsername("olivia");
    int asked = 0;
    const auto named = loaded(suggesting(QStringLiteral("other"), &asked));
    // The saved name settles the matter before the source is consulted, so "other" can never
    // replace "olivia" in the field.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(named->field(), QStringLiteral("olivia"));
    EXPECT_EQ(named->saveLabel(), QStringLiteral("Save"));
}

TEST_F(SocialPanelTest, OnlyUsernamesAndInstagramLinksAreSent) {
    const QString bad = social_words::word(QStringLiteral("en"), QStringLiteral("badUsername"));
    const QString notInstagram = social_words::word(QStringLiteral("en"), QStringLiteral("notInstagramLink"));
    // `username` is what the account holds after a successful save, which can differ from what was
    // sent.
    struct Case {
        QString typed;
        // Empty: refused with `error`.
        QString sent;
        QString error;
        QString username;
    };
    // The kind of text decides the error: something that reads as a link gets the message about
    // Instagram links, and anything else gets the one about usernames. The 10,000 character name
    // therefore fails as a link, while the 31 character name without a link fails as a username.
    const std::vector<Case> cases{
        {QStringLiteral(" olivias.bakery "),
         QStringLiteral("olivias.bakery"),
         {},
         QStringLiteral("olivias.bakery")},
        {QStringLiteral("@olivia_1"), QStringLiteral("@olivia_1"), {}, QStringLiteral("olivia_1")},
        // A profile link goes whole: the cloud reads the name in it.
        {QStringLiteral("https://www.instagram.com/olivia/?hl=en"),
         QStringLiteral("https://www.instagram.com/olivia/?hl=en"),
         {},
         QStringLiteral("olivia")},
        {QStringLiteral("two words"), {}, bad, {}},
        {QString(31, u'a'), {}, bad, {}},
        {QStringLiteral("olivia\u2067"), {}, bad, {}},
        {QStringLiteral(""), {}, bad, {}},
        // Instagram's domain inside another site's link is not Instagram's.
        {QStringLiteral("https://evil.example/instagram.com/olivia"), {}, notInstagram, {}},
        {QStringLiteral("https://www.instagram.com.evil.example/olivia"), {}, notInstagram, {}},
        {QStringLiteral("https://www.instagram.com/") + QString(10'000, u'x'), {}, notInstagram, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed.left(60).toStdString());
        const auto panel = loaded();
        // Without this the PUTs of earlier cases would still be in the log and the count of one
        // below would fail.
        cloud->clearRequests();
        panel->setField(item.typed);
        runTask(panel->_save());
        // The busy flag must drop on both ways out, after a refused text as well as after a
        // finished save.
        EXPECT_FALSE(panel->busy());
        EXPECT_EQ(panel->error(), item.error);
        const std::vector<Json> sentNow = puts();
        // A refused text must never reach the cloud, so the log stays empty and the account stays
        // without a username.
        if (item.sent.isEmpty()) {
            EXPECT_TRUE(sentNow.empty());
            EXPECT_FALSE(panel->hasUsername());
            continue;
        }
        ASSERT_EQ(sentNow.size(), 1u);
        // The body holds the username and nothing else, with spaces trimmed but a leading "@"
        // kept.
        EXPECT_EQ(sentNow.front()["body"], (Json{{"username", item.sent.toStdString()}}));
        // The account and the field both end with the plain name: "@olivia_1" was sent, and
        // "olivia_1" is what the panel shows.
        EXPECT_EQ(panel->account()->username, item.username);
        EXPECT_EQ(panel->field(), item.username);
        // Removes the saved name again. The next case would otherwise start with a username, and
        // the check that a refused text leaves none would fail.
        runTask(socialApi().clear());
    }
}

TEST_F(SocialPanelTest, TheCloudsRefusalShowsUnderTheFieldAndKeepsTheAccount) {
    saveUsername("olivia");
    const auto panel = loaded();
    // Laid after the first load and limited to PUT, so the panel already holds "olivia" when the
    // save is refused.
    cloud->fault(answerWith(kSocialPath, 400,
                            Json{{"error", {{"code", "invalid_username"}, {"message", "No such account."}}}},
                            "PUT"));
    panel->setField(QStringLiteral("someone"));
    runTask(panel->_save());
    // "someone" passes the panel's own check, so the refusal comes from the cloud and its message
    // is shown word for word.
    EXPECT_EQ(panel->error(), QStringLiteral("No such account."));
    // The account changes on a successful answer, not when the request is sent.
    EXPECT_EQ(panel->account()->username, QStringLiteral("olivia"));
    EXPECT_FALSE(panel->busy());
}

TEST_F(SocialPanelTest, AFailedFirstLoadShowsNothing) {
    cloud->fault(
        answerWith(kSocialPath, 500, Json{{"error", {{"code", "server_error"}, {"message", "Down."}}}}));
    // The source would offer "olivia", so an empty field below shows that a failed load does not
    // fall back on the suggestion.
    const auto panel = loaded(suggesting(QStringLiteral("olivia")));
    // Without an account the panel hides itself instead of offering an Add button for something it
    // could not read.
    EXPECT_FALSE(panel->shown());
    EXPECT_EQ(panel->field(), QString());
}

TEST_F(SocialPanelTest, TheNoteFollowsTheAccountsTrouble) {
    const auto fresh = loaded();
    // An account without a username has nothing to explain, so there is no note.
    EXPECT_EQ(fresh->note(), QString());
    saveUsername("olivia1");
    // `laid` is what the cloud is told to answer, and `note` is the key of the note, not its
    // wording.
    struct Case {
        const char* name;
        Json laid;
        const char* note;
        int posts;
    };
    // A trouble the panel does not know is treated like none: "odd" gives the same note as an
    // account with no posts.
    for (const Case& item :
         {Case{"no posts", Json{{"items", Json::array()}, {"problem", nullptr}}, "noPosts", 0},
          Case{"not found", Json{{"problem", "not_found"}}, "notFound", 0},
          Case{"unreachable", Json{{"problem", "unavailable"}}, "unavailable", 0},
          Case{"unknown trouble", Json{{"problem", "odd"}}, "noPosts", 0}}) {
        SCOPED_TRACE(item.name);
        // Must come before the load, since the panel reads the trouble and the posts then.
        laySocial(item.laid);
        const auto panel = loaded();
        EXPECT_EQ(panel->note(), QLatin1String(item.note));
        EXPECT_EQ(panel->posts().size(), item.posts);
    }
    laySocial(Json{{"problem", "not_found"}});
    auto persian = loaded();
    // The wording changes after loading, and noteText follows it without another request.
    persian->setWording(QStringLiteral("faDigits"));
    EXPECT_TRUE(persian->noteText().contains(QStringLiteral("\u2066@olivia1\u2069")))
        << persian->noteText().toStdString();
}

TEST_F(SocialPanelTest, NinePostsShowSixAndEachOpensItsLinkOrTheProfile) {
    saveUsername("olivia");
    laySocial(Json{{"problem", nullptr}});
    layPosts(9);
    const auto panel = loaded();
    // With posts and no trouble the note introduces the preview.
    EXPECT_EQ(panel->note(), QStringLiteral("preview"));
    // The cloud holds nine posts and the panel keeps the first six, so valid positions run from 0
    // to 5.
    EXPECT_EQ(panel->posts().size(), 6);
    EXPECT_EQ(panel->postLink(0), QStringLiteral("https://www.instagram.com/p/0/"));
    // Without its own link a post opens the profile.
    EXPECT_EQ(panel->postLink(1), QStringLiteral("https://www.instagram.com/olivia/"));
    // Position 6 exists in the cloud but not in the panel. Positions past either end give an empty
    // link instead of reading outside the list.
    EXPECT_EQ(panel->postLink(6), QString());
    EXPECT_EQ(panel->postLink(-1), QString());
    panel->openPost(1);
    panel->openProfile();
    // Post 1 has no link of its own, so opening it and opening the profile record the same address
    // twice.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://www.instagram.com/olivia/"),
                                   QStringLiteral("https://www.instagram.com/olivia/")}));
}

// Puts the drawn view on top of the same signed-in account and cloud. The view loads by itself, so
// tests wait for named items instead of running _load.
class SocialPanelViewTest : public SocialPanelTest {
protected:
    QQuickItem* showPanel(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The view can come back null, in which case the scope is not set. Callers assert on the
        // result before they use it.
        QQuickItem* view = show(QStringLiteral("SocialPanel"), wording, look, {720, 900});
        if (view)
            view->setProperty("scope", QVariant::fromValue(scopeOf()));
        return view;
    }
    // Gives the state object behind the view, for setting the field without typing or for reading
    // the busy flag.
    SocialPanelState* panelOf(QQuickItem* view) { return view->property("state").value<SocialPanelState*>(); }
    QString focused() {
        // An empty name can mean that nothing has the focus or that the focused item has no object
        // name.
        QQuickItem* now = harness->window()->activeFocusItem();
        return now ? now->objectName() : QString();
    }
};

TEST_F(SocialPanelViewTest, TabGoesFromTheFieldToSaveAndRemoveAndTheFieldIsNamed) {
    saveUsername("olivia");
    ASSERT_TRUE(showPanel());
    // Remove appears once the account has loaded with its username. Pressing Tab earlier would
    // find only part of the order.
    ASSERT_TRUE(waitShown(QStringLiteral("social-remove")));
    EXPECT_EQ(harlune::ui::testing::spokenNameOf(item(QStringLiteral("social-username"))),
              QStringLiteral("Instagram username"));
    item(QStringLiteral("social-username"))->forceActiveFocus(Qt::TabFocusReason);
    // The starting item plus two presses of Tab gives the three names compared below.
    QStringList order{focused()};
    for (int step = 0; step < 2; ++step) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("social-username"), QStringLiteral("social-save"),
                                  QStringLiteral("social-remove")}));
    // The keyboard's done action saves.
    item(QStringLiteral("social-username"))->forceActiveFocus();
    panelOf(harness->find(QStringLiteral("view")))->setField(QStringLiteral("olivia.two"));
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Return);
    // Return starts a save that finishes on its own time, so the test waits for the request. The
    // name saved at the start adds no PUT to the log; the one counted is the new name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return puts().size() == 1; }, 5000));
    EXPECT_EQ(puts().front()["body"], (Json{{"username", "olivia.two"}}));
}

TEST_F(SocialPanelViewTest, LabelsAndButtonsFollowTheAccount) {
    QQuickItem* view = showPanel();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitShown(QStringLiteral("social-instagram")));
    EXPECT_EQ(textOf(QStringLiteral("social-name")), QStringLiteral("Instagram"));
    EXPECT_EQ(item(QStringLiteral("social-username"))->property("placeholderText").toString(),
              QStringLiteral("yourplace"));
    EXPECT_EQ(textOf(QStringLiteral("social-save")), QStringLiteral("Add"));
    // There is nothing to remove until a username is saved.
    EXPECT_FALSE(shownNow(QStringLiteral("social-remove")));

    type(QStringLiteral("social-username"), QStringLiteral("two words"));
    ASSERT_TRUE(press(QStringLiteral("social-save")));
    ASSERT_TRUE(waitShown(QStringLiteral("social-error")));
    EXPECT_EQ(textOf(QStringLiteral("social-error")),
              social_words::word(QStringLiteral("en"), QStringLiteral("badUsername")));
    // The text was refused inside the panel, so this press sent nothing.
    EXPECT_TRUE(puts().empty());

    // Replaces the refused text through the state, so the second press saves "olivia" alone.
    panelOf(view)->setField(QStringLiteral("olivia"));
    ASSERT_TRUE(press(QStringLiteral("social-save")));
    // Remove coming into view is the sign that the save is done, after which the label, the error
    // and the note can be read.
    ASSERT_TRUE(waitShown(QStringLiteral("social-remove")));
    EXPECT_EQ(textOf(QStringLiteral("social-save")), QStringLiteral("Save"));
    EXPECT_FALSE(shownNow(QStringLiteral("social-error")));
    EXPECT_EQ(textOf(QStringLiteral("social-note")),
              social_words::word(QStringLiteral("en"), QStringLiteral("noPosts")));
    // Save was pressed twice and one PUT went out, the one with the valid name.
    ASSERT_EQ(puts().size(), 1u);
}

TEST_F(SocialPanelViewTest, RemovingAsksFirstThenClearsAndLoadsAgain) {
    saveUsername("olivia");
    QQuickItem* view = showPanel();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitShown(QStringLiteral("social-remove")));
    // This press only brings up the question; the button in it does the removing.
    ASSERT_TRUE(press(QStringLiteral("social-remove")));
    ASSERT_TRUE(waitShown(QStringLiteral("social-remove-yes")));
    EXPECT_EQ(textOf(QStringLiteral("social-remove-yes")), QStringLiteral("Remove"));
    ASSERT_TRUE(press(QStringLiteral("social-remove-yes")));
    // The button disappears when the account has no username any more, so waiting for this covers
    // both the removal and the panel's update.
    ASSERT_TRUE(waitGone(QStringLiteral("social-remove")));
    EXPECT_EQ(sent("DELETE", kSocialPath).size(), 1u);
    // One GET belongs to the first load and at least one more to the load after the removal.
    EXPECT_GE(countOf("GET", kSocialPath), 2);
    EXPECT_EQ(textOf(QStringLiteral("social-save")), QStringLiteral("Add"));
    EXPECT_FALSE(panelOf(view)->busy());
}

// The preview is the market's header and grid: the customers' view of the account, whose taps open the links
// the panel chose.
TEST_F(SocialPanelViewTest, ThePreviewIsTheMarketsHeaderAndGridAndItsTapsOpenThePanelsLinks) {
    saveUsername("olivia");
    laySocial(Json{{"problem", nullptr}});
    layPosts(9);
    ASSERT_TRUE(showPanel());
    ASSERT_TRUE(waitShown(QStringLiteral("social-preview")));
    ASSERT_TRUE(waitShown(QStringLiteral("social-grid")));
    EXPECT_TRUE(waitShown(QStringLiteral("social-network-badge")));
    EXPECT_EQ(textOf(QStringLiteral("social-handle")), QStringLiteral("@olivia"));
    EXPECT_EQ(textOf(QStringLiteral("social-network")), QStringLiteral("on Instagram"));
    // Post 1 is the one without a link, so its tile must open the profile, while 0 and 4 open
    // their own.
    const struct {
        const char* tile;
        const char* label;
        const char* opens;
    } tiles[] = {{"social-post-0", "Post 0", "https://www.instagram.com/p/0/"},
                 {"social-post-1", "Post 1", "https://www.instagram.com/olivia/"},
                 {"social-post-4", "Post 4", "https://www.instagram.com/p/4/"}};
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.tile);
        QQuickItem* found = item(QLatin1String(tile.tile));
        ASSERT_TRUE(found);
        EXPECT_EQ(harlune::ui::testing::spokenNameOf(found), QLatin1String(tile.label));
        // Emptied before each tap, so the comparison sees the link of this tile alone.
        opened.clear();
        harness->click(found);
        EXPECT_EQ(opened, QStringList{QLatin1String(tile.opens)});
    }
    // Tiles are numbered from 0, so this would be the seventh of nine posts, one more than the
    // panel keeps.
    EXPECT_FALSE(item(QStringLiteral("social-post-6")));
    opened.clear();
    ASSERT_TRUE(press(QStringLiteral("social-profile")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.instagram.com/olivia/")});
}

TEST_F(SocialPanelViewTest, Pictures) {
    saveUsername("olivias.bakery");
    laySocial(Json{{"problem", nullptr}});
    layPosts(9);
    // One picture each for the plain, the dark and the Persian look. The name is also the name the
    // picture is saved under.
    struct Shot {
        const char* name;
        const char* wording;
        Look look;
    };
    for (const Shot& shot : {Shot{"social_panel", "en", {}}, Shot{"social_panel_dark", "en", {true, false}},
                             Shot{"social_panel_fa", "faDigits", {false, true}}}) {
        SCOPED_TRACE(shot.name);
        QQuickItem* view = showPanel(QLatin1String(shot.wording), shot.look);
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitShown(QStringLiteral("social-preview")));
        // Tile 5 is the last of the six, so the grid is complete before the picture is taken.
        ASSERT_TRUE(waitShown(QStringLiteral("social-post-5")));
        EXPECT_FALSE(item(QStringLiteral("social-post-6")));
        EXPECT_EQ(textOf(QStringLiteral("social-handle")), QStringLiteral("@olivias.bakery"));
        // An item can count as shown before its final look is drawn, so the picture waits a little
        // longer and then for the frames to run.
        QTest::qWait(200);
        runFrames();
        savePicture(QLatin1String(shot.name));
    }
}

} // namespace
} // namespace brenvik::settings_testing
