#include "brenvik_app/src/cloud/pages/reviews/google_reply_approval.h"
#include "brenvik_app/src/cloud/pages/reviews/review_records.h"
#include "brenvik_app/src/cloud/pages/reviews/reviews_requests.h"
#include "brenvik_app/src/cloud/pages/reviews/reviews_texts.h"
#include "brenvik_app/src/cloud/pages/reviews/tests/reviews_fixture.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

namespace brenvik::reviews_testing {
namespace {

TEST(ReviewRecords, ReadsEachFieldLenientlyWithItsDefault) {
    const BusinessReview empty = BusinessReview::fromJson(Json::object());
    EXPECT_EQ(empty.id, QString());
    // An entry that names no source counts as an own review, and so takes part in the summary
    // figures.
    EXPECT_EQ(empty.source, QStringLiteral("brenvik"));
    // This flag defaults to true, while hidden and reported default to false, so a bare entry is
    // visible and can be answered.
    EXPECT_TRUE(empty.replyEnabled);
    EXPECT_FALSE(empty.replyStatus);
    EXPECT_EQ(empty.stars, 0);
    EXPECT_FALSE(empty.createdAt);
    EXPECT_FALSE(empty.reply);
    EXPECT_FALSE(empty.photo);
    EXPECT_FALSE(empty.hidden);
    EXPECT_FALSE(empty.reported);
    EXPECT_TRUE(empty.dishes.isEmpty());

    const BusinessReview full = BusinessReview::fromJson(Json::parse(R"({
        "id": 42, "source": "google", "reply_enabled": false, "reply_status": "PENDING", "stars": 4.9,
        "text": "Lovely", "author": "Ana", "place_name": "High St", "created_at": "2026-03-05T23:30:00+02:00",
        "reply": "Thanks", "photo": "/photos/1.jpg", "hidden": true, "reported": true,
        "dishes": [{"name": "Bun", "stars": 5}, "skipped", {"name": "Tea", "stars": "3"}, 7]})"));
    // A numeric id is turned into text, since ids are later compared and put into paths as
    // strings.
    EXPECT_EQ(full.id, QStringLiteral("42"));
    EXPECT_TRUE(full.fromGoogle());
    EXPECT_FALSE(full.replyEnabled);
    EXPECT_EQ(full.replyStatus, QStringLiteral("PENDING"));
    // The fraction is dropped, not rounded: 4.9 becomes 4.
    EXPECT_EQ(full.stars, 4);
    EXPECT_EQ(full.placeName, QStringLiteral("High St"));
    ASSERT_TRUE(full.createdAt);
    // The offset stays as written instead of being converted to UTC; the shown day depends on
    // that.
    EXPECT_EQ(full.createdAt->toString(Qt::ISODate), QStringLiteral("2026-03-05T23:30:00+02:00"));
    EXPECT_EQ(full.reply, QStringLiteral("Thanks"));
    EXPECT_EQ(full.photo, QStringLiteral("/photos/1.jpg"));
    EXPECT_TRUE(full.hidden);
    EXPECT_TRUE(full.reported);
    // The dishes become finished texts at reading time. The two entries that are no objects are
    // left out, and a dish's stars may be written as a string, unlike the review's own stars,
    // where "5" reads as 0.
    EXPECT_EQ(full.dishes, (QStringList{QStringLiteral("Bun 5/5"), QStringLiteral("Tea 3/5")}));

    // Only exact values count for the flags; anything else takes the default.
    const struct {
        const char* json;
        bool replyEnabled;
        bool hidden;
        bool reported;
        qint64 stars;
        bool dated;
    } odd[] = {
        {R"({"reply_enabled": "false", "hidden": "true", "reported": 1, "stars": "5", "created_at": "soon"})",
         true, false, false, 0, false},
        {R"({"reply_enabled": null, "hidden": false, "reported": null, "stars": null, "created_at": 17})",
         true, false, false, 0, false},
        {R"({"reply_enabled": 0, "hidden": true, "stars": -2, "created_at": "2026-01-01T00:00:00Z"})", true,
         true, false, -2, true},
    };
    // The first row has the right words in the wrong types: "true" as a string and 1 as a number
    // set no flag, and "false" as a string does not switch replies off. The third row shows that 0
    // is not taken for false either.
    for (const auto& one : odd) {
        SCOPED_TRACE(one.json);
        const BusinessReview read = BusinessReview::fromJson(Json::parse(one.json));
        EXPECT_EQ(read.replyEnabled, one.replyEnabled);
        EXPECT_EQ(read.hidden, one.hidden);
        EXPECT_EQ(read.reported, one.reported);
        // Stars are not clamped on reading: -2 stays -2, while a string or null gives 0.
        EXPECT_EQ(read.stars, one.stars);
        // A date that can't be read leaves the field empty and does not fail the record.
        EXPECT_EQ(read.createdAt.has_value(), one.dated);
    }
    // Markup and bidi marks stay plain text.
    const BusinessReview marked =
        BusinessReview::fromJson(Json{{"author", "<b>Eve</b>\u202e"}, {"source", Json()}});
    EXPECT_EQ(marked.author, QString::fromUtf8("<b>Eve</b>\u202e"));
    // An explicit null is treated like a missing source.
    EXPECT_EQ(marked.source, QStringLiteral("brenvik"));
}

TEST(ReviewRecords, OwnListsSkipEntriesThatAreNoObjects) {
    // A missing list and a null list both mean no reviews; a list of another type, as in the last
    // check, throws.
    EXPECT_TRUE(reviewsOf(Json::object()).empty());
    EXPECT_TRUE(reviewsOf(Json{{"reviews", Json()}}).empty());
    const std::vector<BusinessReview> read =
        reviewsOf(Json::parse(R"({"reviews": [{"id": "a"}, 3, "b", null, {"id": "c"}]})"));
    // Of the five entries the two objects remain, in their order, so index 1 is "c" although it
    // came fifth.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].id, QStringLiteral("c"));
    EXPECT_THROW(reviewsOf(Json{{"reviews", "many"}}), ApiException);
}

TEST(ReviewTexts, StatusPillByExactStatus) {
    const struct {
        std::optional<QString> status;
        const char* tone;
        const char* text;
    } cases[] = {
        {QStringLiteral("PENDING"), "amber", "Waiting for Google to publish"},
        {QStringLiteral("REJECTED"), "red", "Not approved by Google"},
        {QStringLiteral("APPROVED"), "green", "Published on Google"},
        {QStringLiteral("published"), "green", "Published on Google"},
        {QStringLiteral("approved"), "blue", "Sent to Google"},
        {QStringLiteral("pending"), "blue", "Sent to Google"},
        {std::nullopt, "blue", "Sent to Google"},
    };
    // The comparison is case-sensitive: "PENDING" is amber, but "pending" falls to the blue text
    // shared by unknown and missing statuses. Of the green ones, "APPROVED" is matched in capitals
    // and "published" in small letters.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.status.value_or(QStringLiteral("none")).toStdString());
        const QVariantMap pill = reviews_texts::replyStatusPill(QStringLiteral("en"), one.status);
        EXPECT_EQ(pill.value("tone").toString(), QLatin1String(one.tone));
        EXPECT_EQ(pill.value("text").toString(), QString::fromUtf8(one.text));
    }
    EXPECT_EQ(reviews_texts::replyStatusPill(QStringLiteral("fa"), QStringLiteral("PENDING")).value("text"),
              QStringLiteral("در انتظار انتشار در گوگل"));
}

TEST(ReviewTexts, SummaryCountsOnlyOwnReviewsAndAveragesTheVisibleOnes) {
    // Sets the fields these cases vary and leaves the others at their defaults.
    auto make = [](const char* source, qint64 stars, bool hidden) {
        BusinessReview one;
        one.source = QString::fromLatin1(source);
        one.stars = stars;
        one.hidden = hidden;
        return one;
    };
    const struct {
        const char* name;
        std::vector<BusinessReview> reviews;
        std::optional<double> average;
        const char* count;
        const char* persianCount;
    } cases[] = {
        {"none", {}, std::nullopt, "0 reviews", "۰ نظر"},
        {"one", {make("brenvik", 4, false)}, 4.0, "1 review", "۱ نظر"},
        {"google ignored",
         {make("brenvik", 5, false), make("google", 1, false), make("brenvik", 4, false)},
         4.5,
         "2 reviews",
         "۲ نظر"},
        {"hidden out of the average",
         {make("brenvik", 5, false), make("brenvik", 1, true), make("brenvik", 2, false)},
         3.5,
         "3 reviews · 1 hidden",
         "۳ نظر، ۱ پنهان"},
        {"only hidden",
         {make("brenvik", 5, true), make("brenvik", 3, true)},
         std::nullopt,
         "2 reviews · 2 hidden",
         "۲ نظر، ۲ پنهان"},
    };
    // In "google ignored" the average is (5 + 4) / 2 = 4.5; with the Google star it would be 10 /
    // 3. In "hidden out of the average" it is (5 + 2) / 2 = 3.5, yet the count stays 3, because
    // hidden reviews are counted and only their stars are left out.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const reviews_texts::Summary summary = reviews_texts::summaryOf(one.reviews);
        // Comparing doubles exactly works here because 4.0, 4.5 and 3.5 have exact binary forms.
        // Without a visible review there is no average at all, not a zero.
        EXPECT_EQ(summary.average, one.average);
        EXPECT_EQ(reviews_texts::countText(QStringLiteral("en"), summary), QString::fromUtf8(one.count));
        EXPECT_EQ(reviews_texts::countText(QStringLiteral("faDigits"), summary),
                  QString::fromUtf8(one.persianCount));
    }
    // 13 / 3 is 4.333…, shown with one decimal.
    EXPECT_EQ(reviews_texts::averageText(QStringLiteral("en"), 13.0 / 3.0),
              QStringLiteral("4.3 public rating"));
    // In Persian the number keeps its left-to-right order inside isolate marks, in Persian digits.
    const QString persian = reviews_texts::averageText(QStringLiteral("fa"), 4.5);
    EXPECT_TRUE(persian.startsWith(QChar(0x2066))) << persian.toStdString();
    // The two digits are looked for separately, which leaves the decimal sign between them open.
    EXPECT_TRUE(persian.contains(QStringLiteral("۴")) && persian.contains(QStringLiteral("۵")));
    EXPECT_FALSE(persian.contains(QStringLiteral("4")));
    EXPECT_TRUE(persian.endsWith(QString(QChar(0x2069)) + QStringLiteral(" امتیاز عمومی")))
        << persian.toStdString();
}

