/*
 * Holds the choices behind the deletion sheet and turns them into the filter that the engine
 * counts and deletes by. An accepted choice stores its value and runs preview(), which drops the
 * old plan, asks the DeletionApi and publishes a new plan, with an error text if that failed.
 * Labels and option lists are worked out from this state each time they are read. Unless setApi()
 * gave a front, the engine has to be set before the first preview, since the front made from it is
 * kept.
 */
#include "brenvik_app/src/cloud/business/deleting/delete_sheet_state.h"

#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"
#include "brenvik_app/src/cloud/business/engine/delete_sheet.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/state/app_model.h"

#include <QVariantMap>

#include <utility>

namespace brenvik {

// 5 December 2026 gives "2026-12-05"; an invalid date gives an empty string.
QString dayKey(const QDate& date) {
    return date.toString(Qt::ISODate).left(10);
}

DeleteSheetState::DeleteSheetState(QObject* parent)
    : platform::Notifier(parent) {}

void DeleteSheetState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    notifyListeners();
}

void DeleteSheetState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

// An empty list is ignored, so _list keeps naming something. Setting the same lists again returns
// early too, which keeps a choice made since then. No preview starts here: start() or the next
// choice sends the new list.
void DeleteSheetState::setLists(const QStringList& lists) {
    if (lists.isEmpty() || _lists == lists)
        return;
    _lists = lists;
    _list = lists.front();
    notifyListeners();
}

QString DeleteSheetState::word(const QString& persian, const QString& english) const {
    return inWording(_wording, persian, english);
}

