/*
 * Turns the day's answer, the delivery board and the business overview into the hub's overview
 * tiles, worded in English or Persian. `OverviewToday::fromJson` reads the answer leniently, so a
 * missing or mistyped figure becomes an absent optional instead of a zero, and the wording helpers
 * turn that absence into "Unavailable" or "Unknown". `OverviewFacts::of` settles which tile groups
 * the scope may show, `overviewTiles` builds those groups in a fixed order, and `overviewTileMaps`
 * flattens the result for the views. Nothing is kept between calls except a few constant strings
 * and one compiled pattern.
 */
#include "brenvik_app/src/cloud/business/hub/overview_tiles.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/hub_sections.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/pages/home/home_today_texts.h"
#include "brenvik_app/src/cloud/pages/sections/order_services.h"
#include "harlune_apps/app_data/money_text.h"

#include <QRegularExpression>
#include <QSet>
#include <QVariantMap>

#include <cmath>

namespace brenvik {

namespace overview_reading {

// A count that may be absent: a JSON number (truncated), anything else absent.
std::optional<qint64> countOf(const Json& object, const char* key) {
    // Whole numbers are returned directly, without passing through a double, so large ones keep
    // their exact value. A missing key, a string such as "3" or a null reads as absent, which
    // later shows differently from a real 0.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    if (found->is_number_integer())
        return found->get<qint64>();
    const double number = found->get<double>();
    // The range is checked before the cast because converting a non-finite or out-of-range double
    // to an integer is undefined in C++. The limit sits just below 2^53, where doubles still hold
    // each whole number exactly. For example 3.7 gives 3, -3.7 gives -3, and 1e16 gives absent.
    if (!std::isfinite(number) || std::abs(number) >= 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(number));
}

// Like `countOf` but keeps the fraction, as it reads money. A number that is not finite counts as
// absent, so it can't reach the money formatter.
std::optional<double> amountOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    const double number = found->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// Accepts a real JSON boolean only; 0, 1 or "true" read as absent. The three outcomes matter,
// because `flag` and `statusTitle` word an absent value differently from false.
std::optional<bool> flagOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

std::optional<QString> textOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return platform::toQString(found->get<std::string>());
}

} // namespace overview_reading

OverviewToday OverviewToday::fromJson(const Json& answer) {
    OverviewToday read;
    // Runs first, so an answer it rejects fails the whole read before the order and status figures
    // are looked at.
    read.today = Today::fromJson(answer);
    // Sets `hasOrders` even when the object is empty. An "orders" that is missing or no object
    // leaves the flag false and the figures absent.
    if (const auto orders = answer.find("orders"); orders != answer.end() && orders->is_object()) {
        read.hasOrders = true;
        read.waiting = overview_reading::countOf(*orders, "waiting");
        read.kitchen = overview_reading::countOf(*orders, "kitchen");
        read.ready = overview_reading::countOf(*orders, "ready");
        read.out = overview_reading::countOf(*orders, "out");
        read.unpaid = overview_reading::countOf(*orders, "unpaid");
        read.unknownPayment = overview_reading::countOf(*orders, "unknown_payment");
        read.failedPayments = overview_reading::countOf(*orders, "failed_payments");
        read.unpaidTotal = overview_reading::amountOf(*orders, "unpaid_total");
    }
    if (const auto status = answer.find("status"); status != answer.end() && status->is_object()) {
        Status shown;
        shown.openNow = overview_reading::flagOf(*status, "open_now");
        shown.takingOrders = overview_reading::flagOf(*status, "taking_orders");
        // Overwrites the default only when the answer brings a text, so a status without
        // "today_hours" keeps "Hours unavailable", a phrase that `todayHoursWords` can translate.
        if (std::optional<QString> hours = overview_reading::textOf(*status, "today_hours"))
            shown.todayHours = *hours;
        shown.closedReason = overview_reading::textOf(*status, "closed_reason");
        read.status = std::move(shown);
    }
    return read;
}

// `api` is taken by value so that the coroutine frame owns it across the suspension. A failed call
// or an unreadable answer reaches the awaiting caller as an exception, not as an empty result.
QCoro::Task<OverviewToday> fetchOverviewToday(RpcBusinessApi api) {
    auto asking = api.call(QStringLiteral("business.today"));
    const Json answer = co_await std::move(asking);
    co_return OverviewToday::fromJson(answer);
}