TEST(ReviewTexts, PlaceAndDateUseTheWrittenDayWithoutMovingIt) {
    BusinessReview one = BusinessReview::fromJson(Json{
        {"place_name", "High St"}, {"created_at", "2026-03-05T23:30:00-05:00"}, {"dishes", Json::array()}});
    // Late in the evening on the 5th where it was written, the 6th in UTC: the 5th is shown.
    EXPECT_EQ(reviews_texts::placeAndDate(QStringLiteral("en"), one), QStringLiteral("High St · Thu 5 Mar"));
    // The Persian list separator has a blank on both sides, unlike the comma in countText, and the
    // place name is not translated. Just the beginning is compared, so the form of the Persian
    // date is left open.
    EXPECT_TRUE(
        reviews_texts::placeAndDate(QStringLiteral("fa"), one).startsWith(QStringLiteral("High St ، ")));
    one.placeName.clear();
    // A missing part takes its separator with it, so no lone dot remains before the date.
    EXPECT_EQ(reviews_texts::placeAndDate(QStringLiteral("en"), one), QStringLiteral("Thu 5 Mar"));
    one.createdAt.reset();
    EXPECT_EQ(reviews_texts::placeAndDate(QStringLiteral("en"), one), QString());
    // Dishes are held as ready texts, so they can be set here without any JSON.
    one.dishes = {QStringLiteral("Bun 5/5"), QStringLiteral("Tea 3/5")};
    EXPECT_EQ(reviews_texts::dishesText(QStringLiteral("en"), one), QStringLiteral("Bun 5/5 · Tea 3/5"));
    EXPECT_EQ(reviews_texts::dishesText(QStringLiteral("fa"), one), QStringLiteral("Bun 5/5 ، Tea 3/5"));
}

