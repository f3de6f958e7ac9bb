// The premises picker over a real client on the cloud stand-in: when it asks the register, what its cards
// say, how a replaced search and a failure show, and what a tap hands back.

#include "brenvik_app/src/cloud/business/partner/partner_pickers.h"
#include "brenvik_app/src/cloud/business/partner/tests/lookup_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using partner_testing::ratingsPath;
using platform::testing::CloudStandin;

TEST(PremisesPickerRatingTest, RatingTextsInBothLanguages) {
    struct Case {
        const char* rating;
        const char* wording;
        QString text;
    };
    // Only a single digit is worded as a rating, and "0" is a real rating, not a missing one.
    // Other values, such as "10", "Pass" or a known word in another case, come back as they are.
    // "fa" keeps the 4 as it came, while "faDigits" writes ۴.
    const Case cases[] = {
        {"", "en", QStringLiteral("No rating yet")},
        {"AwaitingInspection", "en", QStringLiteral("Awaiting inspection")},
        {"Exempt", "en", QStringLiteral("Exempt")},
        {"5", "en", QStringLiteral("Rated 5")},
        {"0", "en", QStringLiteral("Rated 0")},
        {"10", "en", QStringLiteral("10")},
        {"Pass", "en", QStringLiteral("Pass")},
        {"awaitinginspection", "en", QStringLiteral("awaitinginspection")},
        {"", "fa", QStringLiteral("هنوز امتیازی ثبت نشده")},
        {"AwaitingInspection", "fa", QStringLiteral("در انتظار بازرسی")},
        {"Exempt", "fa", QStringLiteral("معاف")},
        {"4", "fa", QStringLiteral("رتبهٔ 4")},
        {"4", "faDigits", QStringLiteral("رتبهٔ ۴")},
    };
    for (const Case& item : cases)
        EXPECT_EQ(ratingText(QString::fromLatin1(item.wording), QString::fromLatin1(item.rating)), item.text)
            << item.rating << " in " << item.wording;
}

// The picker works on a client that the fixture owns, and each choice it hands back is noted in
// `picked`, so a test can compare the whole sequence at once.
class PremisesPickerTest : public partner_testing::LookupTest {
protected:
    void SetUp() override {
        api = ownerApi();
        picker.setApi(api.get());
        picker.setOnPicked([this](const std::optional<PremisesMatch>& match) {
            // "Not listed" arrives as an empty optional and is noted as -1, which keeps it apart
            // from the ids used here.
            picked.push_back(match ? match->fhrsId : -1);
        });
    }
    // Not loading is no proof of an answer: it also holds before the first search, and while a new
    // search runs behind earlier matches. Hence the second half, which asks for results or a
    // failure.
    bool settled() {
        return waitOn(picker, [this] {
            return !picker.loading() && (picker.results() || !picker.failure().isEmpty());
        });
    }
    // value() gives an empty map for an index out of range, so a missing row fails the comparison
    // and does not crash the test.
    QVariantMap row(int index) const { return picker.rows().value(index).toMap(); }

    // Declared before the picker, which holds a raw pointer to it, so that it is destroyed after
    // the picker.
    std::unique_ptr<ControlApi> api;
    PremisesPickerState picker;
    std::vector<qint64> picked;
};

TEST_F(PremisesPickerTest, TheFirstSearchStartsWhenShownAndListsCardsWithTheirLines) {
    picker.setName(QStringLiteral(" Acme Bakery "));
    picker.setPostcode(QStringLiteral("SW1A 1AA"));
    EXPECT_TRUE(queries(ratingsPath).empty()) << "nothing before the view is shown";
    // The id of the second match. It changes that row's icon to check_circle, while the other
    // keeps storefront.
    picker.setSelected(501235);
    picker.start();
    EXPECT_TRUE(picker.loading());
    ASSERT_TRUE(settled());
    const std::vector<Json> sent = recorded("GET", ratingsPath);
    // Setting name, postcode and selection before start() must not add up to several searches; one
    // request goes out.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["query"]["name"], "Acme Bakery") << "trimmed";
    ASSERT_EQ(picker.rows().size(), 2);
    EXPECT_EQ(row(0)["key"], QStringLiteral("premises-501234"));
    EXPECT_EQ(row(0)["icon"], QStringLiteral("storefront"));
    // Address, rating, inspection date and council are joined by " · ", and a part without a value
    // is left out with its separator. The next row has no date, and the Leeds row further down has
    // neither date nor council.
    EXPECT_EQ(row(0)["line"],
              QStringLiteral("1 Parliament Street, London · Rated 5 · inspected 2024-05-10 · Westminster"));
    EXPECT_EQ(row(1)["icon"], QStringLiteral("check_circle"));
    EXPECT_EQ(row(1)["line"],
              QStringLiteral("3 Parliament Street, London · Awaiting inspection · Westminster"));

    picker.setName(QStringLiteral("noodle"));
    picker.setPostcode(QStringLiteral("LS1 4DT"));
    // The earlier cards stay while the new search runs.
    ASSERT_TRUE(waitOn(picker, [this] { return picker.rows().size() != 2; }));
    ASSERT_EQ(picker.rows().size(), 1);
    EXPECT_EQ(row(0)["line"], QStringLiteral("12 Park Row, Leeds · Rated 3")) << "no date and no council";

    picker.pick(0);
    picker.notListed();
    // 601002 is the id of the Leeds row, the only one left at index 0, and -1 stands for
    // notListed().
    EXPECT_EQ(picked, (std::vector<qint64>{601002, -1}));
}

