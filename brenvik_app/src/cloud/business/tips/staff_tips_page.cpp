/*
 * Runs the staff tips page: it loads one answer from the service, turns it into rows and editable
 * settings, and sends changes back. _load fetches the answer and applyLoaded stores it in _data
 * and the edit fields; the row methods then build their lists from _data and the current wording
 * on each call. The page names a row by its index, which entry() maps back to the JSON object
 * behind it. Actions run as coroutines started through _work: ask() suspends one until
 * answerDialog() replies, then _run sends the request and reloads. _busy and _asking keep a second
 * action from starting meanwhile, and after each wait the code checks that the page still exists
 * before touching it.
 */
#include "brenvik_app/src/cloud/business/tips/staff_tips_page.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/business/tips/tip_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

using platform::fields::member;

// setContext refuses anything outside this list. Contexts loaded from the service are not checked
// against it: applyLoaded keeps other strings too, and settingsBody sends them back.
const QStringList& knownTipContexts() {
    static const QStringList contexts{QStringLiteral("table"), QStringLiteral("booking"),
                                      QStringLiteral("collection"), QStringLiteral("delivery")};
    return contexts;
}

// These two may be ticked only while the charge is optional. setOptional(false) removes the same
// two by name, so a change here has to be made there as well.
bool onlyWhileOptional(const QString& context) {
    return context == u"collection" || context == u"delivery";
}

// The objects of a list in the answer; a missing list, or one that is not a list, is empty.
Json tipObjects(const Json& answer, const char* key) {
    Json objects = Json::array();
    const Json& list = member(answer, key);
    if (!list.is_array())
        return objects;
    for (const Json& element : list) {
        // Dropping elements that are not objects shifts the positions after them. Rows and entry()
        // both go through this function, so an index from the page still points at the same
        // object.
        if (element.is_object())
            objects.push_back(element);
    }
    return objects;
}

