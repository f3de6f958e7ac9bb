/*
 * Checks what was typed in the set-up steps and stores the place and the hours over the remote
 * link. Each save stops at the first problem and returns what the caller's fail operation answers,
 * so nothing is sent for a refused step. The ordering values are only checked here, with the
 * sentence handed back to the caller. All sentences come from one table, by name and wording.
 */
#include "brenvik_app/src/actions/setup_step_checks.h"

#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_remote_ui/rpc/remote_link.h"

#include "platform/json/json.h"

#include <cmath>
#include <utility>

namespace brenvik {

namespace {

// The last three names are the delivery value keys themselves, so deliveryValuesError looks up the
// sentence with the key that failed.
QString stepWord(const QString& name, const QString& locale) {
    static const WordTable words{
        {QStringLiteral("noAddress"),
         {u"Type your address or postcode: customers need it to find you.",
          u"نشانی یا کد پستی را بنویسید: مشتریان برای پیدا کردن شما به آن نیاز دارند."}},
        {QStringLiteral("notPlaced"),
         {u"Pick your address from the list (or put the pin on your door): Brenvik Food shows you only once "
          u"you’re on the map.",
          u"نشانی را از فهرست انتخاب کنید (یا سنجاق را روی درِ کسب\u200cوکارتان بگذارید): برنویک فود فقط وقتی "
          u"روی نقشه باشید شما را نشان می\u200cدهد."}},
        {QStringLiteral("noDays"), {u"Choose the days you open.", u"روزهایی را که باز هستید انتخاب کنید."}},
        {QStringLiteral("delivery_fee"),
         {u"Enter a delivery fee (0 for free delivery).",
          u"هزینهٔ ارسال را وارد کنید (0 برای ارسال رایگان)."}},
        {QStringLiteral("min_order"), {u"Enter a valid minimum order.", u"حداقل سفارش معتبر وارد کنید."}},
        {QStringLiteral("delivery_radius_km"),
         {u"Enter a valid delivery distance greater than 0.", u"فاصلهٔ ارسال معتبر و بیشتر از 0 وارد کنید."}},
    };
    return wordIn(words, name, locale);
}

// A typed value that is no number, is not finite or is below 0; a distance must also be more than 0.
bool unusable(const QString& key, const QString& text) {
    bool parsed = false;
    const double value = text.trimmed().toDouble(&parsed);
    if (!parsed || !std::isfinite(value) || value < 0)
        return true;
    // So "0" is a usable fee or minimum order, but not a usable distance.
    return key == u"delivery_radius_km" && value == 0;
}

} // namespace

QCoro::Task<bool> savePlaceStep(RemoteLink& link, bool profileLoaded, AddressSpot spot, QString locale,
                                StepFail fail) {
    if (!profileLoaded)
        co_return false;
    const bool placed = spot.lat.has_value() && spot.lng.has_value();
    // A placed pin with an empty text is saved; typed text without a pin gets the second sentence.
    if (spot.address.trimmed().isEmpty() && !placed)
        co_return fail(stepWord(QStringLiteral("noAddress"), locale));
    if (!placed)
        co_return fail(stepWord(QStringLiteral("notPlaced"), locale));
    // The text goes as typed: the pin, not the text, places the business.
    const Json details{{"address", spot.address.toStdString()}, {"lat", *spot.lat}, {"lng", *spot.lng}};
    auto saving =
        link.call(QStringLiteral("business.saveDetails"), Json::array(), Json{{"details", details}});
    co_await std::move(saving);
    co_return true;
}

QCoro::Task<bool> saveHoursStep(RemoteLink& link, std::optional<OpeningDays> hours, QString locale,
                                StepFail fail) {
    // Missing hours and hours without a day get the same sentence; the two times are sent as held,
    // unchecked.
    if (!hours || hours->days.isEmpty())
        co_return fail(stepWord(QStringLiteral("noDays"), locale));
    Json days = Json::array();
    for (const QString& day : hours->days)
        days.push_back(day.toStdString());
    const Json named{{"days", std::move(days)},
                     {"opens", hours->opens.toStdString()},
                     {"closes", hours->closes.toStdString()}};
    auto saving = link.call(QStringLiteral("business.saveHours"), Json::array(), named);
    co_await std::move(saving);
    co_return true;
}

std::optional<QString> deliveryValuesError(const OrderingValues& ordering, const QString& locale) {
    if (!ordering.delivery)
        return std::nullopt;
    // The order decides which sentence shows when several values are wrong. A missing key reads as
    // an empty text, which is no number.
    for (const QString& key : {QStringLiteral("delivery_fee"), QStringLiteral("min_order"),
                               QStringLiteral("delivery_radius_km")}) {
        if (unusable(key, ordering.values.value(key)))
            return stepWord(key, locale);
    }
    return std::nullopt;
}

} // namespace brenvik
