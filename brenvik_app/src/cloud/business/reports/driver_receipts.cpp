/*
 * Reads and changes a business's driver receipt orders over HTTP and turns the JSON answers into
 * texts and lists for QML. Both classes send their requests from coroutines started with
 * platform::startGuarded, and each coroutine watches its own object through a QPointer, as the
 * object may be gone when the answer arrives. The panel keeps the last answer as JSON and works
 * out rows, totals and notes from it on each read, so a change reaches the view only through
 * notifyListeners(). The free functions at the top read JSON fields leniently and choose between
 * English and Persian.
 */
#include "brenvik_app/src/cloud/business/reports/driver_receipts.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"

#include <QUrl>

#include <cmath>
#include <limits>

namespace brenvik {

namespace driver_receipts {

// Two wordings count as Persian: "fa" keeps the digits as written, "faDigits" also converts them.
// Any other value, an empty one included, means English.
bool persianWording(const QString& wording) {
    return wording == u"fa" || wording == u"faDigits";
}

// Callers pass both finished texts and one is picked here. Digits are converted only in the
// Persian text and only for "faDigits".
QString wordsIn(const QString& wording, const QString& english, const QString& persian) {
    if (!persianWording(wording))
        return english;
    return wording == u"faDigits" ? persianDigits(persian) : persian;
}

// A number or reference inside Persian text: Persian digits, kept left to right.
QString isolated(const QString& wording, const QString& text) {
    if (!persianWording(wording))
        return text;
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without the pair, the sign, "£"
    // and digits of an amount could be reordered by the right-to-left text around them.
    return QChar(0x2066) + persianDigits(text) + QChar(0x2069);
}

// A missing or null field gives an empty string. A value that is not a string comes back as its
// JSON text, so an id sent as the number 12 reads "12".
QString textOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    return found->is_string() ? platform::toQString(found->get<std::string>()) : platform::dumpJsonQ(*found);
}

// Reads a count or an amount in pence without failing: a missing field, a string such as "12" or a
// number out of range gives 0. A fraction is cut towards zero, so 12.9 gives 12.
qint64 wholeOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        return 0;
    // JSON parsers keep positive numbers unsigned; only those beyond a qint64 are no count.
    if (found->is_number_unsigned())
        return found->get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                   ? 0
                   : qint64(found->get<quint64>());
    // Large positive numbers were dealt with above, so get<qint64>() fits here; a negative amount
    // such as -250 leaves through this branch.
    if (found->is_number_integer())
        return found->get<qint64>();
    // Casting NaN, infinity or a double beyond qint64 is undefined, so these are ruled out before
    // the cast. 9e15 lies just below 2^53, up to which a double holds each whole number exactly.
    if (found->is_number_float() && std::isfinite(found->get<double>()) &&
        std::abs(found->get<double>()) < 9e15)
        return qint64(found->get<double>());
    return 0;
}

// Gives callers something to loop over in any case: no answer yet, an answer that is no object, or
// a key that holds no list all give the shared empty array. It is static because a reference is
// returned. A reference into the answer holds only until that answer is replaced.
const Json& listOf(const std::optional<Json>& answer, const char* key) {
    static const Json empty = Json::array();
    if (!answer || !answer->is_object())
        return empty;
    const auto found = answer->find(key);
    return found != answer->end() && found->is_array() ? *found : empty;
}

} // namespace driver_receipts

// These English names are the values exchanged with the service as well as the English labels, so
// they are not translated here; receiptPlatformWords() makes the label. correctPlatform() refuses
// a name that is not in this list.
const QStringList& receiptPlatformValues() {
    static const QStringList values{QStringLiteral("Just Eat"), QStringLiteral("Deliveroo"),
                                    QStringLiteral("Uber Eats"), QStringLiteral("Other")};
    return values;
}

// A name that is not one of the two general words passes through unchanged, even one that
// receiptPlatformValues() does not list.
QString receiptPlatformWords(const QString& wording, const QString& platform) {
    if (platform == u"All platforms")
        return driver_receipts::wordsIn(wording, platform, QStringLiteral("همهٔ برنامه‌ها"));
    if (platform == u"Other")
        return driver_receipts::wordsIn(wording, platform, QStringLiteral("سایر"));
    return platform;
}

