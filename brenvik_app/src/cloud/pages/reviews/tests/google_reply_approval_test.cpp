/*
 * Runs the Google reply dialog over an offscreen reviews page. The tests show the page, start the
 * dialog as a task on the page's view, work its field and buttons by object name, and wait for the
 * task to end before reading its answer. The task's result has two layers: the outer one is filled
 * when the task ends, and the inner one stays empty when no text was approved. That keeps an
 * approved empty text apart from a cancelled dialog.
 */
#include "brenvik_app/src/cloud/pages/reviews/google_reply_approval.h"
#include "brenvik_app/src/cloud/pages/reviews/tests/reviews_fixture.h"

#include "harlune_ui/testing/view_tasks.h"

#include <gtest/gtest.h>

namespace brenvik::reviews_testing {
namespace {

using harlune::ui::testing::startTask;

class GoogleReplyApproval : public ReviewsTest {
protected:
    // Signs in before showPage(), because the page loads the reviews of the business the session
    // is in.
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery")); }
};

TEST_F(GoogleReplyApproval, AnswersTheFieldAsItStandsOrNothing) {
    ASSERT_TRUE(showPage());
    auto plain = startTask(showGoogleReplyApproval(view(), QStringLiteral("  Thanks  ")));
    ASSERT_TRUE(waitShown("google-reply-draft"));
    EXPECT_EQ(textOf("dialog-title-text"), QStringLiteral("Your Google reply"));
    EXPECT_FALSE(shownNow("google-reply-note"));
    EXPECT_EQ(textOf("google-reply-approve"), QStringLiteral("Post to Google"));
    // The blanks count too: two before, six letters and two after make 10.
    EXPECT_EQ(textOf("google-reply-counter"), QStringLiteral("10/4096"));
    // Not focused on opening.
    EXPECT_FALSE(item("google-reply-draft")->hasActiveFocus());
    savePicture(QStringLiteral("google-reply-plain"));
    ASSERT_TRUE(press("google-reply-approve"));
    ASSERT_TRUE(waitUntil([&] { return plain.done(); }));
    // The first star opens the finished task's result, the second the approved text, which keeps
    // its outer blanks.
    EXPECT_EQ(**plain.result, QStringLiteral("  Thanks  "));

    auto emptied = startTask(showGoogleReplyApproval(view(), QStringLiteral("Hi"), true));
    ASSERT_TRUE(waitShown("google-reply-draft"));
    item("google-reply-draft")->setProperty("text", QString());
    ASSERT_TRUE(press("google-reply-approve"));
    ASSERT_TRUE(waitUntil([&] { return emptied.done(); }));
    // Approving an emptied field is still an answer, so the inner optional holds an empty string;
    // the caller decides what that means.
    ASSERT_TRUE(emptied.result->value().has_value());
    EXPECT_EQ(**emptied.result, QString());

    // The third argument marks a suggested text, the fourth a reply that replaces an existing one.
    auto cancelled = startTask(showGoogleReplyApproval(view(), QStringLiteral("Hi"), false, true));
    ASSERT_TRUE(waitShown("google-reply-draft"));
    ASSERT_TRUE(press("google-reply-cancel"));
    ASSERT_TRUE(waitUntil([&] { return cancelled.done(); }));
    EXPECT_FALSE(cancelled.result->value().has_value());

    // Without a window to open in, nothing is answered.
    auto nowhere = startTask(showGoogleReplyApproval(nullptr, QStringLiteral("Hi")));
    ASSERT_TRUE(waitUntil([&] { return nowhere.done(); }));
    EXPECT_FALSE(nowhere.result->value().has_value());
}

TEST_F(GoogleReplyApproval, TextBeyondTheLimitIsCut) {
    ASSERT_TRUE(showPage());
    const QString tooLong(5000, u'a');
    auto started = startTask(showGoogleReplyApproval(view(), tooLong, true));
    ASSERT_TRUE(waitShown("google-reply-draft"));
    // The starting text is cut as well, from 5000 characters to the limit.
    EXPECT_EQ(textOf("google-reply-draft").size(), kGoogleReplyMaxLength);
    // A paste into the full field adds nothing; typing neither.
    QQuickItem* field = item("google-reply-draft");
    // Setting the property replaces the whole text as a paste would: 4096 and 6 more are cut back
    // to 4096.
    field->setProperty("text", textOf("google-reply-draft") + QStringLiteral("pasted"));
    EXPECT_EQ(textOf("google-reply-draft").size(), kGoogleReplyMaxLength);
    type("google-reply-draft", QStringLiteral("zz"));
    EXPECT_EQ(textOf("google-reply-draft"), QString(kGoogleReplyMaxLength, u'a'));
    // A paste into a field with room is cut at the limit.
    field->setProperty("text", QString(4090, u'b'));
    // 4090 and 10 make 4100, four too many, so the digits 6 to 9 fall away.
    field->setProperty("text", QString(4090, u'b') + QStringLiteral("0123456789"));
    EXPECT_EQ(textOf("google-reply-draft"), QString(4090, u'b') + QStringLiteral("012345"));
    EXPECT_EQ(textOf("google-reply-counter"), QStringLiteral("4096/4096"));
    ASSERT_TRUE(press("google-reply-approve"));
    ASSERT_TRUE(waitUntil([&] { return started.done(); }));
    ASSERT_TRUE(started.result->value().has_value());
    EXPECT_EQ(started.result->value()->size(), kGoogleReplyMaxLength);
}

TEST_F(GoogleReplyApproval, PersianWordingMirrorsAndCountsInPersianDigits) {
    ASSERT_TRUE(showPage(QStringLiteral("fa"), Look{false, true}));
    auto started = startTask(showGoogleReplyApproval(view(), QStringLiteral("سلام"), true, true));
    ASSERT_TRUE(waitShown("google-reply-draft"));
    EXPECT_EQ(textOf("dialog-title-text"), QStringLiteral("پاسخ پیشنهادی"));
    EXPECT_EQ(textOf("google-reply-approve"), QStringLiteral("جایگزینی پاسخ در گوگل"));
    // The four letters are counted in Persian digits under "fa" as well, not just under
    // "faDigits".
    EXPECT_EQ(textOf("google-reply-counter"), QStringLiteral("۴/۴۰۹۶"));
    savePicture(QStringLiteral("google-reply-fa"));
    ASSERT_TRUE(press("google-reply-cancel"));
    ASSERT_TRUE(waitUntil([&] { return started.done(); }));
}

} // namespace
} // namespace brenvik::reviews_testing