// In "percent" mode hundredths of a percent as the shortest decimal with at least one decimal (1250:
// "12.5", 1000: "10.0"); otherwise pence as pounds with two decimals (250: "2.50").
QString chargeValueText(const QString& mode, const Json& value) {
    if (mode == u"percent") {
        // A value that is not a number shows as "0.0".
        const double number = value.is_number() ? value.get<double>() / 100.0 : 0.0;
        QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
        // Only a plain whole number gets the extra decimal; a text already in exponent form would
        // be spoiled by it.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    const qint64 pence = tip_words::wholePence(value);
    // The sign is taken off in unsigned arithmetic, because negating the lowest qint64 would
    // overflow. For example -5 has magnitude 5, which becomes "0" and "05", so "-0.05".
    const quint64 magnitude = pence < 0 ? 0 - quint64(pence) : quint64(pence);
    return (pence < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

// The charge in hundredths, halves away from zero. A plain decimal is rounded on its digits, so "1.005"
// is 101 however the double falls; an exponent form falls back to the double.
std::optional<qint64> chargeHundredths(const QString& typed) {
    const std::optional<double> number = BusinessNumberInput::parseNumber(typed);
    // Past this the hundredths no longer fit a JSON integer exactly.
    if (!number || !std::isfinite(*number) || *number < 0 || *number > 1.0e13)
        return std::nullopt;
    // Either digit group may be empty, so ".5" and "5." both match. An empty group converts to 0.
    static const QRegularExpression plain(QStringLiteral("^\\+?(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch digits = plain.match(BusinessNumberInput::normalise(typed).trimmed());
    if (!digits.hasMatch())
        return qint64(std::round(*number * 100.0));
    // The three added zeros guarantee that two digits and a deciding third one exist. "2.5" gives
    // the fraction "5000": 2 * 100 + 50 = 250, and the third digit 0 leaves it there.
    const QString fraction = digits.captured(2) + QStringLiteral("000");
    qint64 hundredths = digits.captured(1).toLongLong() * 100 + fraction.left(2).toLongLong();
    // The third decimal alone decides, whatever follows it. "0.995" gives 99 and then 5, so the
    // result carries over to 100. Negative numbers were refused above, so away from zero means
    // upwards.
    if (fraction.at(2) >= QLatin1Char('5'))
        ++hundredths;
    return hundredths;
}

QString tipValueText(const Json& value) {
    return platform::fields::textForm(value);
}

} // namespace

// The bare path serves loading and saving the settings; _run appends a suffix such as "/allocate"
// or "/paid" for the other actions.
QString staffTipsPath(const QString& tenant) {
    return tenantPath(tenant, QStringLiteral("/staff-tips"));
}

StaffTipsPageState::StaffTipsPageState(QObject* parent)
    : SettingSection(parent) {}

StaffTipsPageState::~StaffTipsPageState() {
    // This has to be set before the signal. A QPointer to the page is not yet null while this
    // destructor body runs, so _closing is what tells a resumed action to stop.
    _closing = true;
    // A question still open ends as no, so the action waiting on it finishes without touching the page.
    if (!_dialog.isEmpty())
        emit dialogAnswered(false);
}

void StaffTipsPageState::opened() {
    load();
}

void StaffTipsPageState::reworded() {
    if (_allocation)
        _allocation->notifyListeners();
}

// Only a JSON true counts. Before the first answer, or with a null or the text "true", the result
// is false.
bool StaffTipsPageState::canManage() const {
    return _data && member(*_data, "can_manage") == Json(true);
}

bool StaffTipsPageState::available() const {
    return _data && member(*_data, "available") == Json(true);
}

// The policy as last loaded, whereas _policy holds the text being edited and may differ until it
// is saved.
QString StaffTipsPageState::publishedPolicy() const {
    return _data ? tipValueText(member(*_data, "policy")) : QString();
}

QString StaffTipsPageState::agreement() const {
    return _data ? tipValueText(member(*_data, "agreement")) : QString();
}

// The text fields take typing even while _busy, unlike the switches below. An unchanged text
// returns early, so a field bound both ways does not notify in circles.
void StaffTipsPageState::setPolicyText(const QString& text) {
    if (_policy == text)
        return;
    _policy = text;
    notifyListeners();
}

// Kept exactly as typed, even when it is no number yet; settingsBody parses it on saving.
void StaffTipsPageState::setValueText(const QString& text) {
    if (_value == text)
        return;
    _value = text;
    notifyListeners();
}

void StaffTipsPageState::setMinimumGuestsText(const QString& text) {
    if (_minimumGuests == text)
        return;
    _minimumGuests = text;
    notifyListeners();
}

// The typed value is left alone, so "10" changes from ten percent to ten pounds. Both are sent as
// 1000, since either unit is counted in hundredths.
void StaffTipsPageState::setMode(const QString& mode) {
    if (_busy || _mode == mode)
        return;
    _mode = mode;
    notifyListeners();
}

void StaffTipsPageState::setEnabled(bool on) {
    if (_busy || _enabled == on)
        return;
    _enabled = on;
    notifyListeners();
}

void StaffTipsPageState::setOptional(bool on) {
    if (_busy)
        return;
    _optional = on;
    if (!on) {
        // A compulsory charge cannot cover these two, so they are unticked here; setContext then
        // refuses them until the charge is optional again.
        _contexts.removeAll(QStringLiteral("collection"));
        _contexts.removeAll(QStringLiteral("delivery"));
    }
    // Must follow the removal: with only "delivery" ticked the list is empty by now and becomes
    // "table".
    settleContexts();
    notifyListeners();
}

void StaffTipsPageState::setStaffTips(bool on) {
    if (_busy || _staffTips == on)
        return;
    _staffTips = on;
    notifyListeners();
}

void StaffTipsPageState::setContext(const QString& context, bool on) {
    if (_busy || !knownTipContexts().contains(context) || (onlyWhileOptional(context) && !_optional))
        return;
    // Nothing to do when the context is already in the wanted state. This also keeps duplicates
    // out, since the append below runs only for a context not in the list.
    if (_contexts.contains(context) == on)
        return;
    if (on)
        _contexts.append(context);
    else
        _contexts.removeAll(context);
    notifyListeners();
}

// "table" can stand in because it is allowed whether or not the charge is optional.
void StaffTipsPageState::settleContexts() {
    if (_contexts.isEmpty())
        _contexts = {QStringLiteral("table")};
}

// Describes the switch as it stands on the page, not as saved. If the service has it off and the
// manager turns it on, the text says on, followed by the "notSaved" words.
QString StaffTipsPageState::enabledStatus() const {
    const QString& shown = wording();
    QString status = tip_words::word(shown, !_enabled     ? QStringLiteral("off")
                                            : available() ? QStringLiteral("onAvailable")
                                                          : QStringLiteral("onNotAvailable"));
    // With nothing loaded yet the saved state counts as off.
    const bool saved = _data && member(member(*_data, "config"), "enabled") == Json(true);
    if (_enabled != saved)
        status += QLatin1Char(' ') + tip_words::word(shown, QStringLiteral("notSaved"));
    return status;
}

QString StaffTipsPageState::valueLabel() const {
    return tip_words::word(wording(), _mode == u"percent" ? QStringLiteral("valuePercent")
                                                          : QStringLiteral("valueFixed"));
}

// Uses the same filter as the row methods, so the index of a row is the index here. The object is
// returned as a copy, and an index out of range gives a null JSON that callers test for.
Json StaffTipsPageState::entry(const char* key, int index) const {
    const Json objects = _data ? tipObjects(*_data, key) : Json::array();
    if (index < 0 || std::size_t(index) >= objects.size())
        return Json();
    return objects[std::size_t(index)];
}

// True before the first answer as well. Only these four lists count: allocations and workers may
// be present while this is still true.
bool StaffTipsPageState::nothingYet() const {
    if (!_data)
        return true;
    for (const char* key : {"records", "cash_due", "daily", "sources"}) {
        if (!tipObjects(*_data, key).empty())
            return false;
    }
    return true;
}

// The texts are made from the wording on each call, so a change of wording needs no new request.
QVariantList StaffTipsPageState::recordRows() const {
    QVariantList rows;
    if (!_data)
        return rows;
    const QString& shown = wording();
    const QString between = tip_words::separator(shown);
    for (const Json& record : tipObjects(*_data, "records")) {
        const Json& currency = member(record, "currency");
        const Json& workerPaid = member(record, "worker_paid_at");
        // A missing payment date is shown as not recorded, not as an empty date.
        const QString paid = workerPaid.is_null()
                                 ? tip_words::word(shown, QStringLiteral("notRecordedPaid"))
                                 : tip_words::message(shown, QStringLiteral("paidOn"),
                                                      {{"date", tip_words::pageDate(shown, workerPaid)}});
        const QStringList lines{
            tip_words::pageDate(shown, member(record, "paid_at")) + between +
                tip_words::methodLabel(shown, member(record, "method")),
            paid,
            tip_words::recordText(shown, member(record, "rationale")),
            tip_words::message(shown, QStringLiteral("policyLine"),
                               {{"policy", tip_words::recordText(shown, member(record, "policy"))}}),
            tip_words::message(
                shown, QStringLiteral("businessReceived"),
                {{"amount", tip_words::pageMoney(shown, member(record, "received_pence"), currency)}}),
        };
        rows.append(QVariantMap{
            {QStringLiteral("title"), tip_words::pageMoney(shown, member(record, "pence"), currency) +
                                          between + tip_words::recordText(shown, member(record, "shift"))},
            {QStringLiteral("lines"), lines.join(QLatin1Char('\n'))},
        });
    }
    return rows;
}

// "runtime_id" is only the number shown to people; _recordCashReceived sends the order's "id".
QVariantList StaffTipsPageState::cashRows() const {
    QVariantList rows;
    if (!_data)
        return rows;
    const QString& shown = wording();
    for (const Json& cash : tipObjects(*_data, "cash_due")) {
        const QString number = isolatedNumber(shown, tipValueText(member(cash, "runtime_id")));
        const QString amount =
            tip_words::pageMoney(shown, member(cash, "total_cash_pence"), member(cash, "currency"));
        rows.append(QVariantMap{
            {QStringLiteral("id"), tipIdText(member(cash, "id"))},
            {QStringLiteral("title"), tip_words::message(shown, QStringLiteral("cashOrder"),
                                                         {{"number", number}, {"amount", amount}})},
        });
    }
    return rows;
}

QVariantList StaffTipsPageState::dailyRows() const {
    QVariantList rows;
    if (!_data)
        return rows;
    const QString& shown = wording();
    for (const Json& day : tipObjects(*_data, "daily")) {
        rows.append(QVariantMap{
            {QStringLiteral("title"), tip_words::pageDate(shown, member(day, "day"))},
            {QStringLiteral("amount"),
             tip_words::pageMoney(shown, member(day, "received_pence"), member(day, "currency"))},
        });
    }
    return rows;
}

QVariantList StaffTipsPageState::sourceRows() const {
    QVariantList rows;
    if (!_data)
        return rows;
    const QString& shown = wording();
    for (const Json& source : tipObjects(*_data, "sources")) {
        // Staff tip and service charge are shown as one amount: 250 and 120 pence give 370.
        const qint64 pence = tip_words::wholePence(member(source, "staff_pence")) +
                             tip_words::wholePence(member(source, "service_pence"));
        const bool refunded = tip_words::wholePence(member(source, "refunded_pence")) >= 1;
        const bool allocated = member(source, "allocated") == Json(true);
        // A refund of even one penny takes precedence, so a source both allocated and refunded
        // reads as refunded.
        const QString line = refunded    ? QStringLiteral("refunded")
                             : allocated ? QStringLiteral("allocated")
                                         : QStringLiteral("awaiting");
        rows.append(QVariantMap{
            {QStringLiteral("id"), tipIdText(member(source, "id"))},
            {QStringLiteral("title"),
             tip_words::pageDate(shown, member(source, "paid_at")) + tip_words::separator(shown) +
                 tip_words::pageMoney(shown, Json(pence), member(source, "currency"))},
            {QStringLiteral("line"), tip_words::word(shown, line)},
            {QStringLiteral("allocateShown"), !allocated && !refunded},
            {QStringLiteral("allocateAllowed"), available()},
        });
    }
    return rows;
}

// Allocations and their shares both keep the order that recordPaid uses to look them up, so its
// two indexes are the positions in these nested lists.
QVariantList StaffTipsPageState::allocationRows() const {
    QVariantList rows;
    if (!_data)
        return rows;
    const QString& shown = wording();
    const QString between = tip_words::separator(shown);
    for (const Json& allocation : tipObjects(*_data, "allocations")) {
        const Json& currency = member(allocation, "currency");
        QString line =
            tip_words::methodLabel(shown, member(allocation, "method")) + between +
            tip_words::message(shown, QStringLiteral("payBy"),
                               {{"date", tip_words::pageDate(shown, member(allocation, "due_by"))}});
        // The refund note is added to the line and the shares stay listed, so payments to workers
        // can still be recorded.
        if (tip_words::wholePence(member(allocation, "order_refunded_pence")) >= 1)
            line += between + tip_words::word(shown, QStringLiteral("orderRefunded"));
        QVariantList shares;
        for (const Json& share : tipObjects(allocation, "shares")) {
            shares.append(QVariantMap{
                {QStringLiteral("id"), tipIdText(member(share, "id"))},
                {QStringLiteral("title"), tipValueText(member(share, "name")) + between +
                                              tip_words::pageMoney(shown, member(share, "pence"), currency)},
                {QStringLiteral("paid"), !member(share, "paid_at").is_null()},
                {QStringLiteral("recordAllowed"), tip_words::wholePence(member(share, "pence")) != 0},
            });
        }
        rows.append(QVariantMap{
            {QStringLiteral("id"), tipIdText(member(allocation, "id"))},
            {QStringLiteral("title"),
             tip_words::recordText(shown, member(allocation, "shift")) + between +
                 tip_words::pageMoney(shown, member(allocation, "received_pence"), currency)},
            {QStringLiteral("line"), line},
            {QStringLiteral("shares"), shares},
        });
    }
    return rows;
}

bool StaffTipsPageState::pagerShown() const {
    return _offset > 0 || hasOlder();
}

// A full page is taken to mean that more follow. If the sources end exactly at a page boundary,
// the next page is empty; pagerShown() stays true there because the offset is above 0, so the way
// back remains.
bool StaffTipsPageState::hasOlder() const {
    return _data && tipObjects(*_data, "sources").size() >= std::size_t(kPageStep);
}

void StaffTipsPageState::setReference(const QString& text) {
    if (_reference == text)
        return;
    _reference = text;
    notifyListeners();
}

QVariantMap StaffTipsPageState::words() const {
    return tip_words::words(wording());
}

// Not held back by _busy, so loads may overlap; the serial number in _load decides whose answer
// counts.
void StaffTipsPageState::load() {
    _work.start(_load());
}

void StaffTipsPageState::save() {
    if (_busy || _asking)
        return;
    _work.start(_save());
}

void StaffTipsPageState::newer() {
    if (_busy || _offset == 0)
        return;
    // The offset moves before load(), because _load reads it when it builds its query.
    _offset = std::clamp(_offset - kPageStep, 0, kMostOffset);
    notifyListeners();
    load();
}

void StaffTipsPageState::older() {
    if (_busy || !hasOlder())
        return;
    _offset = std::clamp(_offset + kPageStep, 0, kMostOffset);
    notifyListeners();
    load();
}

// The payment is copied before the dialog opens, so a reload in the meantime cannot change which
// payment the answer applies to.
void StaffTipsPageState::allocate(int source) {
    const Json payment = entry("sources", source);
    if (_busy || _asking || !available() || payment.is_null())
        return;
    _work.start(_allocate(payment));
}

// The first index picks the allocation and the second the share within it; both objects are handed
// on as copies.
void StaffTipsPageState::recordPaid(int allocation, int share) {
    const Json chosen = entry("allocations", allocation);
    const Json shares = tipObjects(chosen, "shares");
    if (_busy || _asking || share < 0 || std::size_t(share) >= shares.size())
        return;
    _work.start(_recordPaid(chosen, shares[std::size_t(share)]));
}

void StaffTipsPageState::recordCashReceived(int cash) {
    const Json order = entry("cash_due", cash);
    if (_busy || _asking || order.is_null())
        return;
    _work.start(_recordCashReceived(order));
}

// An empty _dialog means no question is open, so a second click after the first answer does
// nothing.
void StaffTipsPageState::answerDialog(bool yes) {
    if (_dialog.isEmpty())
        return;
    // An allocation the service would misread keeps the dialog open with the reason.
    if (yes && _dialog == u"allocate") {
        // The request is built while the dialog is still open and kept in _allocationRequest,
        // where _allocate picks it up once it resumes.
        _allocationRequest = _allocation ? _allocation->request() : std::nullopt;
        if (!_allocationRequest)
            return;
    }
    // The page shows the answer at once; the waiting action resumes on the next turn of the event loop.
    _dialog.clear();
    _dialogTitle.clear();
    _dialogBody.clear();
    // Marks the page busy before the action resumes, so nothing else can start in between. An
    // action answered with yes goes on to _run, which clears the flag.
    if (yes)
        _busy = true;
    notifyListeners();
    emit dialogAnswered(yes);
}

// Opens the named dialog and suspends the caller until there is an answer. Callers set the title,
// body or allocation state first, because the notification here is what shows them. The name is
// taken by value so that it lives in the coroutine across the wait.
QCoro::Task<bool> StaffTipsPageState::ask(QString dialog) {
    const QPointer<StaffTipsPageState> self(this);
    const QPointer<platform::CancelSource> cancel = _work.cancelSource();
    // Stays true longer than _dialog, which answerDialog clears at once. That covers the gap in
    // which the dialog is gone but the action has not resumed yet.
    _asking = true;
    _dialog = dialog;
    notifyListeners();
    // The answer, or the page going: a question left open must not keep its action suspended for good.
    std::optional<bool> answer;
    // Both connections use this local as their receiver, so they end with it. It is declared after
    // answer and therefore destroyed first, which keeps the reference captured by the lambda valid
    // for as long as the slot can run.
    platform::Wakeup answered;
    connect(this, &StaffTipsPageState::dialogAnswered, &answered, [&answer, &answered](bool yes) {
        if (!answer)
            answer = yes;
        answered.wake();
    });
    if (cancel)
        connect(cancel.data(), &platform::CancelSource::cancelled, &answered, &platform::Wakeup::wake);
    // Waking alone proves nothing, since a cancellation wakes it too, so the conditions are tested
    // again each time.
    while (!answer && cancel && !cancel->isCancelled())
        co_await answered.wait();
    // A cancel source that no longer exists counts as cancelled. The exception unwinds the waiting
    // action, so nothing after its ask() runs and no request is sent.
    if (!answer || !cancel || cancel->isCancelled())
        throw platform::CancelledError();
    const bool yes = *answer;
    if (!self || _closing)
        co_return false;
    _asking = false;
    notifyListeners();
    co_return yes;
}

// Without a session or tenant it returns quietly and leaves the page as it was.
QCoro::Task<void> StaffTipsPageState::_load() {
    CloudSession* cloud = session();
    if (!cloud || tenant().isEmpty())
        co_return;
    const QPointer<StaffTipsPageState> self(this);
    // Each load takes the next number and only the newest may write. If load 3 answers after load
    // 4 has started, its result is dropped, whether it is data or an error, so a slow page cannot
    // replace the one now wanted.
    const quint64 serial = ++_loads;
    RequestOptions options;
    options.query = QMap<QString, QString>{{QStringLiteral("offset"), QString::number(_offset)}};
    try {
        auto reading =
            cloud->api().send(QByteArrayLiteral("GET"), staffTipsPath(tenant()), std::move(options));
        const Json answer = co_await std::move(reading);
        // The page is checked before _loads is read, because _loads is a member and the page may
        // have gone during the wait.
        if (!self || _closing || serial != _loads)
            co_return;
        // A "config" that is not an object is read as an empty one, so applyLoaded falls back to
        // its defaults.
        const Json& config = member(answer, "config");
        applyLoaded(answer, config.is_object() ? config : Json::object());
    } catch (...) {
        if (!self || _closing || serial != _loads)
            co_return;
        // _data is left alone, so the rows from the last good answer stay visible beside the
        // error.
        _error = apiErrorText(std::current_exception());
    }
    notifyListeners();
}

// Replaces the edit fields together with the data, so each successful load, including one caused
// by paging, discards settings that were typed but not saved.
void StaffTipsPageState::applyLoaded(const Json& answer, const Json& config) {
    _data = answer;
    _error.reset();
    _policy = tipValueText(member(answer, "policy"));
    const Json& mode = member(config, "mode");
    _mode = mode.is_null() ? QStringLiteral("percent") : tipValueText(mode);
    // The mode must be set first, since it decides the form: 1250 reads "12.5" in percent mode and
    // "12.50" as an amount.
    _value = chargeValueText(_mode, member(config, "value"));
    const Json& guests = member(config, "minimum_guests");
    _minimumGuests = guests.is_null() ? QStringLiteral("1") : tipValueText(guests);
    _enabled = member(config, "enabled") == Json(true);
    // Optional unless the service says an explicit false, the reverse of the two switches around
    // it, which need an explicit true.
    _optional = member(config, "optional") != Json(false);
    _staffTips = member(config, "staff_tips") == Json(true);
    const Json& contexts = member(config, "contexts");
    // Only a null falls back to "table"; an empty list from the service stays empty.
    if (contexts.is_null()) {
        _contexts = {QStringLiteral("table")};
    } else {
        _contexts.clear();
        for (const Json& context : contexts.is_array() ? contexts : Json::array()) {
            const QString text = tipValueText(context);
            // Entries that are not strings and repeated ones are dropped, so each context is held
            // once.
            if (context.is_string() && !_contexts.contains(text))
                _contexts.append(text);
        }
    }
}

// Builds the whole settings request, changed or not, from the edit fields. If a number cannot be
// used it sets the error, notifies and returns none. The value goes out in hundredths in either
// mode: "12.5" percent is 1250 and "2.50" pounds is 250.
std::optional<Json> StaffTipsPageState::settingsBody() {
    const std::optional<qint64> hundredths = chargeHundredths(_value);
    const std::optional<qint64> guests = BusinessNumberInput::parseInt(_minimumGuests);
    // A group of none or fewer is no rule the service can keep.
    if (!hundredths || !guests || *guests < 1) {
        _error = tip_words::word(wording(), QStringLiteral("invalidSettings"));
        notifyListeners();
        return std::nullopt;
    }
    Json contexts = Json::array();
    for (const QString& context : _contexts)
        contexts.push_back(context.toStdString());
    return Json{{"config", Json{{"enabled", _enabled},
                                {"mode", _mode.toStdString()},
                                {"value", *hundredths},
                                {"optional", _optional},
                                {"contexts", std::move(contexts)},
                                {"minimum_guests", *guests},
                                {"staff_tips", _staffTips}}},
                {"policy", _policy.toStdString()}};
}

QCoro::Task<void> StaffTipsPageState::_save() {
    std::optional<Json> body = settingsBody();
    // Invalid settings stop here, before _run sets _busy, so the page stays editable with the
    // error showing.
    if (!body)
        co_return;
    auto running = _run(QByteArrayLiteral("PUT"), QString(), std::move(*body));
    co_await std::move(running);
}

// The shared path for every change: lock the page, send, reload, unlock. The arguments are taken
// by value because the coroutine still needs them after its caller has moved on.
QCoro::Task<void> StaffTipsPageState::_run(QByteArray method, QString suffix, Json body) {
    CloudSession* cloud = session();
    const QPointer<StaffTipsPageState> self(this);
    if (!cloud) {
        // answerDialog may already have set this, so it must be cleared even though nothing is
        // sent; otherwise the page would stay locked.
        _busy = false;
        notifyListeners();
        co_return;
    }
    _busy = true;
    _error.reset();
    notifyListeners();
    try {
        RequestOptions options;
        options.body = std::move(body);
        auto sending = cloud->api().send(method, staffTipsPath(tenant()) + suffix, std::move(options));
        co_await std::move(sending);
        if (!self || _closing)
            co_return;
        // _busy stays set during the reload, so no action can start from the old rows. _load keeps
        // its own failures in _error, so the unlocking below is still reached.
        auto reloading = _load();
        co_await std::move(reloading);
    } catch (...) {
        if (!self || _closing)
            co_return;
        // A refused request skips the reload, which leaves what the manager typed in place to
        // correct.
        _error = apiErrorText(std::current_exception());
    }
    // Checked again because the page may have gone while the reload was waiting.
    if (!self || _closing)
        co_return;
    _busy = false;
    notifyListeners();
}

QCoro::Task<void> StaffTipsPageState::_allocate(Json payment) {
    if (_asking)
        co_return;
    const QPointer<StaffTipsPageState> self(this);
    const Json workers = _data ? tipObjects(*_data, "workers") : Json::array();
    // The page is the parent, so the state is freed with it even if this action is cancelled
    // during the question.
    auto* opened = new StaffTipAllocationState(payment, workers, wording(), this);
    _allocation = opened;
    auto asking = ask(QStringLiteral("allocate"));
    const bool yes = co_await std::move(asking);
    if (!self || _closing)
        co_return;
    // Takes the request and leaves none behind, so it cannot be sent again by a later allocation.
    std::optional<Json> request = std::exchange(_allocationRequest, std::nullopt);
    if (!yes)
        request.reset();
    // A new state for every opening: nothing typed in one shows in the next.
    if (_allocation == opened)
        _allocation = nullptr;
    // Deleted only on a later turn of the event loop, after the notification below has told the
    // page that _allocation is gone, so nothing still bound to it is left reading a deleted
    // object.
    opened->deleteLater();
    notifyListeners();
    if (!request)
        co_return;
    auto running = _run(QByteArrayLiteral("POST"), QStringLiteral("/allocate"), std::move(*request));
    co_await std::move(running);
}

QCoro::Task<void> StaffTipsPageState::_recordPaid(Json allocation, Json share) {
    if (_asking)
        co_return;
    const QPointer<StaffTipsPageState> self(this);
    const QString shown = wording();
    QString name = tipValueText(member(share, "name"));
    if (shown == u"faDigits")
        name = latinSpan(name);
    // Emptied before the dialog opens, so a reference typed for one worker never appears for the
    // next.
    _reference.clear();
    _dialogTitle = tip_words::message(
        shown, QStringLiteral("recordPaidTo"),
        {{"amount", tip_words::pageMoney(shown, member(share, "pence"), member(allocation, "currency"))},
         {"name", name}});
    _dialogBody = tip_words::word(shown, QStringLiteral("recordPaidBody"));
    auto asking = ask(QStringLiteral("paid"));
    const bool yes = co_await std::move(asking);
    if (!self || _closing)
        co_return;
    // Taken and cleared whatever the answer; after a no it is simply dropped.
    const QString reference = std::exchange(_reference, QString());
    notifyListeners();
    if (!yes)
        co_return;
    // The ids go back as the JSON values received, not as the text used in the rows. The payment
    // time is the moment of this answer in UTC, not a date the manager enters.
    Json body{{"allocation_id", member(allocation, "id")},
              {"worker_id", member(share, "id")},
              {"paid_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
              {"reference", reference.toStdString()}};
    auto running = _run(QByteArrayLiteral("POST"), QStringLiteral("/paid"), std::move(body));
    co_await std::move(running);
}

QCoro::Task<void> StaffTipsPageState::_recordCashReceived(Json cash) {
    if (_asking)
        co_return;
    const QPointer<StaffTipsPageState> self(this);
    const QString shown = wording();
    _dialogTitle = tip_words::word(shown, QStringLiteral("cashTitle"));
    _dialogBody =
        tip_words::message(shown, QStringLiteral("cashBody"),
                           {{"number", isolatedNumber(shown, tipValueText(member(cash, "runtime_id")))},
                            {"amount", tip_words::pageMoney(shown, member(cash, "total_cash_pence"),
                                                            member(cash, "currency"))}});
    auto asking = ask(QStringLiteral("cash"));
    const bool yes = co_await std::move(asking);
    if (!self || _closing || !yes)
        co_return;
    // The amount is shown in the question but not sent: a yes confirms the full sum, and a part
    // payment has no form here.
    Json body{{"order_id", member(cash, "id")}, {"received_in_full", true}};
    auto running = _run(QByteArrayLiteral("POST"), QStringLiteral("/cash-received"), std::move(body));
    co_await std::move(running);
}

} // namespace brenvik

#include "moc_staff_tips_page.cpp"