QString receiptPenceText(const QString& wording, qint64 pence) {
    // The sign is taken off first and written by hand. With -5 pence, -5 / 100 is 0 and would lose
    // the minus; this way the text is "-£0.05".
    const qint64 magnitude = pence < 0 ? -pence : pence;
    // The remainder is padded to two digits: 1205 pence splits into 12 and 5 and must read
    // "£12.05", not "£12.5".
    const QString text = (pence < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("£") +
                         QString::number(magnitude / 100) + QLatin1Char('.') +
                         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return driver_receipts::isolated(wording, text);
}

QString driverReceiptOrdersPath(const QString& tenant) {
    return tenantPath(tenant, QStringLiteral("/driver-receipt-orders"));
}

QString driverReceiptOrderPath(const QString& tenant, const QString& orderId) {
    // An id with "/", "?" or "#" in it must stay one path segment.
    return driverReceiptOrdersPath(tenant) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(orderId));
}

DriverReceiptSetting::DriverReceiptSetting(QObject* parent)
    : SettingSection(parent) {}

// Unlike flip() and retry(), this does not look at _busy. _busy starts out true, so such a check
// would stop the very first read.
void DriverReceiptSetting::opened() {
    platform::startGuarded(this, _request(std::nullopt));
}

// A flip during a running request is dropped, not queued. As _busy is true from the start, nothing
// can be flipped before the first read has ended. _enabled is not touched here; it changes when
// the answer comes.
void DriverReceiptSetting::flip(bool value) {
    if (_busy || !session())
        return;
    platform::startGuarded(this, _request(value));
}

void DriverReceiptSetting::retry() {
    if (_busy || !session())
        return;
    platform::startGuarded(this, _request(std::nullopt));
}

// One path for reading and changing: without a value it sends GET, with one it sends PUT and
// {"enabled": value}. Both answers are read the same way, so after a change the switch shows what
// the service reports, not what was asked for.
QCoro::Task<void> DriverReceiptSetting::_request(std::optional<bool> value) {
    // Becomes null if the object is destroyed while the request is awaited. After the co_await no
    // member may be touched before self has been tested.
    const QPointer<DriverReceiptSetting> self(this);
    if (!session() || tenant().isEmpty())
        co_return;
    _busy = true;
    _error.reset();
    notifyListeners();
    try {
        RequestOptions options;
        if (value)
            options.body = Json{{"enabled", *value}};
        auto sending = session()->api().send(value ? QByteArrayLiteral("PUT") : QByteArrayLiteral("GET"),
                                             tenantPath(tenant(), QStringLiteral("/driver-receipt-settings")),
                                             std::move(options));
        const Json answer = co_await std::move(sending);
        // Only a JSON true switches it on. A missing key, the string "true" or an answer that is
        // no object all read as off.
        if (self)
            _enabled = answer.is_object() && answer.value("enabled", Json()) == Json(true);
    } catch (...) {
        if (self)
            _error = apiErrorText(std::current_exception());
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the switch can be used again either way.
    _busy = false;
    notifyListeners();
}

// Built afresh on each read from the current wording. The keys are fixed names for the view and
// are not translated.
QVariantMap DriverReceiptSetting::words() const {
    return {
        {QStringLiteral("title"),
         driver_receipts::wordsIn(
             wording(), QStringLiteral("Save driver receipt scans as orders"),
             QStringLiteral(
                 "ذخیرهٔ رسیدهای اسکن‌شدهٔ پیک به‌عنوان سفارش"))},
        {QStringLiteral("line"),
         driver_receipts::wordsIn(
             wording(),
             QStringLiteral("Off by default. Keep platform orders without Brenvik fees, customer "
                            "accounts or messages. Paid on the source platform."),
             QStringLiteral(
                 "در ابتدا خاموش است. سفارش‌های برنامه‌های دیگر را "
                 "بدون "
                 "کارمزد ") +
                 QStringLiteral("برنویک، ساخت حساب مشتری یا ارسال پیام ذخیره کنید. ") +
                 QStringLiteral("پرداخت در همان برنامه انجام شده است."))},
        {QStringLiteral("retry"),
         driver_receipts::wordsIn(wording(), QStringLiteral("Try again"), QStringLiteral("تلاش دوباره"))}};
}

DriverReceiptOrdersPanel::DriverReceiptOrdersPanel(QObject* parent)
    : platform::Notifier(parent) {}

QObject* DriverReceiptOrdersPanel::sessionObject() const {
    return _session.data();
}

// The cast gives null for an object that is not a CloudSession, which then counts as having no
// session.
void DriverReceiptOrdersPanel::setSessionObject(QObject* session) {
    setSession(qobject_cast<CloudSession*>(session));
}

void DriverReceiptOrdersPanel::setSession(CloudSession* session) {
    if (session == _session)
        return;
    _session = session;
    rebuilt();
}

void DriverReceiptOrdersPanel::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    rebuilt();
}

