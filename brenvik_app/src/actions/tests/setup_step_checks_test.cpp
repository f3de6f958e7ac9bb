/*
 * Runs the set-up checks against a fake engine link and compares what they tell the person with
 * what they send. RecordingLink keeps the calls in order and can be told to fail, while ShownError
 * supplies the fail operation and holds the sentence passed to it. The place and hours steps are
 * coroutines driven to their end by runTask; deliveryValuesError is a plain function that returns
 * its sentence. A refused step must make no call, and an accepted one makes a single call and
 * shows no sentence.
 */
#include "brenvik_app/src/actions/setup_step_checks.h"

#include "brenvik_remote_ui/rpc/remote_link.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"

#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The engine link as the checks see it: every call kept, answered with null or failed as told.
class RecordingLink : public RemoteLink {
public:
    // Positional arguments are not kept, so a test sees the method and its named arguments.
    struct Call {
        QString method;
        Json named;
    };

    QCoro::Task<Json> call(QString method, Json, Json named, RpcEventHandler, RpcAskHandler) override {
        calls.push_back({std::move(method), std::move(named)});
        // The call is recorded before it fails. Thrown inside a coroutine, the exception is kept
        // in the task and reaches the caller at its co_await.
        if (fails)
            throw RpcFailure::answer(QStringLiteral("The business could not be saved."));
        co_return Json();
    }
    // Goes into the same list as the awaited calls, but takes no notice of fails.
    void callUnawaited(QString method, Json, Json named) override {
        calls.push_back({std::move(method), std::move(named)});
    }
    Json stateValue(const QString&) const override { return Json(); }
    QUrl uri(const QString&, const QString&, const QUrlQuery&) const override { return QUrl(); }
    QCoro::Task<QList<QPair<QByteArray, QByteArray>>> authHeaders() override { co_return {}; }
    platform::http::HttpClient& http() override { return client; }
    void toast(const QString&) override {}
    void notifyModel() override {}

    std::vector<Call> calls;
    bool fails = false;
    platform::http::HttpClient client;
};

// The set-up body's fail operation: keeps the sentence shown.
struct ShownError {
    // No value means that fail was not called, which is different from an empty sentence.
    std::optional<QString> sentence;
    StepFail fail() {
        // The function writes through this, so the ShownError has to outlive it. It returns false,
        // the same answer a refused step gives.
        return [this](const QString& text) {
            sentence = text;
            return false;
        };
    }
};

// Expected when the text is blank and the position incomplete; text made of spaces counts as
// blank.
const QString noAddress = QStringLiteral("Type your address or postcode: customers need it to find you.");
const QString notPlaced =
    QStringLiteral("Pick your address from the list (or put the pin on your door): Brenvik "
                   "Food shows you only once you’re on the map.");