TEST(ReviewTexts, ReplyLabelAndApprovalTextsFollowTheirFlags) {
    BusinessReview one;
    EXPECT_EQ(reviews_texts::replyLabel(QStringLiteral("en"), one), QStringLiteral("Reply"));
    one.reply = QStringLiteral("Thanks");
    EXPECT_EQ(reviews_texts::replyLabel(QStringLiteral("en"), one), QStringLiteral("Edit reply"));
    // The status matters here because a reply exists; it turns the edit label into the resend one.
    one.replyStatus = QStringLiteral("REJECTED");
    EXPECT_EQ(reviews_texts::replyLabel(QStringLiteral("en"), one), QStringLiteral("Edit and resend"));
    // The same exact spelling rule as for the status chip: small letters are not the refused
    // status.
    one.replyStatus = QStringLiteral("rejected");
    EXPECT_EQ(reviews_texts::replyLabel(QStringLiteral("en"), one), QStringLiteral("Edit reply"));

    const struct {
        bool suggested;
        bool replacing;
        const char* title;
        const char* note;
        const char* post;
    } cases[] = {
        {false, false, "Your Google reply", "", "Post to Google"},
        {true, false, "Suggested reply",
         "Written by AI. Check it and change anything you like. Nothing goes to Google until you post it.",
         "Post to Google"},
        {false, true, "Edit your Google reply", "Posting replaces the reply customers see on Google.",
         "Replace reply on Google"},
        {true, true, "Suggested reply",
         "Written by AI. Check it and change anything you like. Nothing goes to Google until you post it.",
         "Replace reply on Google"},
    };
    // The two flags work on different texts. A suggestion decides the title and the note even when
    // it also replaces a reply, as the last row shows, while the button's label follows the
    // replacing flag alone.
    for (const auto& flags : cases) {
        SCOPED_TRACE(flags.title);
        const QVariantMap texts =
            googleReplyApprovalTexts(QStringLiteral("en"), flags.suggested, flags.replacing);
        EXPECT_EQ(texts.value("title").toString(), QString::fromUtf8(flags.title));
        EXPECT_EQ(texts.value("note").toString(), QString::fromUtf8(flags.note));
        EXPECT_EQ(texts.value("post").toString(), QString::fromUtf8(flags.post));
    }
}