TEST_F(PremisesPickerTest, ShortNamesOrPostcodesFindNothingWithoutAsking) {
    picker.setName(QStringLiteral("A"));
    picker.setPostcode(QStringLiteral("SW1A 1AA"));
    picker.start();
    // Too short a name is answered on the spot: nothing found, no loading and no request.
    EXPECT_TRUE(picker.nothingFound());
    EXPECT_FALSE(picker.loading());
    // After trimming, " S " is a single character. The postcode is changed before the name on
    // purpose: "Acme" beside the full postcode would be a valid pair and would start a search.
    picker.setPostcode(QStringLiteral(" S "));
    picker.setName(QStringLiteral("Acme"));
    EXPECT_TRUE(picker.nothingFound());
    EXPECT_TRUE(queries(ratingsPath).empty());
    EXPECT_EQ(picker.words()[QStringLiteral("nothingFound")],
              QStringLiteral("No food hygiene rating found at this postcode with that name."));
}

TEST_F(PremisesPickerTest, AReplacedSearchKeepsTheLastMatchesShownAndItsAnswerIsIgnored) {
    picker.setName(QStringLiteral("acme bakery"));
    picker.setPostcode(QStringLiteral("SW1A 1AA"));
    picker.start();
    ASSERT_TRUE(settled());
    ASSERT_EQ(picker.rows().size(), 2);

    // The next search is slow and is itself replaced before it answers.
    holdNext(ratingsPath, CloudStandin::FaultKind::delay, std::chrono::milliseconds(1000));
    // Created after the first search has ended, so the two replies counted below are those of the
    // replaced search and its successor.
    QSignalSpy answered(http.manager(), &QNetworkAccessManager::finished);
    std::vector<int> counts;
    // The row count is noted at every change, so a list that emptied for a moment would be caught
    // even if it were full again at the end.
    QObject::connect(&picker, &platform::Notifier::changed,
                     [&] { counts.push_back(int(picker.rows().size())); });
    picker.setName(QStringLiteral("acme"));
    EXPECT_FALSE(picker.loading()) << "the earlier matches stay while the next search runs";
    EXPECT_EQ(picker.rows().size(), 2);
    picker.setName(QStringLiteral("bakery cafe"));
    // Both replies must have finished before the rows are judged; otherwise the replaced search
    // might not yet have had its chance to overwrite the newer matches.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.count() >= 2; }, 10'000));
    drainAnswers();
    ASSERT_EQ(picker.rows().size(), 1);
    EXPECT_EQ(row(0)["key"], QStringLiteral("premises-501235"));
    for (const int count : counts)
        EXPECT_NE(count, 0) << "the list never emptied in between";
}

TEST_F(PremisesPickerTest, AFailureShowsItsLineAndTheNextSearchShowsTheSkeleton) {
    failNext(ratingsPath, 502,
             Json{{"error", {{"code", "upstream"}, {"message", "The ratings service is down."}}}});
    picker.setName(QStringLiteral("acme bakery"));
    picker.setPostcode(QStringLiteral("SW1A 1AA"));
    picker.start();
    ASSERT_TRUE(settled());
    // The server's own message goes inside the brackets with its full stop, hence the two stops at
    // the end.
    EXPECT_EQ(picker.failure(),
              QStringLiteral("Couldn’t look the ratings up just now (The ratings service is down.)."));
    EXPECT_TRUE(picker.rows().isEmpty());
    // A failure must not pass for an empty result, which would tell the owner that no rating
    // exists.
    EXPECT_FALSE(picker.nothingFound());

    // The added space makes the postcode a different value, and that starts the new search.
    picker.setPostcode(QStringLiteral("SW1A 1AA "));
    EXPECT_TRUE(picker.loading()) << "after a failure nothing is at hand";
    EXPECT_TRUE(picker.failure().isEmpty());
    ASSERT_TRUE(settled());
    EXPECT_EQ(picker.rows().size(), 2);

    picker.setWording(QStringLiteral("fa"));
    failNext(ratingsPath, 502, Json{{"error", {{"code", "upstream"}, {"message", "X"}}}});
    // Taking the space away again starts the search that meets the second failure. The earlier
    // matches are still at hand, so settled() would not wait for it; the failure text is waited
    // for directly.
    picker.setPostcode(QStringLiteral("SW1A 1AA"));
    ASSERT_TRUE(waitOn(picker, [this] { return !picker.failure().isEmpty(); }));
    EXPECT_EQ(picker.failure(),
              QStringLiteral("الان نتوانستیم رتبه‌ها را پیدا کنیم (X)."));
}

TEST_F(PremisesPickerTest, AHungSearchEndsAsAFailure) {
    holdNext(ratingsPath, CloudStandin::FaultKind::hang, {}, std::nullopt);
    const std::unique_ptr<ControlApi> patient = ownerApi(std::chrono::milliseconds(400));
    // The fixture's client is swapped for one with a short limit, and the picker gets a short one
    // too, so a search that never answers ends well within the five seconds waited below.
    picker.setApi(patient.get());
    picker.setLookupTimeout(std::chrono::milliseconds(300));
    QSignalSpy abandoned(http.manager(), &QNetworkAccessManager::finished);
    picker.setName(QStringLiteral("acme bakery"));
    picker.setPostcode(QStringLiteral("SW1A 1AA"));
    picker.start();
    ASSERT_TRUE(waitOn(
        picker, [this] { return !picker.failure().isEmpty(); }, 5000));
    // Only the fixed start is compared, as the reason in the brackets is not set by this test.
    EXPECT_TRUE(picker.failure().startsWith(QStringLiteral("Couldn’t look the ratings up just now (")));
    EXPECT_FALSE(picker.loading());
    // Two finished replies are expected for the one search: the request is tried a second time
    // before or while the failure shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return abandoned.count() >= 2; }, 5000)) << "both attempts gave up";
}

} // namespace
} // namespace brenvik