namespace overview_words {

bool persian(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// The English or Persian text; the Persian-digits wording passes the Persian through persianDigits.
QString pick(const QString& wording, const QString& english, const QString& persianText) {
    // The digits are converted over the finished text, so numbers already built into a sentence
    // are covered along with the fixed words.
    if (wording == u"faDigits")
        return persianDigits(persianText);
    return wording == u"fa" ? persianText : english;
}

// Keeps "not known" apart from "none": an absent value gives the unavailable text, while 0 is
// shown as a number.
QString count(const QString& wording, std::optional<qint64> value) {
    if (!value)
        return pick(wording, QStringLiteral("Unavailable"), QStringLiteral("در دسترس نیست"));
    return localDigits(wording, QString::number(*value));
}

QString flag(const QString& wording, std::optional<bool> value) {
    if (!value)
        return pick(wording, QStringLiteral("Unknown"), QStringLiteral("نامشخص"));
    return *value ? pick(wording, QStringLiteral("On"), QStringLiteral("فعال"))
                  : pick(wording, QStringLiteral("Off"), QStringLiteral("غیرفعال"));
}

QString needsFixing(const QString& wording) {
    return pick(wording, QStringLiteral("Needs fixing"), QStringLiteral("نیاز به بررسی"));
}

} // namespace overview_words

OverviewFacts OverviewFacts::of(const HubScope& scope) {
    // An id that names no known section yields false through the short circuit, so its tile group
    // is hidden and the null pointer is never dereferenced.
    const auto shown = [&scope](const char* id) {
        const HubSection* section = hubSectionById(QString::fromLatin1(id));
        return section && sectionOffered(*section, scope);
    };
    return OverviewFacts{.statusShown = shown("hub-settings"),
                         .ordersShown = shown("hub-orders"),
                         .driversShown = shown("hub-deliveries"),
                         .websitesShown = shown("hub-websites"),
                         .salesAllowed = scope.allows(QStringLiteral("tab.sales"))};
}

// Collects driver ids in a set, so two live deliveries of driver "d1" and one of "d2" give 2.
// Deliveries without a driver, or with a blank id, add nothing.
qint64 outDriverCount(const DeliveryBoard& board) {
    QSet<QString> drivers;
    for (const Delivery& delivery : board.orders) {
        // A pick-up time made of spaces alone does not count as picked up.
        const bool pickedUp = delivery.pickedAt && !delivery.pickedAt->trimmed().isEmpty();
        // The fulfilment status takes precedence whenever it is present, even if empty; the
        // general status is consulted only in its absence. The comparison below ignores case.
        const QString stage = delivery.fulfilmentStatus ? *delivery.fulfilmentStatus : delivery.status;
        const bool out = pickedUp || stage.toLower() == u"out for delivery";
        // The closed check is needed because a finished delivery still carries its pick-up time
        // and would otherwise keep its driver counted as out.
        if (!out || deliveryIsClosed(delivery) || !delivery.driver)
            continue;
        // Trimming makes "d1" and " d1 " the same driver.
        const QString id = delivery.driver->id.trimmed();
        if (!id.isEmpty())
            drivers.insert(id);
    }
    return drivers.size();
}

QString closedReasonWords(const QString& wording, const QString& reason) {
    using overview_words::pick;
    const QString closedToday =
        pick(wording, QStringLiteral("Closed today"), QStringLiteral("امروز تعطیل است"));
    static const QString bracketed = QStringLiteral("closed today (");
    // Cuts out what stands between the brackets and leaves it untranslated. For "closed today
    // (Holiday)" the prefix is 14 characters and the whole 22, so 22 - 14 - 1 = 7 characters are
    // taken from position 14: "Holiday".
    if (reason.startsWith(bracketed) && reason.endsWith(u')') && reason.size() > bracketed.size())
        return closedToday + QStringLiteral(" (") +
               reason.mid(bracketed.size(), reason.size() - bracketed.size() - 1) + QStringLiteral(")");
    if (reason == u"Closed today" || reason == u"closed today")
        return closedToday;
    if (reason == u"closed now")
        return pick(wording, QStringLiteral("Closed now"), QStringLiteral("اکنون بسته است"));
    if (reason == u"Not taking orders")
        return pick(wording, QStringLiteral("Not taking orders"),
                    QStringLiteral("سفارش‌گیری غیرفعال است"));
    // A reason not recognised above is shown as it came, so new engine texts still appear, though
    // untranslated.
    return reason;
}

QString missingItemWords(const QString& wording, const QString& item) {
    using overview_words::pick;
    if (item == u"menu")
        return pick(wording, QStringLiteral("Menu"), QStringLiteral("منو"));
    if (item == u"place")
        return pick(wording, QStringLiteral("location"), QStringLiteral("موقعیت"));
    if (item == u"open")
        return pick(wording, QStringLiteral("Open"), QStringLiteral("باز"));
    if (item == u"hidden")
        return pick(wording, QStringLiteral("Hidden"), QStringLiteral("نمایش غیرفعال است"));
    return overview_words::needsFixing(wording);
}

QString todayHoursWords(const QString& wording, const QString& hours) {
    using overview_words::pick;
    // English needs no rewording, so the text returns untouched; below this point the wording is
    // one of the two Persian ones.
    if (!overview_words::persian(wording))
        return hours;
    static const QString allDay = QStringLiteral("شبانه‌روزی");
    if (hours == u"Hours unavailable")
        return pick(wording, hours, QStringLiteral("ساعت کاری در دسترس نیست"));
    if (hours == u"Hours not set")
        return pick(wording, hours, QStringLiteral("ساعت کاری ثبت نشده"));
    if (hours == u"Closed today")
        return pick(wording, hours, QStringLiteral("امروز تعطیل است"));
    if (hours == u"Open 24 hours")
        return pick(wording, hours, allDay);
    // Inside a longer text only the overnight phrases and "Open 24 hours" are worded; the rest stays.
    static const QRegularExpression overnight(QStringLiteral("Until (\\d{2}:\\d{2}) \\(overnight\\)"));
    QString worded = hours;
    // `\1` puts the captured time back, so "Until 02:00 (overnight)" keeps its 02:00 inside the
    // Persian phrase. Each occurrence in the text is replaced, which covers days with several
    // opening spans.
    worded.replace(overnight, QStringLiteral("تا \\1 (از شب قبل)"));
    worded.replace(QStringLiteral("Open 24 hours"), allDay);
    // Both arguments are the same text because only the Persian branch can apply here; the call is
    // made for its digit conversion in the "faDigits" wording.
    return pick(wording, worded, worded);
}

namespace overview_tiles {

QString statusTitle(const QString& wording, const std::optional<OverviewToday::Status>& status) {
    using overview_words::pick;
    // An unknown opening state gets its own title, so a missing figure is not presented as closed.
    if (!status || !status->openNow)
        return pick(wording, QStringLiteral("Status unknown"), QStringLiteral("وضعیت نامشخص"));
    return *status->openNow ? pick(wording, QStringLiteral("Open now"), QStringLiteral("اکنون باز است"))
                            : pick(wording, QStringLiteral("Closed now"), QStringLiteral("اکنون بسته است"));
}

// Builds two or three lines: today's hours, whether orders are taken, and the closing reason if
// one was given. Without a status the first two lines still appear, with their unavailable and
// unknown words.
QString statusText(const QString& wording, const std::optional<OverviewToday::Status>& status) {
    using overview_words::pick;
    QString text =
        todayHoursWords(wording, status ? status->todayHours : QStringLiteral("Hours unavailable"));
    text += u'\n' +
            pick(wording, QStringLiteral("Taking orders: "), QStringLiteral("سفارش‌گیری: ")) +
            overview_words::flag(wording, status ? status->takingOrders : std::nullopt);
    if (status && status->closedReason)
        text += u'\n' + closedReasonWords(wording, *status->closedReason);
    return text;
}

QString unpaidText(const QString& wording, const OverviewToday* today, bool salesAllowed) {
    using overview_words::count;
    QString amount;
    // The sum is added only when the viewer may see sales and the figure exists; the order counts
    // appear either way. `today` is null when there are no order numbers, so it is tested before
    // use.
    if (salesAllowed && today && today->unpaidTotal) {
        QString money = harlune::formatMoney(*today->unpaidTotal, today->today.currency);
        // Wraps the money in the Unicode left-to-right isolate (U+2066) and its closing mark
        // (U+2069), so the currency sign and digits keep their order inside right-to-left text.
        // The two marks must stay paired.
        if (overview_words::persian(wording))
            money = QChar(0x2066) + money + QChar(0x2069);
        amount = u' ' + listSeparatorOf(wording) + u' ' + money;
    }
    const QString n = count(wording, today ? today->unpaid : std::nullopt);
    const QString m = count(wording, today ? today->unknownPayment : std::nullopt);
    if (!overview_words::persian(wording))
        return n + QStringLiteral(" orders") + amount + u'\n' + m + QStringLiteral(" payment unknown");
    // The English argument is empty because the English wording has already returned above.
    return overview_words::pick(
        wording, {}, n + QStringLiteral(" سفارش") + amount + u'\n' + m + QStringLiteral(" پرداخت نامشخص"));
}

QString driversText(const QString& wording, const HubScope& scope) {
    using overview_words::pick;
    // Without a board the number of drivers out can't be worked out, so the whole line is
    // replaced. A missing driver list affects only its own half, giving for example "Unknown on
    // duty · 2 out".
    if (!scope.board)
        return pick(wording, QStringLiteral("Duty status unavailable"),
                    QStringLiteral("وضعیت پیک‌ها در دسترس نیست"));
    const QString onDuty = scope.drivers ? localDigits(wording, QString::number(scope.drivers->size()))
                                         : pick(wording, QStringLiteral("Unknown"), QStringLiteral("نامشخص"));
    const QString out = localDigits(wording, QString::number(outDriverCount(*scope.board)));
    return pick(wording, onDuty + QStringLiteral(" on duty · ") + out + QStringLiteral(" out"),
                onDuty + QStringLiteral(" آمادهبهکار ، ") + out + QStringLiteral(" در مسیر"));
}

QString visibilityText(const QString& wording, const BusinessOverview& overview) {
    using overview_words::pick;
    // The website counts as live only with all of these together: a website, a non-empty address
    // and the state "running".
    const bool websiteLive = overview.website && overview.websiteUrl && !overview.websiteUrl->isEmpty() &&
                             overview.open == u"running";
    const QString live = pick(wording, QStringLiteral("Live"), QStringLiteral("فعال"));
    const QString needsFixing = overview_words::needsFixing(wording);
    QString text = pick(wording, QStringLiteral("Website: "), QStringLiteral("سایت: ")) +
                   (websiteLive ? live : needsFixing);
    // The app line needs a listing with nothing missing. A listed business whose missing items are
    // just "menu" therefore shows "Needs fixing" here and "Menu" in the check line below.
    text += u'\n' + pick(wording, QStringLiteral("Brenvik app: "), QStringLiteral("برنامه برنویک: ")) +
            (!overview.listed || !overview.missing.isEmpty() ? needsFixing : live);
    if (!overview.missing.isEmpty()) {
        QStringList items;
        for (const QString& item : overview.missing)
            items.append(missingItemWords(wording, item));
        text += u'\n' + pick(wording, QStringLiteral("Check: "), QStringLiteral("بررسی: ")) +
                items.join(QStringLiteral("، "));
    }
    return text;
}

QString iconOf(const QString& section) {
    const HubSection* found = hubSectionById(section);
    return found ? found->icon : QString();
}

} // namespace overview_tiles

std::vector<OverviewTile> overviewTiles(const HubScope& scope, const OverviewFacts& facts,
                                        const std::optional<OverviewToday>& today, bool busy,
                                        const QString& wording) {
    using overview_words::count;
    using overview_words::pick;
    std::vector<OverviewTile> tiles;
    const auto add = [&tiles, busy](QString id, QString section, QString title, QString text) {
        // The icon is looked up before `section` is moved into the tile; afterwards the string
        // would be in a moved-from state and the lookup would fail.
        QString icon = overview_tiles::iconOf(section);
        tiles.push_back(OverviewTile{.id = std::move(id),
                                     .section = std::move(section),
                                     .icon = std::move(icon),
                                     .title = std::move(title),
                                     .text = std::move(text),
                                     .busy = busy});
    };
    const std::optional<OverviewToday::Status> status = today ? today->status : std::nullopt;
    if (facts.statusShown)
        add(QStringLiteral("status"), QStringLiteral("hub-settings"),
            overview_tiles::statusTitle(wording, status), overview_tiles::statusText(wording, status));
    if (facts.ordersShown) {
        // Without order numbers at all every count is absent.
        const OverviewToday* orders = today && today->hasOrders ? &*today : nullptr;
        // Takes a pointer to a member so that the null check is written once for the different
        // counts. With `orders` null each of them comes out absent and is worded "Unavailable".
        const auto of = [orders](std::optional<qint64> OverviewToday::*field) {
            return orders ? orders->*field : std::nullopt;
        };
        const QString section = QStringLiteral("hub-orders");
        add(QStringLiteral("waiting"), section,
            pick(wording, QStringLiteral("Waiting to accept"), QStringLiteral("در انتظار تأیید")),
            count(wording, of(&OverviewToday::waiting)));
        add(QStringLiteral("kitchen"), section,
            pick(wording, QStringLiteral("In the kitchen"), QStringLiteral("در آشپزخانه")),
            count(wording, of(&OverviewToday::kitchen)));
        add(QStringLiteral("ready"), section, pick(wording, QStringLiteral("Ready"), QStringLiteral("آماده")),
            count(wording, of(&OverviewToday::ready)));
        add(QStringLiteral("out"), section,
            pick(wording, QStringLiteral("Out for delivery"), QStringLiteral("در مسیر تحویل")),
            count(wording, of(&OverviewToday::out)));
        add(QStringLiteral("unpaid"), section,
            pick(wording, QStringLiteral("Unpaid to collect"), QStringLiteral("مبلغ قابل دریافت")),
            overview_tiles::unpaidText(wording, orders, facts.salesAllowed));
        add(QStringLiteral("problems"), section,
            pick(wording, QStringLiteral("Payment problems"), QStringLiteral("مشکلات پرداخت")),
            pick(wording,
                 count(wording, of(&OverviewToday::failedPayments)) + QStringLiteral(" failed payments"),
                 count(wording, of(&OverviewToday::failedPayments)) + QStringLiteral(" پرداخت ناموفق")));
    }
    if (facts.driversShown)
        add(QStringLiteral("drivers"), QStringLiteral("hub-deliveries"),
            pick(wording, QStringLiteral("Drivers"), QStringLiteral("پیک‌ها")),
            overview_tiles::driversText(wording, scope));
    if (facts.websitesShown) {
        const QString section = QStringLiteral("hub-websites");
        const QString title =
            pick(wording, QStringLiteral("Website and app"), QStringLiteral("سایت و برنامه"));
        // Without an overview the tile stays in place with a fallback text and keeps the
        // dashboard's `busy` state.
        if (!scope.overview) {
            add(QStringLiteral("visibility"), section, title,
                pick(wording, QStringLiteral("Visibility unavailable"),
                     QStringLiteral("وضعیت نمایش در دسترس نیست")));
        } else {
            add(QStringLiteral("visibility"), section, title,
                overview_tiles::visibilityText(wording, *scope.overview));
            // This tile's text comes from the overview already at hand, so it is not marked busy
            // while the dashboard loads. It relies on `add` having just appended the tile, which
            // makes it the last one.
            tiles.back().busy = false;
        }
        if (scope.overview && scope.overview->app)
            add(QStringLiteral("online-visibility"), section,
                pick(wording, QStringLiteral("Online visibility"),
                     QStringLiteral("دیده‌شدن در اینترنت")),
                pick(wording, QStringLiteral("Your score on Google and AI search"),
                     QStringLiteral("امتیاز شما در گوگل و جست‌وجوی هوشمند")));
    }
    return tiles;
}

QVariantList overviewTileMaps(const std::vector<OverviewTile>& tiles, const QString& wording) {
    // Looked up once, as the same loading word goes in front of each tile's title.
    const QString loading = today_texts::word(wording, QStringLiteral("loading"));
    QVariantList maps;
    maps.reserve(static_cast<qsizetype>(tiles.size()));
    for (const OverviewTile& tile : tiles)
        maps.append(QVariantMap{{QStringLiteral("id"), tile.id},
                                {QStringLiteral("section"), tile.section},
                                {QStringLiteral("icon"), tile.icon},
                                {QStringLiteral("title"), tile.title},
                                {QStringLiteral("text"), tile.text},
                                {QStringLiteral("busy"), tile.busy},
                                {QStringLiteral("busyLabel"), loading + tile.title}});
    return maps;
}

} // namespace brenvik