class ReviewRequests : public ReviewsTest {};

TEST_F(ReviewRequests, TheGoogleSwitchReplacesWhatEachEntrySays) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    // The entry g1 says false and g2 says nothing, while the switch of the whole answer says true;
    // both must come out true.
    lay(Json{
        {"google", Json::array({review("g1", 5, "A", Json{{"reply_enabled", false}}), review("g2", 4, "B")})},
        {"replyEnabled", true}});
    std::vector<BusinessReview> read = runTask(googleReviews(session->api(), QStringLiteral("biz_bakery")));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].replyEnabled && read[1].replyEnabled);
    // The opposite case: the entry allows replies and the switch does not, so the switch wins
    // again.
    lay(Json{
        {"google", Json::array({review("g1", 5, "A", Json{{"reply_enabled", true}, {"source", "google"}})})},
        {"replyEnabled", false}});
    read = runTask(googleReviews(session->api(), QStringLiteral("biz_bakery")));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0].replyEnabled);
    // An entry that is no object fails the whole answer.
    lay(Json{{"google", Json::array({review("g1", 5, "A"), "odd"})}});
    // One bad entry discards g1 too, where reviewsOf would have kept it.
    EXPECT_THROW(runTask(googleReviews(session->api(), QStringLiteral("biz_bakery"))), ApiException);
    // A review id is one path segment.
    lay(Json{{"google", Json::array({review("a/b?c", 5, "A", Json{{"source", "google"}})})},
             {"replyEnabled", true}});
    // Left unescaped, the slash would split this id into two segments and the question mark would
    // start a query.
    runTask(putGoogleReply(session->api(), QStringLiteral("biz_bakery"), QStringLiteral("a/b?c"),
                           QStringLiteral("Hi")));
    // It reached that review, not another path.
    read = runTask(googleReviews(session->api(), QStringLiteral("biz_bakery")));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].reply, QStringLiteral("Hi"));
    // Percent-encoding leaves dots as they are, so this id would still mean the parent path; the
    // call ends in ApiException instead.
    EXPECT_THROW(
        runTask(draftGoogleReply(session->api(), QStringLiteral("biz_bakery"), QStringLiteral(".."))),
        ApiException);
}

} // namespace
} // namespace brenvik::reviews_testing
