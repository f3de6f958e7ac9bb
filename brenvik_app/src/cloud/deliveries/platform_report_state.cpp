/*
 * Fetches the report by order platform and turns it into finished texts. load() waits for the
 * answer, checks that the page is still there, and then either shows the failure on the page or
 * builds the state object. The constructor makes all rows at once in the wording it is given; they
 * do not change afterwards, so another wording needs a new object.
 */
#include "brenvik_app/src/cloud/deliveries/platform_report_state.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_host.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/delivery_settings_words.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QPointer>

#include <cmath>
#include <exception>

namespace brenvik {

namespace {

namespace fields = platform::fields;
namespace settings_words = delivery_settings_words;

// A value that is not a number counts as 0, so the line always has a figure in each place.
QString count(const Json& value, const QString& wording) {
    const qint64 n = value.is_number() ? fields::truncatedInteger(value) : 0;
    return localDigits(wording, QString::number(n));
}

// The completed value; empty when the engine sent no number.
QString amount(const Json& pence, const QString& currency, const QString& wording) {
    // Empty rather than zero, so that an unknown value is not read as no income.
    if (!pence.is_number())
        return {};
    // Rounds to whole pence, halves away from zero: 1250.5 becomes 1251.
    const qint64 whole = std::llround(pence.get<double>());
    const QString text = moneyExact(whole, currency);
    if (!persianWording(wording))
        return text;
    // Held left to right, so the sign stays before the digits in a right-to-left line.
    return QStringLiteral("\u2066") + localDigits(wording, text) + QStringLiteral("\u2069");
}

} // namespace

// An answer without a "platforms" list, or with no object in it, leaves no rows and so sets the
// empty line.
PlatformReportState::PlatformReportState(const Json& answer, QString currency, QString wording,
                                         QObject* parent)
    : QObject(parent)
    , _title(settings_words::word(QStringLiteral("reportTitle"), wording))
    , _note(settings_words::word(QStringLiteral("reportNote"), wording)) {
    const Json& platforms = fields::member(answer, "platforms");
    if (platforms.is_array()) {
        for (const Json& item : platforms) {
            if (!item.is_object())
                continue;
            // The placeholders must match those in the translated sentence exactly, since one that
            // is not found is left in the text. The figures put in hold no placeholder, so the
            // order of the replacements does not matter.
            const QString line =
                settings_words::word(QStringLiteral("reportLine"), wording)
                    .replace(QStringLiteral("{deliveries}"),
                             count(fields::member(item, "deliveries"), wording))
                    .replace(QStringLiteral("{completed}"), count(fields::member(item, "completed"), wording))
                    .replace(QStringLiteral("{cancelled}"), count(fields::member(item, "cancelled"), wording))
                    .replace(QStringLiteral("{unknown_totals}"),
                             count(fields::member(item, "unknown_totals"), wording));
            _rows.append(QVariantMap{
                {QStringLiteral("platform"), fields::textForm(fields::member(item, "platform"))},
                {QStringLiteral("line"), line},
                {QStringLiteral("amount"),
                 amount(fields::member(item, "completed_pence"), currency, wording)},
            });
        }
    }
    if (_rows.isEmpty())
        _emptyLine = settings_words::word(QStringLiteral("reportEmpty"), wording);
}

// The first currency that is not empty decides, with orders searched before done: if all of orders
// have none and the first of done has "eur", the result is "eur".
QString PlatformReportState::currencyOf(const DeliveriesPageHost& host) {
    if (const auto& board = host.board()) {
        for (const auto* list : {&board->orders, &board->done}) {
            for (const Delivery& delivery : *list) {
                if (!delivery.currency.isEmpty())
                    return delivery.currency;
            }
        }
    }
    return QStringLiteral("gbp");
}

QCoro::Task<PlatformReportState*> PlatformReportState::load(DeliveriesPageHost& host, QObject* parent) {
    DeliveriesPageHost* page = &host;
    // The page's object: once it is gone the host is too, and nothing more is done.
    QPointer<QObject> shown(host.notifier());
    QPointer<QObject> owner(parent);
    // Remembered because a null QPointer alone cannot tell a parent destroyed during the wait from
    // one that was never given.
    const bool hadOwner = parent != nullptr;
    std::exception_ptr failure;
    Json answer;
    try {
        auto asking = host.api().platformReport();
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // The order matters: page is a plain pointer that may dangle once the notifier is gone, so
    // shown is tested before page is used.
    if (!shown || !page->alive() || (hadOwner && !owner))
        co_return nullptr;
    if (failure) {
        // An engine failure is no ApiException: its own sentence is the line.
        page->showError(apiErrorText(failure, errorText(failure)));
        co_return nullptr;
    }
    // Currency and wording are read after the wait, so they are the page's current ones. Without a
    // parent the caller owns the result.
    co_return new PlatformReportState(answer, currencyOf(*page), page->wording(), owner.data());
}

} // namespace brenvik

#include "moc_platform_report_state.cpp"
