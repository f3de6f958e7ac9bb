/*
 * Checks who gets the home page's shortcut to customer reviews, and that pressing it opens the
 * reviews page of the business. Each test enters the bakery as an account, then shows the
 * shortcut, whose state depends on that account. Visibility is checked in the model, on screen and
 * in the layout, and the page by its request.
 */
#include "brenvik_app/src/cloud/pages/home/reviews_shortcut.h"
#include "brenvik_app/src/cloud/pages/home/tests/home_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::home_testing {
namespace {

class ReviewsShortcut : public HomeTest {
protected:
    // Enter as an account first. Each call replaces the remembered view, so shortcutView() gives
    // the latest one, and null before the first.
    ReviewsShortcutState* showShortcut(const QString& wording = QStringLiteral("en"), Look look = {}) {
        _view = show(QStringLiteral("ReviewsShortcut"), wording, look, {640, 420});
        return modelOf<ReviewsShortcutState>(_view);
    }
    QQuickItem* shortcutView() const { return _view; }

private:
    QQuickItem* _view = nullptr;
};

TEST_F(ReviewsShortcut, OnlyPeopleWhoSeeTheWholeBusinessesOrdersGetIt) {
    // This account has the same viewer role as acct_viewer, which gets no shortcut; the added
    // website_orders permission makes the difference.
    seedPeople({QStringLiteral("acct_t_orders")},
               Json::array({membership("acct_t_orders", kBakery, "viewer",
                                       {{"permissions", Json::array({"website_orders"})}})}));
    const struct {
        const char* account;
        bool shown;
    } cases[] = {
        {"acct_owner", true},
        {"acct_admin", true},
        // A member without a section sees the website's orders by default.
        {"acct_baker", true},
        {"acct_viewer", false},
        {"acct_t_orders", true},
        // Section staff, even with the website's orders among their permissions.
        {"acct_section", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        enterAs(QString::fromLatin1(c.account), kBakery);
        ReviewsShortcutState* state = showShortcut();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->shown(), c.shown);
        EXPECT_EQ(shownNow(QStringLiteral("reviews-shortcut")), c.shown);
        // A hidden shortcut must also take no height, or it would leave a gap on the page.
        EXPECT_EQ(shortcutView()->implicitHeight() > 0, c.shown);
    }
}

TEST_F(ReviewsShortcut, OpensTheBusinessReviews) {
    enterAs(QStringLiteral("acct_owner"), kBakery);
    ASSERT_TRUE(showShortcut());
    EXPECT_EQ(textOf(QStringLiteral("reviews-shortcut-title")), QStringLiteral("Customers\u2019 reviews"));
    EXPECT_EQ(textOf(QStringLiteral("reviews-shortcut-text")),
              QStringLiteral("Read them, answer, or report one"));
    EXPECT_EQ(textOf(QStringLiteral("open-reviews")), QStringLiteral("Reviews"));
    savePicture(QStringLiteral("reviews-shortcut"));
    ASSERT_TRUE(showShortcut(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("reviews-shortcut-dark"));
    ASSERT_TRUE(showShortcut(QStringLiteral("fa"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("reviews-shortcut-title")), QStringLiteral("نظرهای مشتریان"));
    EXPECT_EQ(textOf(QStringLiteral("open-reviews")), QStringLiteral("نظرها"));
    savePicture(QStringLiteral("reviews-shortcut-fa"));

    // The last view shown is the Persian one, so the press and the page it opens are in that
    // wording.
    ASSERT_TRUE(press(QStringLiteral("open-reviews")));
    ASSERT_TRUE(waitShown(QStringLiteral("reviews-overlay-page")));
    // The overlay can appear before its data is asked for, so the request is waited for
    // separately. Its path names the business, which shows that the right one's reviews are
    // opened.
    ASSERT_TRUE(
        waitUntil([&] { return countOf("GET", QStringLiteral("/api/t/biz_bakery/market/reviews")) > 0; }));
    ASSERT_TRUE(waitShown(QStringLiteral("reviews-title")));
    savePicture(QStringLiteral("reviews-shortcut-opened-fa"));
    ASSERT_TRUE(press(QStringLiteral("page-back")));
    EXPECT_TRUE(waitGone(QStringLiteral("reviews-overlay-page")));
}

} // namespace
} // namespace brenvik::home_testing
