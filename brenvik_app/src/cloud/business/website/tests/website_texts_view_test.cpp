/*
 * Drives the website texts screen through its own controls, found by item name, and checks the
 * texts it shows and the request it finally sends. Before each test the engine is started and a
 * restaurant made; a test then calls show(), and waitIdle() must succeed before it presses
 * anything. Presses and typing go through the view, while screen() reads the state behind it. What
 * the save carried is read from the fixture's remote.
 */
#include "brenvik_app/src/cloud/business/website/website_texts_screen.h"

#include "brenvik_app/src/cloud/business/website/tests/website_engine_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::website_testing {
namespace {

class WebsiteTextsViewTest : public WebsiteEngineTest {
protected:
    void SetUp() override {
        startEngine();
        makeRestaurant();
    }
    // Looked up afresh on each call, because a test may replace the harness and a kept pointer
    // would then outlive its view. Null while there is no view or its "screenState" is of another
    // type.
    WebsiteTextsScreenState* screen() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("screenState").value<WebsiteTextsScreenState*>() : nullptr;
    }
    // Idle needs an outcome, data or an error, as well as not being busy; otherwise a wait begun
    // before loading starts would end at once. A failed load therefore also returns true, so a
    // test that needs data has to check hasData() itself.
    bool waitIdle() {
        return waitUntil(
            [&] { return screen() && !screen()->busy() && (screen()->hasData() || screen()->error() != ""); },
            std::chrono::seconds(30));
    }
    // The item name "fold-title" carries no page key, so the search stays inside that page's card.
    // A missing card or title gives an empty text, which fails the comparison instead of crashing.
    QString foldTitle(const QString& page) {
        QQuickItem* card = item(QStringLiteral("page-card/") + page);
        QQuickItem* title =
            card ? harlune::ui::testing::findItem(card, QStringLiteral("fold-title")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
};

TEST_F(WebsiteTextsViewTest, TheEditorInEveryLook) {
    const struct {
        const char* wording;
        Look look;
        const char* picture;
    } looks[] = {
        {"en", Look{false, false}, "website-texts-light"},
        {"en", Look{true, false}, "website-texts-dark"},
        {"fa", Look{false, true}, "website-texts-fa-rtl"},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        ASSERT_TRUE(show(QStringLiteral("WebsiteTextsScreen"), QString::fromLatin1(one.wording), one.look));
        ASSERT_TRUE(waitIdle());
        // waitIdle() also accepts an error, so the data is required separately and the error text
        // is printed when it is absent.
        ASSERT_TRUE(screen()->hasData()) << screen()->error().toStdString();
        EXPECT_TRUE(shown(QStringLiteral("texts-look-in-design")));
        EXPECT_TRUE(shown(QStringLiteral("name")));
        EXPECT_TRUE(shown(QStringLiteral("site/about")));
        EXPECT_TRUE(shown(QStringLiteral("save-website-texts")));
        // The home page starts folded, so its title field is not shown until the fold is pressed.
        EXPECT_FALSE(shown(QStringLiteral("page/home/title")));
        ASSERT_TRUE(press(QStringLiteral("page-fold/home")));
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("page/home/0/title")));
        // A restaurant made without the template's examples heads its home page with its own name.
        EXPECT_EQ(textOf(QStringLiteral("page/home/0/title")), QStringLiteral("Olive"));
        // Item names count sections from 0 while the headings count from 1, so item "home/0" reads
        // "Section 1". Only the Persian look is right to left, which lets the flag choose the
        // expected wording.
        EXPECT_EQ(textOf(QStringLiteral("section-heading/home/0")),
                  one.look.rtl ? QStringLiteral("بخش 1: سربرگ") : QStringLiteral("Section 1: hero"));
        savePicture(QString::fromLatin1(one.picture));
        // Every round gets a fresh harness, so a fold opened in one look cannot carry over to the
        // next, where the home page is expected to be folded again.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    }
}

// One continuous session: the edits pile up and a single save at the end must carry them all.
// Later steps rely on the positions left by earlier ones, so moving or removing a step can shift
// the indexes below.
TEST_F(WebsiteTextsViewTest, SectionsPagesAndTheSaveByTheirControls) {
    ASSERT_TRUE(show(QStringLiteral("WebsiteTextsScreen")));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(press(QStringLiteral("page-fold/home")));
    ASSERT_TRUE(press(QStringLiteral("section-down/home/0")));
    // Item names follow the position, not the section: after the move, index 0 holds the list and
    // index 1 the hero that was first.
    EXPECT_EQ(textOf(QStringLiteral("section-heading/home/0")), QStringLiteral("Section 1: list"));
    EXPECT_EQ(textOf(QStringLiteral("section-heading/home/1")), QStringLiteral("Section 2: hero"));
    // The first section cannot move up, the last not down.
    EXPECT_FALSE(item(QStringLiteral("section-up/home/0"))->isEnabled());
    // Index 3 is the last section, so the home page has four, and the gallery added next lands at
    // index 4.
    EXPECT_FALSE(item(QStringLiteral("section-down/home/3"))->isEnabled());

    // A new gallery section's address survives closing and opening the page again.
    ASSERT_TRUE(press(QStringLiteral("add-section/home/gallery")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("new-section/home/4/1")));
    retype(QStringLiteral("new-section/home/4/1"), QStringLiteral("https://x.test/c.jpg"));
    ASSERT_TRUE(press(QStringLiteral("page-fold/home")));
    // Waiting until the field is gone proves that the page really closed; without it the next
    // waitShown() could be met by the field from before.
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("new-section/home/4/1")); }));
    ASSERT_TRUE(press(QStringLiteral("page-fold/home")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("new-section/home/4/1")));
    EXPECT_EQ(textOf(QStringLiteral("new-section/home/4/1")), QStringLiteral("https://x.test/c.jpg"));

    ASSERT_TRUE(press(QStringLiteral("page-fold/vouchers")));
    ASSERT_TRUE(press(QStringLiteral("hide-page/vouchers")));
    // A removed page keeps its card and is only marked in the title; the removal itself travels
    // with the save, as "removePages".
    EXPECT_EQ(foldTitle(QStringLiteral("vouchers")), QStringLiteral("Gift vouchers (removed)"));

    // "Add page" asks for the title; cancelling adds nothing.
    ASSERT_TRUE(press(QStringLiteral("add-page")));
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("new-page-title")));
    // The dialog lies above the page, outside the page's own items.
    harlune::ui::testing::typeInto(harness->window(), item(QStringLiteral("new-page-title")),
                                   QStringLiteral("  Events "));
    fprintf(stderr, "DEBUG field=[%s]\n", qPrintable(textOf(QStringLiteral("new-page-title"))));
    ASSERT_TRUE(press(QStringLiteral("new-page-add")));
    QTest::qWait(300);
    fprintf(stderr, "DEBUG pages=%s dialog=%d\n", screen()->newPageList().dump().c_str(),
            shown(QStringLiteral("new-page-title")) != nullptr);
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("new-page/0")));
    // The title was typed with spaces around it, so this also checks that they are dropped.
    EXPECT_EQ(textOf(QStringLiteral("new-page-heading/0")), QStringLiteral("New page: Events"));
    EXPECT_EQ(textOf(QStringLiteral("new-page-text/0")), QStringLiteral("Your text"));
    ASSERT_TRUE(press(QStringLiteral("add-page")));
    ASSERT_TRUE(press(QStringLiteral("ask-text-cancel")));
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("new-page-title")); }));
    // The page added before is "new-page/0"; one wrongly added by the cancelled dialog would be
    // "new-page/1".
    EXPECT_FALSE(item(QStringLiteral("new-page/1")));

    retype(QStringLiteral("page/home/title"), QStringLiteral("Start"));
    // Emptied just before the save, so that the request read below comes from this press and not
    // from earlier traffic.
    remote->clearSent();
    ASSERT_TRUE(press(QStringLiteral("save-website-texts")));
    ASSERT_TRUE(waitUntil([&] { return snack().startsWith(QStringLiteral("Website saved.")); },
                          std::chrono::seconds(30)))
        << snack().toStdString();
    const Json sent = remote->sent(QStringLiteral("business.saveWebsite"))["n"];
    EXPECT_EQ(sent["pages"]["home"]["title"], "Start");
    // Entry 4 follows the four existing sections, 0 to 3, and must hold the address that was typed
    // before the page was folded.
    EXPECT_EQ(sent["pages"]["home"]["layout"][4]["add"]["images"], Json::array({"https://x.test/c.jpg"}));
    EXPECT_EQ(sent["removePages"], Json::array({"vouchers"}));
    EXPECT_EQ(sent["newPages"][0]["title"], "Events");
    ASSERT_TRUE(waitIdle());
    // Once saved, the page is no longer listed among the new ones.
    EXPECT_FALSE(item(QStringLiteral("new-page/0")));
}

TEST_F(WebsiteTextsViewTest, WithoutTheEngineLinkOnlyTheFailureAndTryAgainShow) {
    // The last argument shows the screen without the engine link, so waitIdle() ends here through
    // its error branch, not through data.
    ASSERT_TRUE(show(QStringLiteral("WebsiteTextsScreen"), QStringLiteral("en"), Look{}, false));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(textOf(QStringLiteral("website-texts-error")),
              QStringLiteral("Bad state: Your business is not connected."));
    EXPECT_TRUE(shown(QStringLiteral("website-texts-retry")));
    EXPECT_FALSE(shown(QStringLiteral("website-texts-form")));
    EXPECT_FALSE(shown(QStringLiteral("save-website-texts")));
}

} // namespace
} // namespace brenvik::website_testing