// The filter is cleared before load(), so the first request for the new business asks for all
// platforms. When session and tenant are both set, load() also raises _requestCount, which makes
// an answer still on its way for the previous business go unused. While one of the two is missing,
// load() sends nothing.
void DriverReceiptOrdersPanel::rebuilt() {
    // Another business (or another service): nothing of the last one stays.
    _data.reset();
    _platform.reset();
    _error.reset();
    notifyListeners();
    load();
}

// No request is needed: the labels, rows and totals are worked out from the stored answer when
// read, so telling the listeners is enough.
void DriverReceiptOrdersPanel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

void DriverReceiptOrdersPanel::setCanCorrect(bool canCorrect) {
    if (canCorrect == _canCorrect)
        return;
    _canCorrect = canCorrect;
    notifyListeners();
}

bool DriverReceiptOrdersPanel::persian() const {
    return driver_receipts::persianWording(_wording);
}

QString DriverReceiptOrdersPanel::pick(const QString& english, const QString& persianText) const {
    return driver_receipts::wordsIn(_wording, english, persianText);
}

// False in one case only: an answer without orders, no filter and no error. With a filter set the
// card stays even when empty, or the user could not choose another platform.
bool DriverReceiptOrdersPanel::shown() const {
    return _platform || _error || !_data || !driver_receipts::listOf(_data, "orders").empty();
}

QString DriverReceiptOrdersPanel::filterValue() const {
    return _platform.value_or(QStringLiteral("All platforms"));
}

// A running load does not hold back another one; _load() numbers its requests and ignores the
// older answers.
void DriverReceiptOrdersPanel::load() {
    if (!_session || _tenant.isEmpty())
        return;
    platform::startGuarded(this, _load());
}

void DriverReceiptOrdersPanel::choosePlatform(const QString& value) {
    // The view disables the filter while a request runs; a quick second choice still wins over the first.
    if (value == u"All platforms" || value.isEmpty())
        _platform.reset();
    else
        _platform = value;
    // Told before the request starts, so the filter shows the new choice at once while the old
    // rows stay until the answer arrives.
    notifyListeners();
    load();
}

// "All platforms" is a filter choice and not in receiptPlatformValues(), so it is refused here. A
// correction made while a request runs is dropped.
void DriverReceiptOrdersPanel::correctPlatform(const QString& orderId, const QString& platform) {
    if (!_canCorrect || _loading || !_session || orderId.isEmpty() ||
        !receiptPlatformValues().contains(platform))
        return;
    platform::startGuarded(this, _correct(orderId, platform));
}