// Made on first use from the engine held at that moment, then kept for later previews and the
// deletion. An engine that is gone or is no AppModel reaches make() as null.
std::shared_ptr<const DeletionApi> DeleteSheetState::api() {
    if (!_api)
        _api = DeletionApi::make(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
    return _api;
}

QDate DeleteSheetState::firstDay() const {
    const QDate today = _today.isValid() ? _today : QDate::currentDate();
    return QDate(today.year() - 5, 1, 1);
}

QDate DeleteSheetState::lastDay() const {
    const QDate today = _today.isValid() ? _today : QDate::currentDate();
    return QDate(today.year() + 1, 1, 1);
}

DeleteRequest DeleteSheetState::request() const {
    DeleteRequest request;
    request.list = _list;
    // An empty _when, the "Any day" option, matches neither this test nor the next, so no date
    // limit is sent.
    if (_when == u"today" || _when == u"yesterday" || _when == u"tomorrow")
        request.day = _when;
    // An earlier _range stays stored while, say, "today" is chosen, but is left out of the
    // request.
    if (_when == u"dates" && _range) {
        request.from = dayKey(_range->first);
        request.to = dayKey(_range->second);
    }
    if (_list == u"orders") {
        if (!_payment.isEmpty())
            request.payment = _payment;
        if (!_fulfilment.isEmpty())
            request.fulfilment = _fulfilment;
        if (!_source.isEmpty())
            request.source = _source;
    }
    if (_list != u"calls" && !_status.isEmpty())
        request.status = _status;
    return request;
}

void DeleteSheetState::start() {
    if (_started)
        return;
    _started = true;
    // A QCoro task starts at once and runs to its first wait, so the old plan is already gone when
    // this returns. The empty callback lets the result be ignored.
    QCoro::connect(preview(), this, [] {});
}

void DeleteSheetState::chooseList(const QString& list) {
    if (!_lists.contains(list))
        return;
    _list = list;
    QCoro::connect(preview(), this, [] {});
}

void DeleteSheetState::chooseWhen(const QString& when) {
    if (when == u"dates") {
        // With no range chosen before, two invalid dates are passed. _when stays as it was, so a
        // cancelled dialog leaves the choice and the plan alone.
        const QDate start = _range ? _range->first : QDate();
        const QDate end = _range ? _range->second : QDate();
        emit rangeWanted(firstDay(), lastDay(), start, end);
        return;
    }
    _when = when;
    QCoro::connect(preview(), this, [] {});
}

void DeleteSheetState::chooseRange(const QDate& first, const QDate& last) {
    if (!first.isValid() || !last.isValid())
        return;
    _when = QStringLiteral("dates");
    // The days may come in either order: 31 March then 1 March is stored as 1 to 31 March.
    _range = first <= last ? std::pair(first, last) : std::pair(last, first);
    QCoro::connect(preview(), this, [] {});
}

void DeleteSheetState::chooseRangeText(const QString& first, const QString& last) {
    // Text that is no date, such as an empty field or 2026-02-30, becomes an invalid date, which
    // within() turns down. The bounds themselves are accepted.
    const QDate from = QDate::fromString(first.trimmed(), Qt::ISODate);
    const QDate to = QDate::fromString(last.trimmed(), Qt::ISODate);
    const auto within = [this](const QDate& day) {
        return day.isValid() && day >= firstDay() && day <= lastDay();
    };
    if (within(from) && within(to))
        chooseRange(from, to);
}

void DeleteSheetState::choose(const QString& name, const QString& value) {
    // Points at the member the name stands for, so one assignment serves all four choices; an
    // unknown name changes nothing. An empty value lifts the filter, because request() skips empty
    // members.
    QString* choice = name == u"payment"      ? &_payment
                      : name == u"fulfilment" ? &_fulfilment
                      : name == u"source"     ? &_source
                      : name == u"status"     ? &_status
                                              : nullptr;
    if (!choice)
        return;
    *choice = value;
    QCoro::connect(preview(), this, [] {});
}

void DeleteSheetState::retry() {
    QCoro::connect(preview(), this, [] {});
}

QCoro::Task<void> DeleteSheetState::preview() {
    // Each call takes the next number. After three quick choices the calls hold 1, 2 and 3, and
    // just the one holding 3 still matches _serial when its answer arrives.
    const qint64 mine = ++_serial;
    // Clearing the plan turns counting on and canDelete off at once, so the count of the previous
    // filter can't be confirmed while the new one is on its way.
    _plan.reset();
    _error.reset();
    notifyListeners();
    // The sheet can be destroyed during the wait. This pointer lives in the coroutine and turns
    // null then, which is why it is tested before _serial or another member is read.
    const QPointer<DeleteSheetState> self(this);
    std::optional<DeletePlan> answer;
    std::optional<QString> failure;
    try {
        auto task = api()->preview(request());
        answer = co_await std::move(task);
    } catch (...) {
        failure = engineFailureText(std::current_exception());
    }
    // Only the latest preview is shown, whatever order the answers come in.
    if (!self || _serial != mine)
        co_return;
    // A failure stores an empty plan as well: counting ends, the zero count keeps deletion off,
    // and the error text is there for summary().
    _plan = answer.value_or(DeletePlan{});
    _error = failure;
    notifyListeners();
}

void DeleteSheetState::deleteChosen(QQuickItem* context) {
    QCoro::connect(deleting(context), this, [](bool) {});
}

QCoro::Task<bool> DeleteSheetState::deleting(QQuickItem* context) {
    // Stops here while counting, after a failed preview and for a count of zero.
    if (!canDelete())
        co_return false;
    const QPointer<DeleteSheetState> self(this);
    auto task =
        DeleteSheet::show(context, qobject_cast<harlune::ui::AppModel*>(_engine.data()), request(), api());
    const bool deleted = co_await std::move(task);
    // The state may be gone by the time the question is answered. The outcome is still returned,
    // but no member is touched.
    if (!self)
        co_return deleted;
    // Without a deletion the records may have changed meanwhile, so they are counted again: a plan
    // of 2 may now be 3.
    if (deleted)
        emit closeRequested(true);
    else
        QCoro::connect(preview(), this, [] {});
    co_return deleted;
}

QString DeleteSheetState::summary() const {
    if (!_plan)
        return word(QStringLiteral("در حال شمارش…"), QStringLiteral("Counting…"));
    // A failed preview holds an empty plan and an error together, so the error has to be looked at
    // before the plan is summed up.
    if (_error)
        return *_error;
    return deletePlanSummary(_wording, *_plan, _list);
}

QString DeleteSheetState::goLabel() const {
    if (!canDelete())
        return word(QStringLiteral("حذف"), QStringLiteral("Delete"));
    const QString count = QString::number(_plan->count);
    // U+2066 and U+2069 isolate the number from the right-to-left text around it, so digits and
    // words keep their places.
    return word(QStringLiteral("حذف \u2066") + count + QStringLiteral("\u2069 مورد"),
                QStringLiteral("Delete ") + count);
}

QVariantList DeleteSheetState::options(std::initializer_list<std::pair<const char*, QString>> values) const {
    QVariantList list;
    for (const auto& [value, label] : values)
        list.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                                {QStringLiteral("label"), label}});
    return list;
}

