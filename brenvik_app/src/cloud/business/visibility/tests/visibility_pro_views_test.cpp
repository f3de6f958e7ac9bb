/*
 * Runs the Pro panel as real QML against a test cloud and checks it as a user meets it: filling in
 * the form, reading reports, pressing choices and links. A test first lays down what the cloud
 * will answer, then calls showPanel(), waits with waitLoaded() and only then reads texts or
 * presses items. That order matters, because the panel loads as soon as it has its session.
 * Effects are checked from the outside, through the requests the cloud received and the links
 * noted in place of being opened. The last test saves pictures of the panel's states in three
 * looks.
 */
#include "brenvik_app/src/cloud/business/visibility/tests/visibility_pro_fixture.h"

#include <functional>

namespace brenvik::pro_testing {
namespace {

using harlune::ui::testing::Look;

// Adds to ProTest what the tests of the whole panel share: loading it, waiting for it and finding
// a request it sent.
class VisibilityProViews : public ProTest {
protected:
    // The panel in a scrolling page, handed the session once loaded.
    QQuickItem* showPanel(const QString& wording = QStringLiteral("en"), Look look = {},
                          QSize size = {900, 1400}) {
        // %1 takes the page's height and %2 the wording. The panel keeps 20 on either side, so a
        // page 900 wide leaves it 860.
        const QString body =
            QStringLiteral(
                "Item { width: parent.width; height: %1\n"
                "  VisibilityProPanel { objectName: \"view\"; x: 20; y: 20; width: parent.width - 40;\n"
                "    tenant: \"biz_bakery\"; wording: \"%2\" } }")
                .arg(size.height())
                .arg(wording);
        QQuickItem* root = harness->load(body, size, look);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns a pointer.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (view && session)
            view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        // Each showPanel() loads a new panel, so the link opener has to be handed over again every
        // time.
        if (VisibilityProPanel* pro = state())
            pro->setUrlOpener(noter());
        return view;
    }
    // Looked up on each call and not kept, since a later showPanel() replaces the panel and a
    // stored pointer would dangle. Null when the page has no view.
    VisibilityProPanel* state() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("state").value<VisibilityProPanel*>() : nullptr;
    }
    // True means settled, not successful: a failed load counts as well, so a test for a failure
    // can use it too. The state is checked for null first because the view may not exist yet.
    bool waitLoaded() {
        return QTest::qWaitFor(
            [&] { return state() && (state()->loaded() || state()->loadFailed()) && !state()->busy(); },
            10'000);
    }
    // Looks through everything the cloud has recorded so far, so an earlier request that matches
    // is enough. Only the end of the path is compared, as the search's id stands in the middle.
    bool waitRequest(const char* method, const QString& ending) {
        return QTest::qWaitFor(
            [&] {
                for (const Json& request : cloud->requests()) {
                    const QString path = platform::toQString(request.value("path", std::string()));
                    if (request.value("method", std::string()) == method && path.endsWith(ending))
                        return true;
                }
                return false;
            },
            10'000);
    }
    // The report of every state the cloud may send, newest first.
    void layReports() {
        // The name carries a tag and U+202E, which turns the text direction around, so the heading
        // has something to get wrong.
        Json complete = proRecord("complete");
        complete["inputs"]["name"] = "<b>Olivia's</b> \u202Ebakery";
        lay(Json{{"searches", Json::array({proRecord("select"), complete, proRecord("unfinished"),
                                           proRecord("running")})}});
    }
};

TEST_F(VisibilityProViews, TheFormStartsASearchAndShowsWhatIsMissing) {
    enter();
    lay(Json{{"profile", {{"name", "Olivia's Bakery"}}}});
    showPanel();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(textOf(QStringLiteral("pro-chip")), "Available now");
    EXPECT_EQ(textOf(QStringLiteral("pro-credits")), "1 search left (1 free this month)");
    EXPECT_EQ(textOf(QStringLiteral("pro-name")), "Olivia's Bakery");
    EXPECT_EQ(textOf(QStringLiteral("pro-start")), "Check Olivia's Bakery");
    // The name came from the profile but the area is still empty, so this press has to stay on the
    // form and mark that one field.
    ASSERT_TRUE(press(QStringLiteral("pro-start")));
    ASSERT_TRUE(waitShown(QStringLiteral("pro-area-error")));
    EXPECT_EQ(textOf(QStringLiteral("pro-area-error")), "Enter postcode or area.");
    EXPECT_FALSE(shownNow(QStringLiteral("pro-name-error")));
    type(QStringLiteral("pro-area"), QStringLiteral("N1 7GU"));
    type(QStringLiteral("pro-cuisine"), QStringLiteral("bakery"));
    // Typing has to reach the state, since the search is started from there.
    EXPECT_EQ(state()->area(), "N1 7GU");
    ASSERT_TRUE(press(QStringLiteral("pro-start")));
    ASSERT_TRUE(waitShown(QStringLiteral("pro-report-progress")));
    EXPECT_EQ(textOf(QStringLiteral("pro-report-heading")), "Olivia's Bakery");
    // A started search is followed by polling; without it the progress line would stay until the
    // page is loaded again.
    EXPECT_TRUE(state()->polling());
}

TEST_F(VisibilityProViews, ReportsOfEveryStateOfferTheirChoicesAndLinks) {
    enter();
    layReports();
    showPanel();
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(state()->reports().size(), 4);
    // Markup and bidi controls from the cloud are shown as plain text.
    QQuickItem* heading = nullptr;
    // Several reports have a heading with the same object name, so the whole tree is walked and
    // the one with the marked-up name picked by its text.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
        if (at->objectName() == u"pro-report-heading" &&
            at->property("text").toString().contains(QStringLiteral("Olivia's</b>")))
            heading = at;
        for (QQuickItem* child : at->childItems())
            walk(child);
    };
    walk(harness->window()->contentItem());
    ASSERT_NE(heading, nullptr);
    // Each report has its own sections: the shown one of that name.
    const auto shownText = [&](const QString& name) {
        QString text;
        // Depth first, and the first visible item with a text wins: once text is filled, later
        // matches are passed over. Hidden sections of other reports share the name and are skipped
        // by isVisible().
        std::function<void(QQuickItem*)> find = [&](QQuickItem* at) {
            if (text.isEmpty() && at->objectName() == name && at->isVisible())
                text = at->property("text").toString();
            for (QQuickItem* child : at->childItems())
                find(child);
        };
        find(harness->window()->contentItem());
        return text;
    };
    // The text alone would look the same either way; PlainText is what keeps the tag from being
    // interpreted.
    EXPECT_EQ(heading->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(textOf(QStringLiteral("pro-maps-position-2")), "Not in top 20");
    EXPECT_EQ(shownText(QStringLiteral("pro-headline")), "You show up in 2 of 3 searches");
    EXPECT_EQ(shownText(QStringLiteral("pro-expired")), "Google listing details are removed after 30 days.");

    // The assistant's block is opened first, as its links lie inside it.
    ASSERT_TRUE(press(QStringLiteral("pro-assistant-gemini")));
    ASSERT_TRUE(press(QStringLiteral("pro-cited-link")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://a.example.test/x")});

    ASSERT_TRUE(press(QStringLiteral("pro-candidate-0")));
    ASSERT_TRUE(waitRequest("POST", QStringLiteral("/select")));
    // The choice has to be finished before the next press, because waitLoaded() also waits for the
    // panel to stop being busy.
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(press(QStringLiteral("pro-none-of-these")));
    ASSERT_TRUE(waitRequest("POST", QStringLiteral("/cancel")));
}

TEST_F(VisibilityProViews, PicturesOfThePanelsStates) {
    enter();
    layReports();
    // The two flags of a look are dark and right-to-left, in that order, as the rows show; the
    // Persian row also uses replaced digits.
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } looks[] = {{"light", "en", {}}, {"dark", "en", {true, false}}, {"fa-rtl", "faDigits", {false, true}}};
    for (const auto& one : looks) {
        SCOPED_TRACE(one.name);
        const QString suffix = QLatin1String(one.name);
        lay(Json{{"status", "available"}, {"free_credits", 1}, {"checkout_enabled", true}});
        showPanel(QLatin1String(one.wording), one.look, {900, 3400});
        ASSERT_TRUE(waitLoaded());
        savePicture(QStringLiteral("visibility-pro-open-") + suffix);

        // Without credits and without checkout there is no way to start a search, so the form
        // disappears. The same panel is reloaded here, and the wait is for the form, since
        // loaded() is already true from before.
        lay(Json{{"free_credits", 0}, {"checkout_enabled", false}});
        state()->reload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->formShown(); }, 10'000));
        savePicture(QStringLiteral("visibility-pro-no-credits-") + suffix);

        lay(Json{{"status", "coming_soon"}});
        showPanel(QLatin1String(one.wording), one.look, {900, 500});
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(press(QStringLiteral("pro-notify")));
        ASSERT_TRUE(waitShown(QStringLiteral("pro-thanks")));
        savePicture(QStringLiteral("visibility-pro-coming-soon-") + suffix);

        // The fault has to be in place before the panel loads, so that its very first request
        // fails.
        cloud->fault(answerWith(kProPath, 503, Json::object()));
        showPanel(QLatin1String(one.wording), one.look, {900, 400});
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(waitShown(QStringLiteral("pro-try-again")));
        savePicture(QStringLiteral("visibility-pro-failed-") + suffix);
        // Left in place, the fault would make the next look's first load fail as well.
        cloud->clearFaults();
    }
}

} // namespace
} // namespace brenvik::pro_testing