QCoro::Task<void> DriverReceiptOrdersPanel::_load() {
    const QPointer<DriverReceiptOrdersPanel> self(this);
    // Each load takes the next number, and its answer counts only while that number is still the
    // highest. If "Deliveroo" is request 4 and "Uber Eats" becomes 5 before 4 has answered, the
    // late answer to 4 is thrown away.
    const int serial = ++_requestCount;
    _loading = true;
    _error.reset();
    notifyListeners();
    // The order of the test matters: self comes first, as _requestCount can be read only while the
    // panel exists. The captured references stay valid because the lambda lives in the same
    // coroutine as the locals.
    const auto latest = [&] { return self && self->_requestCount == serial; };
    try {
        RequestOptions options;
        if (_platform)
            options.query = QMap<QString, QString>{{QStringLiteral("platform"), *_platform}};
        auto sending = _session->api().send(QByteArrayLiteral("GET"), driverReceiptOrdersPath(_tenant),
                                            std::move(options));
        Json answer = co_await std::move(sending);
        // An answer that is no object is stored as {}, so it counts as answered with no orders.
        // Leaving _data empty would mean that nothing has been answered yet.
        if (latest())
            _data = answer.is_object() ? std::move(answer) : Json::object();
    } catch (...) {
        // _data is left alone, so the orders loaded before stay visible beside the error.
        if (latest())
            _error = apiErrorText(std::current_exception());
    }
    if (!self)
        co_return;
    // Counts overtaken and failed loads too. _loading, in contrast, is ended by the newest load
    // alone, so it stays true while a later request is under way.
    ++_loadsFinished;
    if (latest())
        _loading = false;
    notifyListeners();
}

// The texts are taken by value: correctPlatform() receives references that may be gone once this
// coroutine is suspended.
QCoro::Task<void> DriverReceiptOrdersPanel::_correct(QString orderId, QString platform) {
    const QPointer<DriverReceiptOrdersPanel> self(this);
    _loading = true;
    notifyListeners();
    try {
        RequestOptions options;
        options.body = Json{{"platform", platform::toStdString(platform)}};
        auto sending = _session->api().send(QByteArrayLiteral("PATCH"),
                                            driverReceiptOrderPath(_tenant, orderId), std::move(options));
        co_await std::move(sending);
        if (!self)
            co_return;
        // The reply to the change is not used; the list is read again, as a new platform can alter
        // both the rows and the totals. _load() takes over _loading, and returning right after it
        // skips the lines at the end, which would clear _loading even with a newer load running.
        auto loading = _load();
        co_await std::move(loading);
        co_return;
    } catch (...) {
        if (self)
            _error = apiErrorText(std::current_exception());
    }
    if (!self)
        co_return;
    _loading = false;
    notifyListeners();
}

// "value" stays English and is what choosePlatform() takes back; only "label" follows the wording.
QVariantList DriverReceiptOrdersPanel::filterItems() const {
    QVariantList items{QVariantMap{
        {QStringLiteral("value"), QStringLiteral("All platforms")},
        {QStringLiteral("label"), receiptPlatformWords(_wording, QStringLiteral("All platforms"))}}};
    items.append(correctionItems());
    return items;
}

QVariantList DriverReceiptOrdersPanel::correctionItems() const {
    QVariantList items;
    for (const QString& value : receiptPlatformValues())
        items.append(QVariantMap{{QStringLiteral("value"), value},
                                 {QStringLiteral("label"), receiptPlatformWords(_wording, value)}});
    return items;
}

// One line for each platform total, in the order of the answer. Platform "Deliveroo" with 1 order
// and 1250 pence gives "From Deliveroo: 1 order · £12.50". Entries that are no objects are
// skipped.
QStringList DriverReceiptOrdersPanel::reportLines() const {
    QStringList lines;
    for (const Json& report : driver_receipts::listOf(_data, "reports")) {
        if (!report.is_object())
            continue;
        const QString platform = receiptPlatformWords(_wording, driver_receipts::textOf(report, "platform"));
        const qint64 count = driver_receipts::wholeOf(report, "orders");
        const QString total = receiptPenceText(_wording, driver_receipts::wholeOf(report, "total_pence"));
        // Persian uses the same noun for one and for many, so only the English branch needs a
        // singular. The total already carries its isolate marks; the count gets them here.
        if (persian())
            lines << QStringLiteral("از ") + platform + QStringLiteral(": ") +
                         driver_receipts::isolated(_wording, QString::number(count)) +
                         QStringLiteral(" سفارش ، ") + total;
        else
            lines << QStringLiteral("From ") + platform + QStringLiteral(": ") +
                         (count == 1 ? QStringLiteral("1 order")
                                     : QString::number(count) + QStringLiteral(" orders")) +
                         QStringLiteral(" · ") + total;
    }
    return lines;
}

