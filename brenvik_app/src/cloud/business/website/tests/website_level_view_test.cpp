#include "brenvik_app/src/cloud/business/website/website_level_picker.h"

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;

const QString kLevelViewTenant = QStringLiteral("biz_bakery");
const QString kLevelViewPath = QStringLiteral("/api/t/biz_bakery/sites/12/level");

class WebsiteLevelViewTest : public AccountViewTest {
protected:
    ~WebsiteLevelViewTest() override {
        // The view inside the harness works with the session, so the harness is taken down first.
        harness.reset();
        session.reset();
        runFrames();
    }
    // The picker of the bakery's site in `wording`, shown once its first read ended.
    QQuickItem* showPicker(const QString& wording, Look look) {
        QQuickItem* view = show(QStringLiteral("WebsiteLevelPicker"), wording, look, {560, 420});
        if (!view)
            return nullptr;
        view->setProperty("tenant", kLevelViewTenant);
        view->setProperty("app", 12);
        // A state that is not there yet counts as still loading, so the wait goes on instead of
        // dereferencing null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return state(view) && !state(view)->loading(); }, 10'000));
        return view;
    }
    // Null for a null view, and also when the property holds no picker state.
    static WebsiteLevelPickerState* state(QQuickItem* view) {
        return view ? view->property("state").value<WebsiteLevelPickerState*>() : nullptr;
    }
    // Also false when no item has that name, so a false result alone does not prove that an
    // unchecked option is on screen.
    bool checkedNow(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->property("checked").toBool();
    }
};

TEST_F(WebsiteLevelViewTest, TheLevelInEveryLook) {
    // The first flag of Look is the dark theme and the second the right-to-left layout, as the
    // picture names show.
    const struct {
        const char* wording;
        Look look;
        const char* picture;
    } looks[] = {
        {"en", Look{false, false}, "website-level-light"},
        {"en", Look{true, false}, "website-level-dark"},
        {"fa", Look{false, true}, "website-level-fa-rtl"},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        signInToWorkspace(QStringLiteral("acct_owner"), kLevelViewTenant);
        // Stored before the view opens, so its first read finds 3 and has nothing to raise.
        runTask(setSiteLevel(session->api(), kLevelViewTenant, 12, 3));
        QQuickItem* view = showPicker(QString::fromLatin1(one.wording), one.look);
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitShown(QStringLiteral("website-level-3")));
        EXPECT_TRUE(checkedNow(QStringLiteral("website-level-3")));
        EXPECT_FALSE(checkedNow(QStringLiteral("website-level-2")));
        EXPECT_FALSE(shownNow(QStringLiteral("website-level-error")));
        EXPECT_FALSE(shownNow(QStringLiteral("website-level-loading")));
        EXPECT_EQ(textOf(QStringLiteral("website-level-title")),
                  websiteLevelWord(QString::fromLatin1(one.wording), QStringLiteral("title")));
        savePicture(QString::fromLatin1(one.picture));
        // Replacing the harness destroys the old view while its session still exists; only then is
        // the session dropped. The next round signs in again and starts with an empty harness.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        session.reset();
        runFrames();
    }
}

TEST_F(WebsiteLevelViewTest, ClickingAnOptionSavesItAndTheErrorButtonReadsAgain) {
    signInToWorkspace(QStringLiteral("acct_owner"), kLevelViewTenant);
    CloudStandin::Fault refused =
        answerWith(kLevelViewPath, 500, Json{{"error", {{"code", "down"}, {"message", "Down."}}}});
    refused.count = 1;
    cloud->fault(refused);
    QQuickItem* view = showPicker(QStringLiteral("en"), Look{});
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitShown(QStringLiteral("website-level-error")));
    EXPECT_EQ(textOf(QStringLiteral("website-level-error")),
              QStringLiteral("Your website could not be loaded. Please try again."));
    EXPECT_FALSE(item(QStringLiteral("website-level-2"))->isEnabled());
    // Inert before the level is known.
    ASSERT_TRUE(press(QStringLiteral("website-level-3")));
    EXPECT_TRUE(sent("PUT", kLevelViewPath).empty());
    EXPECT_FALSE(checkedNow(QStringLiteral("website-level-3")));

    ASSERT_TRUE(press(QStringLiteral("website-level-error")));
    ASSERT_TRUE(waitGone(QStringLiteral("website-level-error")));
    // The stand-in's first level is 1: raised to 2 once.
    EXPECT_TRUE(checkedNow(QStringLiteral("website-level-2")));
    ASSERT_EQ(sent("PUT", kLevelViewPath).size(), 1u);

    ASSERT_TRUE(press(QStringLiteral("website-level-3")));
    // The count of two includes the earlier raise to 2. It is reached as soon as the request
    // arrives, before the answer is handled, so the wait also needs busy to end.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sent("PUT", kLevelViewPath).size() == 2 && !state(view)->busy(); }, 10'000));
    EXPECT_EQ(sent("PUT", kLevelViewPath).back()["body"], (Json{{"level", 3}}));
    EXPECT_TRUE(checkedNow(QStringLiteral("website-level-3")));
    EXPECT_FALSE(checkedNow(QStringLiteral("website-level-2")));

    // A refused save keeps the choice that was stored.
    CloudStandin::Fault failing =
        answerWith(kLevelViewPath, 503, Json{{"error", {{"code", "busy"}, {"message", "Busy."}}}}, "PUT");
    failing.count = 1;
    cloud->fault(failing);
    // Level 3 is stored at this point. The press asks for 2, the one PUT is refused, and the check
    // mark has to be on 3 once the error shows.
    ASSERT_TRUE(press(QStringLiteral("website-level-2")));
    ASSERT_TRUE(waitShown(QStringLiteral("website-level-error")));
    EXPECT_EQ(textOf(QStringLiteral("website-level-error")),
              QStringLiteral("Your website could not be saved. Please try again."));
    EXPECT_TRUE(checkedNow(QStringLiteral("website-level-3")));
    EXPECT_FALSE(checkedNow(QStringLiteral("website-level-2")));
}

} // namespace
} // namespace brenvik