QVariantList DeleteSheetState::listOptions() const {
    QVariantList list;
    // Anything other than orders or bookings gets the label for calls, so a new kind of list needs
    // its own case here.
    for (const QString& each : _lists) {
        const QString label =
            each == u"orders"     ? word(QStringLiteral("سفارش‌ها"), QStringLiteral("Orders"))
            : each == u"bookings" ? word(QStringLiteral("رزروها"), QStringLiteral("Bookings"))
                                  : word(QStringLiteral("تماس‌ها"), QStringLiteral("Calls"));
        list.append(QVariantMap{{QStringLiteral("value"), each}, {QStringLiteral("label"), label}});
    }
    return list;
}

QVariantList DeleteSheetState::whenOptions() const {
    QString dates = QStringLiteral("Dates…");
    if (_range) {
        const QString first = dayKey(_range->first);
        const QString last = dayKey(_range->second);
        dates = word(QStringLiteral("از ") + first + QStringLiteral(" تا ") + last,
                     first + QStringLiteral(" to ") + last);
    }
    return options({{"today", word(QStringLiteral("امروز"), QStringLiteral("Today"))},
                    {"yesterday", word(QStringLiteral("دیروز"), QStringLiteral("Yesterday"))},
                    {"tomorrow", word(QStringLiteral("فردا"), QStringLiteral("Tomorrow"))},
                    {"dates", dates},
                    {"", word(QStringLiteral("همهٔ روزها"), QStringLiteral("Any day"))}});
}

QVariantList DeleteSheetState::paymentOptions() const {
    return options({{"", word(QStringLiteral("همه"), QStringLiteral("Any"))},
                    {"cash", word(QStringLiteral("نقدی"), QStringLiteral("Cash"))},
                    {"card", word(QStringLiteral("کارت"), QStringLiteral("Card"))},
                    {"unpaid", word(QStringLiteral("پرداخت‌نشده"), QStringLiteral("Unpaid"))}});
}

QVariantList DeleteSheetState::fulfilmentOptions() const {
    return options({{"", word(QStringLiteral("همه"), QStringLiteral("Any"))},
                    {"collection", word(QStringLiteral("تحویل حضوری"), QStringLiteral("Collection"))},
                    {"delivery", word(QStringLiteral("ارسال"), QStringLiteral("Delivery"))},
                    {"table", word(QStringLiteral("سر میز"), QStringLiteral("At a table"))}});
}

QVariantList DeleteSheetState::sourceOptions() const {
    // The empty key comes first and lifts the source filter; the nine kinds follow in table order,
    // giving ten entries.
    QVariantList list = options({{"", word(QStringLiteral("همهٔ مبدأها"), QStringLiteral("Anywhere"))}});
    for (const OrderSourceKind& kind : OrderSourceKind::all())
        list.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf16(kind.key)},
                                {QStringLiteral("label"), kind.label(_wording)},
                                {QStringLiteral("icon"), QString::fromUtf16(kind.icon)}});
    return list;
}

// The value stays English in every wording, as it goes into the request; the label alone is
// translated.
QVariantList DeleteSheetState::statusOptions() const {
    return options({{"", word(QStringLiteral("همه"), QStringLiteral("Any"))},
                    {"Cancelled", word(QStringLiteral("لغوشده"), QStringLiteral("Cancelled"))}});
}

QVariantMap DeleteSheetState::texts() const {
    return {
        {QStringLiteral("title"), word(QStringLiteral("حذف"), QStringLiteral("Delete"))},
        {QStringLiteral("when"), word(QStringLiteral("زمان"), QStringLiteral("When"))},
        {QStringLiteral("payment"), word(QStringLiteral("پرداخت"), QStringLiteral("Payment"))},
        {QStringLiteral("fulfilment"), word(QStringLiteral("روش دریافت"), QStringLiteral("How"))},
        {QStringLiteral("source"), word(QStringLiteral("از"), QStringLiteral("From"))},
        {QStringLiteral("status"), word(QStringLiteral("وضعیت"), QStringLiteral("Status"))},
        {QStringLiteral("retry"), word(QStringLiteral("تلاش دوباره"), QStringLiteral("Try again"))},
        {QStringLiteral("note"),
         word(
             QStringLiteral(
                 "خودتان نمی‌توانید موارد حذف‌شده را برگردانید؛ ") +
                 QStringLiteral("پشتیبانی برنویک می‌تواند کمک کند."),
             QStringLiteral("You can’t bring them back yourself; Brenvik’s support can."))}};
}

} // namespace brenvik

#include "moc_delete_sheet_state.cpp"