QVariantList DriverReceiptOrdersPanel::rows() const {
    QVariantList rows;
    const QString separator = persian() ? QStringLiteral("،") : QStringLiteral("·");
    for (const Json& order : driver_receipts::listOf(_data, "orders")) {
        if (!order.is_object())
            continue;
        QString source = driver_receipts::textOf(order, "source_label");
        // "From " is five characters long, so mid(5) leaves the platform name. "From Other" thus
        // has both its parts translated, while a label that starts differently is shown as it
        // came.
        if (source.startsWith(QStringLiteral("From ")))
            source = pick(QStringLiteral("From "), QStringLiteral("از ")) +
                     receiptPlatformWords(_wording, source.mid(5));
        const QString reference = driver_receipts::textOf(order, "platform_ref");
        const QString total = receiptPenceText(_wording, driver_receipts::wholeOf(order, "total_pence"));
        const QString id = driver_receipts::textOf(order, "id");
        rows.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("key"), QStringLiteral("receipt-order-") + id},
            {QStringLiteral("title"), source + QLatin1Char(' ') + separator + QLatin1Char(' ') +
                                          driver_receipts::isolated(_wording, reference)},
            {QStringLiteral("subtitle"),
             total + pick(QStringLiteral(" · Paid on that platform"),
                          QStringLiteral(" ، پرداخت‌شده در همان برنامه"))}});
    }
    return rows;
}

// Stays empty until there is an answer, so the first load does not claim that nothing exists.
QString DriverReceiptOrdersPanel::emptyText() const {
    if (!_data || !driver_receipts::listOf(_data, "orders").empty())
        return {};
    return pick(QStringLiteral("None from this app yet."),
                QStringLiteral("هنوز سفارشی از این برنامه ندارید."));
}

// Tests for a list of exactly kLatestOrders entries; 99 give no note. The number is also written
// out in both texts, so a change to the constant must be made there too.
QString DriverReceiptOrdersPanel::latestNote() const {
    if (driver_receipts::listOf(_data, "orders").size() != std::size_t(kLatestOrders))
        return {};
    return pick(
        QStringLiteral("Showing the latest 100 receipt orders. Platform totals cover all saved receipts."),
        QStringLiteral("۱۰۰ سفارش آخرِ رسیدها نمایش داده می‌شود. ") +
            QStringLiteral(
                "مجموع هر برنامه، همهٔ رسیدهای ذخیره‌شده را در بر "
                "می‌گیرد."));
}

// The Persian texts joined from pieces are whole before pick() sees them, so digit conversion
// covers the full sentence.
QVariantMap DriverReceiptOrdersPanel::words() const {
    return {
        {QStringLiteral("title"), pick(QStringLiteral("Orders from other apps"),
                                       QStringLiteral("سفارش‌های برنامه‌های دیگر"))},
        {QStringLiteral("refresh"),
         pick(QStringLiteral("Refresh receipt orders"),
              QStringLiteral("به‌روزرسانی سفارش‌های رسید"))},
        {QStringLiteral("line"),
         pick(QStringLiteral("From the receipts your drivers scanned. Paid on that app, so no Brenvik fees."),
              QStringLiteral(
                  "از رسیدهایی که پیک‌های شما اسکن کرده‌اند. ") +
                  QStringLiteral("پرداخت در همان برنامه انجام شده و کارمزد برنویک ندارد."))},
        {QStringLiteral("correct"),
         pick(QStringLiteral("Correct source platform"), QStringLiteral("اصلاح برنامهٔ مبدأ"))}};
}

} // namespace brenvik

#include "moc_driver_receipts.cpp"
