/*
 * Holds what one opened call's sheet shows and runs its two engine actions, loading the detail and
 * deleting the call. The list and the index pick a row, which is copied into _row; title, meta,
 * look and reason are worked out from that copy, while summary and transcript come from _detail.
 * start() leads through loadDetail() to the coroutine loadingDetail(), and deleteCall() awaits
 * deleting() and then emits closeWith(). Both coroutines watch the sheet with a QPointer, since it
 * can be closed while they are suspended.
 */
#include "brenvik_app/src/cloud/business/calls/call_sheet.h"

#include "brenvik_app/src/cloud/business/calls/call_texts.h"
#include "brenvik_app/src/cloud/business/calls/simple_calls_list.h"
#include "brenvik_app/src/cloud/business/engine/delete_sheet.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "harlune_ui/state/app_model.h"

#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(businessCallsLog)

namespace brenvik {

CallSheetState::CallSheetState(QObject* parent)
    : platform::Notifier(parent) {}

CallSheetState::~CallSheetState() = default;

void CallSheetState::setList(SimpleCallsListState* list) {
    if (_list == list)
        return;
    _list = list;
    // Both setters look the row up, because the list and the index may be set in either order. The
    // copy is not refreshed when the list's rows change later.
    _row = _list ? _list->rowAt(_index) : std::nullopt;
    notifyListeners();
}

void CallSheetState::setCallIndex(int index) {
    if (_index == index)
        return;
    _index = index;
    _row = _list ? _list->rowAt(_index) : std::nullopt;
    notifyListeners();
}

QString CallSheetState::wording() const {
    return _list ? _list->shownWording() : QStringLiteral("en");
}

QString CallSheetState::title() const {
    return _row ? callTitle(*_row, wording()) : QString();
}

QString CallSheetState::meta() const {
    if (!_row)
        return {};
    const QString w = wording();
    QStringList parts;
    // With a missed reason the title already reads "Missed call", so the outcome label would
    // repeat it.
    if (!missedReason(*_row))
        parts << outcomeLook(_row->outcome, w).label;
    parts << callWhenText(_row->at, _list->rows()->now(), w);
    if (_row->durationSeconds > 0)
        parts << callLineDuration(*_row, w);
    // A caller known just by number has that number as the title, so it is not repeated here.
    if (!_row->number.isEmpty() && _row->number != _row->who)
        parts << _row->number;
    // callWhenText() gives an empty text for an invalid time; removing it avoids two separators in
    // a row. An order taken today at 14:05 that lasted 125 seconds leaves "Order", "14:05" and
    // "2:05".
    parts.removeAll(QString());
    return parts.join(u' ' + listSeparatorOf(w) + u' ');
}

QVariantMap CallSheetState::look() const {
    const OutcomeLook shown = outcomeLook(_row ? _row->outcome : QString(), wording());
    return {{QStringLiteral("icon"), shown.icon},
            {QStringLiteral("tone"), shown.tone},
            {QStringLiteral("label"), shown.label}};
}

bool CallSheetState::canDelete() const {
    // deleting() relies on this test before it reads the row's id and the list's engine.
    return _row && _list && _list->canDelete();
}

QString CallSheetState::reason() const {
    if (!_row)
        return {};
    const std::optional<QString> missed = missedReason(*_row);
    return missed ? unansweredExplanation(*missed, wording()) : QString();
}

QString CallSheetState::privacyNote() const {
    return unansweredPrivacyNote(wording());
}

QString CallSheetState::summary() const {
    // An unanswered call is explained by reason(), so a summary that came with its detail is held
    // back.
    if (!_detail || (_row && missedReason(*_row)))
        return {};
    return _detail->summary;
}

QVariantList CallSheetState::said() const {
    QVariantList out;
    if (!_detail)
        return out;
    for (const CallDetail::Said& line : _detail->said)
        out.append(
            QVariantMap{{QStringLiteral("text"), line.text}, {QStringLiteral("them"), line.who == u"them"}});
    return out;
}

QVariantMap CallSheetState::words() const {
    const QString w = wording();
    QVariantMap out;
    for (const char* english : {"Delete this call", "Try again", "Fix call line"})
        out.insert(QString::fromLatin1(english), callsWord(w, QString::fromLatin1(english)));
    return out;
}

void CallSheetState::start() {
    // The list and the index must be set before the first call: without a row loadingDetail()
    // returns at once, and a later start() does nothing.
    if (_started)
        return;
    _started = true;
    loadDetail();
}

void CallSheetState::loadDetail() {
    QCoro::connect(loadingDetail(), this, [] {});
}

void CallSheetState::deleteCall(QQuickItem* context) {
    const QPointer<CallSheetState> self(this);
    QCoro::connect(deleting(context), this, [self](bool deleted) {
        if (self && deleted)
            emit self->closeWith(true);
    });
}

QCoro::Task<void> CallSheetState::loadingDetail() {
    const QPointer<CallSheetState> self(this);
    if (!_row || !_list)
        co_return;
    // Numbers the loads so that the latest one wins. If load 1 is still under way when "Try again"
    // starts load 2, the answer to load 1 finds _serial at 2 and is dropped, whether it succeeded
    // or failed.
    const quint64 mine = ++_serial;
    if (!_api)
        _api = _list->api();
    // The local shared pointer and the copied id stay valid through the await even if the sheet is
    // destroyed.
    const std::shared_ptr<const CallsApi> front = _api;
    const qint64 id = _row->id;
    // With no detail loaded yet, clearing the error makes waiting() true again, so the skeleton
    // returns during a retry.
    _error.clear();
    notifyListeners();
    std::optional<CallDetail> detail;
    QString failure;
    try {
        detail = co_await front->detail(id);
    } catch (...) {
        failure = engineFailureText(std::current_exception());
    }
    // A sheet closed meanwhile is left alone.
    if (!self || mine != _serial)
        co_return;
    // A failed reload sets the error but leaves a detail loaded earlier in place.
    if (detail) {
        _detail = std::move(detail);
    } else {
        qCWarning(businessCallsLog) << "call" << id << "not loaded:" << failure;
        _error = failure;
    }
    notifyListeners();
}

QCoro::Task<bool> CallSheetState::deleting(QQuickItem* context) {
    const QPointer<CallSheetState> self(this);
    if (!canDelete())
        co_return false;
    DeleteRequest request;
    request.list = QStringLiteral("calls");
    request.ids = {_row->id};
    auto* model = qobject_cast<harlune::ui::AppModel*>(_list->engine());
    const bool deleted = co_await DeleteSheet::show(context, model, std::move(request));
    // Tested after the await: a sheet that closed meanwhile reports false even though the call was
    // deleted.
    co_return deleted&& self;
}

} // namespace brenvik

#include "moc_call_sheet.cpp"