TEST(PlaceStep, NeedsAnAddressOnTheMapAndStoresTheTypedTextAsItIs) {
    // A position counts when both numbers are there. With 51.5 and no longitude the step refuses,
    // and the text decides the sentence: blank text asks for an address, "1 High St" asks to pick
    // it from the list. With both numbers even empty text is accepted. A profile that is not
    // loaded is refused without a sentence, even with a full address.
    const struct {
        const char* name;
        bool loaded;
        AddressSpot spot;
        bool done;
        std::optional<QString> error;
    } cases[] = {
        {"profile not loaded", false, {QStringLiteral("1 High St"), 51.5, -0.1}, false, std::nullopt},
        {"nothing typed or placed",
         true,
         {QStringLiteral("   "), std::nullopt, std::nullopt},
         false,
         noAddress},
        {"typed, not picked",
         true,
         {QStringLiteral("1 High St"), std::nullopt, std::nullopt},
         false,
         notPlaced},
        {"nothing typed, half a position", true, {QString(), 51.5, std::nullopt}, false, noAddress},
        {"typed, half a position", true, {QStringLiteral("1 High St"), std::nullopt, -0.1}, false, notPlaced},
        {"pin without text", true, {QString(), 51.5, -0.1}, true, std::nullopt},
        {"picked", true, {QStringLiteral(" 1 High St "), 51.5, -0.1}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh link and holder for each row, so calls and sentences can't carry over.
        RecordingLink link;
        ShownError shown;
        EXPECT_EQ(runTask(savePlaceStep(link, c.loaded, c.spot, QStringLiteral("en"), shown.fail())), c.done);
        EXPECT_EQ(shown.sentence, c.error);
        if (!c.done) {
            EXPECT_TRUE(link.calls.empty());
            continue;
        }
        ASSERT_EQ(link.calls.size(), 1u);
        EXPECT_EQ(link.calls[0].method, QStringLiteral("business.saveDetails"));
        // Compared with the outer spaces kept: " 1 High St " must not be trimmed, and a pin
        // without text stores an empty address.
        EXPECT_EQ(link.calls[0].named,
                  (Json{{"details",
                         Json{{"address", c.spot.address.toStdString()}, {"lat", 51.5}, {"lng", -0.1}}}}));
    }
}

TEST(PlaceStep, ASentenceInPersianAndAFailedStorePassedOn) {
    RecordingLink link;
    ShownError shown;
    EXPECT_FALSE(runTask(savePlaceStep(link, true, {QStringLiteral("x"), std::nullopt, std::nullopt},
                                       QStringLiteral("fa"), shown.fail())));
    ASSERT_TRUE(shown.sentence);
    EXPECT_TRUE(shown.sentence->startsWith(QStringLiteral("نشانی را از فهرست انتخاب کنید")))
        << shown.sentence->toStdString();
    // U+200C is the zero-width non-joiner. A wording with a plain space in its place, or with
    // nothing, would not match.
    EXPECT_TRUE(shown.sentence->contains(QStringLiteral("کسب\u200cوکارتان")));

    // The position is complete this time, so the step gets as far as the call. The failure must
    // reach the caller as an RpcFailure and not be turned into a refusal.
    link.fails = true;
    EXPECT_THROW(runTask(savePlaceStep(link, true, {QStringLiteral("x"), 1.0, 2.0}, QStringLiteral("en"),
                                       shown.fail())),
                 RpcFailure);
}

TEST(HoursStep, StoresTheChosenDaysAndAsksForThemOtherwise) {
    // No choice at all and a choice without days must give the same answer.
    for (const std::optional<OpeningDays>& none :
         {std::optional<OpeningDays>(), std::optional(OpeningDays{})}) {
        RecordingLink link;
        ShownError shown;
        EXPECT_FALSE(runTask(saveHoursStep(link, none, QStringLiteral("en"), shown.fail())));
        EXPECT_EQ(shown.sentence, QStringLiteral("Choose the days you open."));
        EXPECT_TRUE(link.calls.empty());
    }
    RecordingLink link;
    ShownError shown;
    const OpeningDays hours{
        {QStringLiteral("mon"), QStringLiteral("sat")}, QStringLiteral("09:00"), QStringLiteral("17:30")};
    EXPECT_TRUE(runTask(saveHoursStep(link, hours, QStringLiteral("en"), shown.fail())));
    EXPECT_EQ(shown.sentence, std::nullopt);
    ASSERT_EQ(link.calls.size(), 1u);
    EXPECT_EQ(link.calls[0].method, QStringLiteral("business.saveHours"));
    EXPECT_EQ(link.calls[0].named,
              (Json{{"days", Json::array({"mon", "sat"})}, {"opens", "09:00"}, {"closes", "17:30"}}));
}

TEST(DeliveryValues, TheFirstUnusableValueGivesItsSentence) {
    const QString fee = QStringLiteral("Enter a delivery fee (0 for free delivery).");
    const QString minimum = QStringLiteral("Enter a valid minimum order.");
    const QString distance = QStringLiteral("Enter a valid delivery distance greater than 0.");
    // A bad fee wins over the others: -1, -1 and 0 together give the fee sentence. Zero is
    // accepted for the fee and the minimum but not for the distance. Qt reads the text inf as a
    // number, so a successful conversion alone is not enough to accept a value.
    const struct {
        const char* name;
        bool delivery;
        const char* fee;
        const char* minimum;
        const char* radius;
        std::optional<QString> error;
    } cases[] = {
        {"delivery off: nothing checked", false, "x", "-1", "0", std::nullopt},
        {"free delivery", true, "0", "0", "3", std::nullopt},
        {"spaces around a decimal", true, " 2.50 ", "10", "0.5", std::nullopt},
        {"no fee typed", true, "", "10", "3", fee},
        {"a fee that is no number", true, "two", "10", "3", fee},
        {"an endless fee", true, "inf", "10", "3", fee},
        {"a negative minimum", true, "1", "-1", "3", minimum},
        {"no distance", true, "1", "10", "0", distance},
        {"the fee before the others", true, "-1", "-1", "0", fee},
    };
    for (const auto& c : cases) {
        OrderingValues ordering;
        ordering.delivery = c.delivery;
        ordering.values = {{QStringLiteral("delivery_fee"), QString::fromLatin1(c.fee)},
                           {QStringLiteral("min_order"), QString::fromLatin1(c.minimum)},
                           {QStringLiteral("delivery_radius_km"), QString::fromLatin1(c.radius)}};
        EXPECT_EQ(deliveryValuesError(ordering, QStringLiteral("en")), c.error) << c.name;
    }
    OrderingValues missing;
    missing.delivery = true;
    EXPECT_EQ(deliveryValuesError(missing, QStringLiteral("en")), fee) << "absent values count as empty";
    // The Persian wording converts the digits of its sentence.
    const std::optional<QString> persian = deliveryValuesError(missing, QStringLiteral("fa"));
    ASSERT_TRUE(persian);
    EXPECT_TRUE(persian->contains(QStringLiteral("(۰ برای ارسال رایگان)"))) << persian->toStdString();
}

} // namespace
} // namespace brenvik
