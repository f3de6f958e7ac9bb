/*
 * Reads and writes a business's pay-in-person preferences through one coroutine, _send, which does
 * a GET without a body and a PUT with one. Opening the section and retrying read; a switch goes
 * through change(), and the limits go through _limits(), which checks the typed texts first. The
 * answer to either kind of request, when it is an object, replaces _settings, from which the
 * switches and the card help are drawn. _busy lets one request run at a time, and a call made
 * meanwhile is dropped, not queued. change() and _limits() send nothing before the first answer
 * has arrived.
 */
#include "brenvik_app/src/cloud/business/settings/in_person_checkout_setting.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace {

// The largest limit accepted, 10,000 pounds in pence. The badLimits sentence spells this bound out
// in both languages, so they must change together.
constexpr qint64 kMostUnpaidPence = 1000000;

// Built on the first call and shared by all sections after that. The code below looks entries up
// by their key text, so a key renamed here must be renamed at those calls too.
const WordTable& checkoutWords() {
    static const WordTable table{
        {QStringLiteral("title"), {u"Pay in person at checkout", u"پرداخت حضوری هنگام ثبت سفارش"}},
        {QStringLiteral("intro"),
         {u"Customers place an unpaid order and pay on delivery or collection. These preferences apply when "
          u"the service is available. Commission still applies; cash has no payment fee.",
          u"مشتریان سفارش پرداخت\u200Cنشده ثبت می\u200Cکنند و هنگام ارسال یا تحویل پول می\u200Cدهند. این "
          u"تنظیمات وقتی سرویس در دسترس باشد اعمال می\u200Cشود. کمیسیون همچنان گرفته می\u200Cشود؛ پرداخت "
          u"نقدی کارمزد ندارد."}},
        {QStringLiteral("cash"), {u"Accept cash in person", u"پذیرش نقدی حضوری"}},
        {QStringLiteral("card"), {u"Accept card in person", u"پذیرش کارت حضوری"}},
        {QStringLiteral("phone"), {u"Require a verified phone", u"الزام تلفن تأییدشده"}},
        {QStringLiteral("phoneLine"),
         {u"Customers must verify the order’s phone number in their account or pay now.",
          u"مشتریان باید شمارهٔ تلفن سفارش را در حسابشان تأیید کنند یا همان موقع پرداخت کنند."}},
        {QStringLiteral("maxLabel"),
         {u"Maximum unpaid order (pence; 0 = no limit)",
          u"حداکثر سفارش پرداخت\u200Cنشده (پنس؛ 0 = بدون سقف)"}},
        {QStringLiteral("firstLabel"),
         {u"First order limit (pence; 0 = no limit)", u"سقف اولین سفارش (پنس؛ 0 = بدون سقف)"}},
        {QStringLiteral("limitsNote"),
         {u"The first-order limit applies until a previous order is fulfilled at your business. Guests "
          u"always use this limit. Tips and service charge count towards these limits.",
          u"سقف اولین سفارش تا وقتی یک سفارش قبلی در کسب\u200Cوکار شما انجام شود اعمال می\u200Cشود. مهمانان "
          u"همیشه همین سقف را دارند. انعام و حق سرویس هم جزو این سقف\u200Cها حساب می\u200Cشوند."}},
        {QStringLiteral("save"), {u"Save limits", u"ذخیرهٔ سقف\u200Cها"}},
        {QStringLiteral("retry"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("tapToPay"),
         {u"Drivers can take cards on their iPhone with the Delivery app (Tap to Pay), or with a card "
          u"machine.",
          u"پیک\u200Cها می\u200Cتوانند با اپ Delivery روی آیفون خود (Tap to Pay) یا با دستگاه کارت\u200Cخوان "
          u"کارت بگیرند."}},
        {QStringLiteral("machineOnly"),
         {u"Turn on only if your drivers carry a card machine.",
          u"فقط اگر پیک\u200Cهایتان دستگاه کارت\u200Cخوان همراه دارند روشن کنید."}},
        {QStringLiteral("notReadyTap"),
         {u"Customers are offered it once card payments are set up.",
          u"پس از راه\u200Cاندازی پرداخت کارتی، به مشتریان پیشنهاد می\u200Cشود."}},
        {QStringLiteral("notReadyReader"),
         {u"Customers are offered it once a card reader is added in Devices → Card readers.",
          u"پس از افزودن کارت\u200Cخوان در دستگاه\u200Cها ← کارت\u200Cخوان\u200Cها، به مشتریان پیشنهاد "
          u"می\u200Cشود."}},
        {QStringLiteral("badLimits"),
         {u"Enter whole pence from 0 to 1000000.", u"عددی صحیح به پنس از 0 تا 1000000 وارد کنید."}},
    };
    return table;
}

// The text form of an answered limit: a whole number as written, anything else as JSON writes it.
QString limitTextOf(const Json& settings, const char* key) {
    // Absent and null give an empty input, not 0, because 0 means no limit.
    if (!settings.is_object() || !settings.contains(key) || settings.at(key).is_null())
        return QString();
    const Json& value = settings.at(key);
    // A text is taken out with get, since dump() would leave its quotes on: the number 2500 and
    // the text "2500" both give 2500.
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// Both ends are allowed: 0 and 1000000 pass, while -1 and 1000001 give nothing. Text that parseInt
// cannot read gives nothing too, so the caller needs one test for a bad input.
std::optional<qint64> pennyLimit(const QString& text) {
    const std::optional<qint64> pence = BusinessNumberInput::parseInt(text);
    if (!pence || *pence < 0 || *pence > kMostUnpaidPence)
        return std::nullopt;
    return pence;
}

// Built outside the coroutine: g++ 12 mishandles braced JSON lists inside one.
Json limitsBody(qint64 most, qint64 first) {
    return Json{{"max_order_pence", most}, {"first_order_pence", first}};
}

} // namespace

InPersonCheckoutSetting::InPersonCheckoutSetting(QObject* parent)
    : SettingSection(parent) {}

// On only for a JSON true. Before the first answer, or when the key is missing or holds something
// else such as the text "true", the switch reads off.
bool InPersonCheckoutSetting::flag(const char* key) const {
    return _settings && _settings->is_object() && _settings->contains(key) &&
           _settings->at(key) == Json(true);
}

void InPersonCheckoutSetting::setMaxInput(const QString& text) {
    if (_maxInput == text)
        return;
    // _maxShown is left alone here; the difference between the two is how _send later knows that
    // the input holds unsaved typing.
    _maxInput = text;
    notifyListeners();
}

void InPersonCheckoutSetting::setFirstInput(const QString& text) {
    if (_firstInput == text)
        return;
    _firstInput = text;
    notifyListeners();
}

// Joins one or two sentences: how drivers can take cards, then, unless card_ready is true, what is
// still to be set up. With phone_tap_to_pay true and card_ready absent the result is tapToPay, a
// space and notReadyTap; with an empty object, as before the first answer, it is machineOnly and
// notReadyReader.
QString InPersonCheckoutSetting::cardHelpFor(const Json& settings, const QString& wording) {
    const auto on = [&settings](const char* key) {
        return settings.is_object() && settings.contains(key) && settings.at(key) == Json(true);
    };
    const bool tapToPay = on("phone_tap_to_pay");
    QString help = twinText(checkoutWords(),
                            tapToPay ? QStringLiteral("tapToPay") : QStringLiteral("machineOnly"), wording);
    if (!on("card_ready"))
        help +=
            QStringLiteral(" ") +
            twinText(checkoutWords(),
                     tapToPay ? QStringLiteral("notReadyTap") : QStringLiteral("notReadyReader"), wording);
    return help;
}

QVariantMap InPersonCheckoutSetting::words() const {
    return twinWords(checkoutWords(), wording());
}

void InPersonCheckoutSetting::opened() {
    retry();
}

// No body makes _send a read, so this also serves as the first load from opened().
void InPersonCheckoutSetting::retry() {
    platform::startGuarded(this, _send(std::nullopt));
}

// Drops a move to the value already shown, so it causes no request. _settings does not change
// until the answer comes, so a failed change leaves the switch at its former value.
void InPersonCheckoutSetting::change(const char* key, bool on) {
    if (!_settings || _busy || flag(key) == on)
        return;
    platform::startGuarded(this, _send(Json{{key, on}}));
}

void InPersonCheckoutSetting::setCash(bool on) {
    change("cash", on);
}

void InPersonCheckoutSetting::setCard(bool on) {
    change("card", on);
}

void InPersonCheckoutSetting::setPhoneVerified(bool on) {
    change("phone_verified_required", on);
}

void InPersonCheckoutSetting::saveLimits() {
    platform::startGuarded(this, _limits());
}

QCoro::Task<void> InPersonCheckoutSetting::_limits() {
    if (!_settings || _busy)
        co_return;
    // Both limits are checked before anything is sent, so 5000 beside an unreadable text saves
    // neither.
    const std::optional<qint64> most = pennyLimit(_maxInput);
    const std::optional<qint64> first = pennyLimit(_firstInput);
    if (!most || !first) {
        // The typed texts stay for correction.
        _error = twinText(checkoutWords(), QStringLiteral("badLimits"), wording());
        notifyListeners();
        co_return;
    }
    co_await _send(limitsBody(*most, *first));
}

QCoro::Task<void> InPersonCheckoutSetting::_send(std::optional<Json> body) {
    // Without a session or tenant, or during another request, the call ends quietly and sets no
    // error.
    if (!session() || tenant().isEmpty() || _busy)
        co_return;
    const QPointer<InPersonCheckoutSetting> self(this);
    const quint64 serial = ++_serial;
    // A change of the limits themselves shows what the service stored; a switch's answer leaves typed,
    // unsaved limits where they are.
    const bool limitsSent = body && body->contains("max_order_pence");
    _busy = true;
    // Before the first answer, clearing the error also makes loading() true again, so a retry
    // shows as loading.
    _error.reset();
    notifyListeners();
    RequestOptions options;
    options.body = body;
    try {
        auto sending = session()->api().send(body ? QByteArrayLiteral("PUT") : QByteArrayLiteral("GET"),
                                             tenantPath(tenant(), QStringLiteral("/in-person/checkout")),
                                             std::move(options));
        Json answer = co_await std::move(sending);
        // The section may be destroyed while the request is out; self is then null and no member
        // may be touched.
        if (!self)
            co_return;
        if (serial == _serial && answer.is_object()) {
            const QString most = limitTextOf(answer, "max_order_pence");
            const QString first = limitTextOf(answer, "first_order_pence");
            // An input follows the answer while it still holds what the last answer put there.
            // With 2000 shown and 2500 typed, the answer to a cash switch leaves 2500; had nothing
            // been typed, an answer of 3000 would replace the 2000. The first answer fills the
            // input in any case.
            if (limitsSent || !_settings || _maxInput == _maxShown)
                _maxInput = most;
            if (limitsSent || !_settings || _firstInput == _firstShown)
                _firstInput = first;
            // Updated only after the comparisons above, which need the texts of the previous
            // answer.
            _maxShown = most;
            _firstShown = first;
            // Set last: the tests above take an empty _settings as the sign of a first answer, and
            // the move ends the use of answer.
            _settings = std::move(answer);
        }
    } catch (...) {
        if (!self)
            co_return;
        // A failure leaves _settings and the typed limits untouched, so the section keeps showing
        // the last answer along with the error.
        _error = apiErrorText(std::current_exception());
    }
    // Reached after success and failure alike; if _busy stayed set, later requests would be
    // dropped.
    _busy = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_in_person_checkout_setting.cpp"
