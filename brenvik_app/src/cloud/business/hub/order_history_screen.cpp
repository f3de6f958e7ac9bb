/*
 * Runs the order history page: it loads orders page by page, filters them by search and source,
 * fetches a receipt photo and starts deletions. The first load, a chosen source, older orders, a
 * retry, the search timer and a finished deletion all go through load, which numbers the request;
 * _load puts the answer in the list only while that number is still the latest. Until start is
 * called, search and source are only stored, so they can be set beforehand in either order. The
 * coroutines check a QPointer to the screen after waiting, before they touch its members.
 */
#include "brenvik_app/src/cloud/business/hub/order_history_screen.h"

#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"
#include "brenvik_app/src/cloud/business/engine/delete_sheet.h"
#include "brenvik_app/src/cloud/business/hub/order_history.h"
#include "brenvik_app/src/cloud/business/hub/order_history_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/clock.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(historyLog, "brenvik.hub.history")

namespace fields = platform::fields;

// The picture of base64 text as a data address an Image shows; empty when it is no picture.
QString pictureAddress(const QString& base64) {
    // fromBase64 skips characters outside its alphabet instead of failing, so broken text is
    // noticed only when the picture is decoded below.
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Asked before read(), because the format can come back empty once the reader is past its last
    // image.
    const QByteArray format = reader.format();
    // The format is told from the first bytes alone, so a damaged picture could pass that test;
    // reading it in full finds out whether it decodes.
    if (bytes.isEmpty() || format.isEmpty() || reader.read().isNull())
        return {};
    // The address is built from the decoded bytes, not from the text received, so characters the
    // decoder skipped do not end up in it.
    return QStringLiteral("data:image/") + QString::fromLatin1(format) + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}

// The service's or the engine's own sentence; any other failure reads as the photo's sentence.
QString photoFailureText(const std::exception_ptr& failure, const QString& fallback) {
    try {
        // The type of a stored exception can be told only by throwing it again. failure must hold
        // one, since rethrowing a null pointer is undefined.
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.message();
    } catch (const RpcFailure& error) {
        return error.message();
    } catch (...) {
    }
    return fallback;
}

} // namespace

QCoro::Task<bool> showDeleteSheet(QQuickItem* context, QObject* engine, QStringList lists) {
    if (lists.isEmpty())
        co_return false;
    QVariantMap properties{{QStringLiteral("engine"), QVariant::fromValue<QObject*>(engine)},
                           {QStringLiteral("lists"), lists},
                           {QStringLiteral("wording"), wordingAt(context)}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Hub/HubDeleteSheet.qml")), std::move(properties));
    const QVariant closedWith = co_await std::move(showing);
    // Only a sheet that closed after a deletion gives true; a drag, a tap outside or Escape gives nothing.
    co_return closedWith.typeId() == QMetaType::Bool&& closedWith.toBool();
}

OrderHistoryScreen::OrderHistoryScreen(QObject* parent)
    : QObject(parent) {}

OrderHistoryScreen::~OrderHistoryScreen() {
    // The timer's callback holds a bare this, so a waiting search must not fire once the screen is
    // gone. That matters most for timers set through useTimers, which live on after it.
    cancelSearchTimer();
}

void OrderHistoryScreen::setModelObject(QObject* model) {
    auto* appModel = qobject_cast<harlune::ui::AppModel*>(model);
    if (appModel == _model)
        return;
    // An object of another class arrives here as null. Nothing is loaded on the change; the next
    // request uses the new model.
    _model = appModel;
    emit changed();
}

void OrderHistoryScreen::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    _orders.setWording(wording);
    emit changed();
}

QObject* OrderHistoryScreen::sessionObject() const {
    return _session.data();
}

void OrderHistoryScreen::setSessionObject(QObject* session) {
    auto* next = qobject_cast<CloudSession*>(session);
    if (next == _session)
        return;
    // Without this the previous session would go on raising changed on this screen.
    QObject::disconnect(_sessionChanges);
    _session = next;
    // A change of workspace or role changes who may delete.
    if (next)
        _sessionChanges = connect(next, &platform::Notifier::changed, this, &OrderHistoryScreen::changed);
    emit changed();
}

bool OrderHistoryScreen::canDelete() const {
    // The session is held by a QPointer, so one that was destroyed reads as null and the answer is
    // false, as it is for a session without a workspace.
    return _session && _session->workspace() && _session->workspace()->isAdmin();
}

void OrderHistoryScreen::setSearch(const QString& text) {
    if (text == _search)
        return;
    _search = text;
    emit searchChanged();
    emit changed();
    if (!_started)
        return;
    // Each change waits afresh, so a word typed quickly asks once.
    cancelSearchTimer();
    // Changes at 0, 150 and 300 ms lead to one load at 700 ms, 400 ms after the last of them.
    _searchTimer = timers().start(searchPause, [this] {
        // The timer has fired, so its id is forgotten before anything can try to cancel it.
        _searchTimer.reset();
        load(false);
    });
}

void OrderHistoryScreen::setSource(const QString& source) {
    // After the start a new source has to bring new rows, so it takes the same way as a tapped
    // chip.
    if (_started) {
        chooseSource(source);
        return;
    }
    // Empty text is stored as no value, so testing _source alone tells whether a filter is set.
    _source = source.isEmpty() ? std::nullopt : std::optional<QString>(source);
    emit changed();
}

QString OrderHistoryScreen::emptyText() const {
    // The line gives way to rows, to a running load and to an error.
    if (_orders.count() > 0 || _loading || _error)
        return {};
    // The search is trimmed as it is in load, so two spaces are no filter and give the "empty"
    // sentence, while "pizza" gives "noMatch".
    const bool filtered = !fields::trimmed(_search).isEmpty() || _source;
    return OrderHistoryWords::text(filtered ? QStringLiteral("noMatch") : QStringLiteral("empty"), _wording);
}

QVariantList OrderHistoryScreen::chips() const {
    QVariantList chips;
    // The parameter hides the method of the same name, hence this->source(). An empty source gets
    // the key history-from-all, needs_look gets history-from-needs_look.
    const auto chip = [&](const QString& source, const QString& label, const QString& icon) {
        chips << QVariantMap{{QStringLiteral("key"), QStringLiteral("history-from-") +
                                                         (source.isEmpty() ? QStringLiteral("all") : source)},
                             {QStringLiteral("source"), source},
                             {QStringLiteral("label"), label},
                             {QStringLiteral("icon"), icon},
                             {QStringLiteral("selected"), source == this->source()}};
    };
    chip({}, OrderHistoryWords::text(QStringLiteral("all"), _wording), QStringLiteral("apps"));
    // needs_look is sent as a source like the others, although the rows compare that word with an
    // order's receipt state and not with where it came from.
    chip(QStringLiteral("needs_look"), OrderHistoryWords::text(QStringLiteral("toCheck"), _wording),
         QStringLiteral("description"));
    for (const OrderSourceKind& kind : OrderSourceKind::all())
        chip(QString::fromUtf16(kind.key), kind.label(_wording), QString::fromUtf16(kind.icon));
    return chips;
}

QVariantMap OrderHistoryScreen::texts() const {
    QVariantMap texts;
    // Each key must be in the table of OrderHistoryWords::text, which answers an unknown one with
    // empty text.
    for (const char* key : {"search", "retry", "more", "photo", "closePhoto", "photoFailed", "loading",
                            "deleteAll", "deleteOne"})
        texts[QLatin1String(key)] = OrderHistoryWords::text(QLatin1String(key), _wording);
    return texts;
}

void OrderHistoryScreen::useTimers(platform::ClockTimers& timers) {
    // Cancelled while _timers still points to the timers that gave out the id; to the new ones it
    // would mean nothing, or another timer. The new timers are borrowed and have to outlive any
    // search waiting on them.
    cancelSearchTimer();
    _timers = &timers;
}

platform::ClockTimers& OrderHistoryScreen::timers() {
    // Made on first use, so a screen that was given timers beforehand does not create its own.
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock(), this);
        _timers = _ownTimers.get();
    }
    return *_timers;
}

void OrderHistoryScreen::cancelSearchTimer() {
    // Reads _timers directly, because timers() would create a clock merely to cancel nothing on
    // it.
    if (_searchTimer && _timers)
        _timers->cancel(*_searchTimer);
    _searchTimer.reset();
}

void OrderHistoryScreen::start() {
    if (_started)
        return;
    // Set before load, which emits changed: a handler that calls start again then returns at once.
    _started = true;
    load(false);
}

void OrderHistoryScreen::chooseSource(const QString& source) {
    _source = source.isEmpty() ? std::nullopt : std::optional<QString>(source);
    if (!_started) {
        emit changed();
        return;
    }
    // A search still waiting would only repeat this load, which already takes the current text.
    cancelSearchTimer();
    load(false);
}

void OrderHistoryScreen::loadMore() {
    // A second request would carry the same position and a higher generation, so the answer
    // already on its way would be dropped.
    if (_loading)
        return;
    load(true);
}

void OrderHistoryScreen::retry() {
    if (_loading)
        return;
    // _next changes only with an answer, so after a failed page of older orders the same page is
    // asked for again and the rows above it stay.
    load(_lastMore);
}

void OrderHistoryScreen::load(bool more) {
    // Raising the number outdates the loads still waiting: if load 4 is on its way when load 5
    // starts, its answer finds 5 here and is ignored.
    const quint64 generation = ++_generation;
    _loading = true;
    _loadingMore = more;
    _lastMore = more;
    _error.reset();
    emit changed();
    try {
        // The search and the source are handed over as copies, so typing during the wait does not
        // alter the running request. Only a load of older orders passes a position.
        QCoro::connect(
            _load(generation, more, more ? _next : std::nullopt, fields::trimmed(_search), _source), this,
            [] {});
    } catch (const std::exception& failure) {
        qCWarning(historyLog) << "order history not asked for:" << failure.what();
        _loading = false;
        _error = QString::fromUtf8(failure.what());
        emit changed();
    }
}

QCoro::Task<void> OrderHistoryScreen::_load(quint64 generation, bool more, std::optional<qint64> before,
                                            QString search, std::optional<QString> source) {
    // The screen may be destroyed during the wait. self is then null, while this would dangle; the
    // answer and the failure are kept in locals until self has been tested.
    QPointer<OrderHistoryScreen> self = this;
    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        if (_fetch) {
            auto fetching = _fetch(before, search, source);
            answer = co_await std::move(fetching);
        } else {
            auto fetching = orderHistory(RpcBusinessApi(_model.data()), before, search, source);
            answer = co_await std::move(fetching);
        }
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    // Answers of a load that a newer one replaced change nothing, failures neither.
    if (!self || generation != _generation)
        co_return;
    if (answer) {
        // The old rows are removed only now, so they stay on show during the wait and also after a
        // failed load.
        if (!more)
            _orders.clear();
        _orders.append(fields::member(*answer, "orders"));
        // Only a JSON true offers older orders; a missing flag or the text "true" does not.
        _more = fields::member(*answer, "more") == Json(true);
        const Json& next = fields::member(*answer, "next");
        _next = next.is_number() ? std::optional<qint64>(fields::truncatedInteger(next)) : std::nullopt;
        _error.reset();
    } else {
        // Even an empty sentence sets _error, and it is the presence of a value that hides the
        // empty line and the button for older orders.
        _error = failure.value_or(QString());
    }
    _loading = false;
    _loadingMore = false;
    emit changed();
}

void OrderHistoryScreen::openPhoto(const QString& orderId) {
    // _photoOrder also serves as the lock: it is set for as long as a fetch runs.
    if (_photoOrder)
        return;
    const std::optional<qint64> order = fields::parseInteger(orderId);
    if (!order)
        return;
    // Set before the task starts, because a QCoro task runs at once up to its first wait and could
    // already fail and clear the lock.
    _photoOrder = order;
    emit changed();
    try {
        QCoro::connect(_photo(*order), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(historyLog) << "receipt photo not asked for:" << failure.what();
        _photoOrder.reset();
        emit changed();
    }
}

QCoro::Task<void> OrderHistoryScreen::_photo(qint64 order) {
    QPointer<OrderHistoryScreen> self = this;
    // Worded before the wait: the screen may be gone when the failure comes.
    const QString unreadable = OrderHistoryWords::text(QStringLiteral("photoFailed"), _wording);
    std::optional<QString> picture;
    QString failure;
    try {
        QString base64;
        if (_photoFetch) {
            auto fetching = _photoFetch(order);
            base64 = co_await std::move(fetching);
        } else {
            auto fetching = receiptPhoto(RpcBusinessApi(_model.data()), order, 0);
            base64 = co_await std::move(fetching);
        }
        // A receipt photo is large: decoding it here would hold the event loop.
        auto decoding = platform::runOffLoop([base64] { return pictureAddress(base64); });
        // The decoding works on its own copy of the text and uses no member, so it can run on
        // while the screen is closed.
        picture = co_await std::move(decoding);
    } catch (...) {
        failure = photoFailureText(std::current_exception(), unreadable);
    }
    if (!self)
        co_return;
    _photoOrder.reset();
    // Text that is no picture still gives a value, an empty one, so the viewer opens with an empty
    // photoSource. The toast is for failures that were thrown.
    if (picture) {
        _photoSource = *picture;
        _photoOpen = true;
    } else if (_model) {
        _model->toast(failure);
    }
    emit changed();
}

void OrderHistoryScreen::closePhoto() {
    _photoOpen = false;
    // The address holds the whole picture, so its memory is given back when the viewer closes.
    _photoSource.clear();
    emit changed();
}

void OrderHistoryScreen::deleteOrders(QQuickItem* context) {
    if (!canDelete())
        return;
    platform::startGuarded(this, _deleting(QPointer<QQuickItem>(context), std::optional<DeleteRequest>()));
}

void OrderHistoryScreen::deleteOrder(QQuickItem* context, const QString& orderId, const QString& table) {
    // The row's id comes as text; one that does not parse as a whole number starts no deletion.
    const std::optional<qint64> order = fields::parseInteger(orderId);
    if (!canDelete() || !order)
        return;
    DeleteRequest request;
    // Bookings and orders are numbered apart: a booking's id names no order, so it is deleted as a booking.
    request.list = table == u"bookings" ? QStringLiteral("bookings") : QStringLiteral("orders");
    request.ids = {*order};
    platform::startGuarded(this, _deleting(QPointer<QQuickItem>(context), std::move(request)));
}

QCoro::Task<void> OrderHistoryScreen::_deleting(QPointer<QQuickItem> context,
                                                std::optional<DeleteRequest> one) {
    QPointer<OrderHistoryScreen> self = this;
    bool deleted = false;
    // With a request that one record is deleted, without one the sheet lets the person choose
    // among the orders. A replaced opener or deleter takes the place of the real dialog and gets
    // the same arguments.
    if (one) {
        auto deleting = _recordDeleter ? _recordDeleter(context.data(), _model.data(), *one)
                                       : DeleteSheet::show(context.data(), _model.data(), *one);
        deleted = co_await std::move(deleting);
    } else {
        QStringList lists;
        lists << QStringLiteral("orders");
        auto deleting = _sheetOpener ? _sheetOpener(context.data(), _model.data(), lists)
                                     : showDeleteSheet(context.data(), _model.data(), lists);
        deleted = co_await std::move(deleting);
    }
    // A closed screen, or nothing deleted: the list stays as it is.
    if (!self || !deleted)
        co_return;
    // The list starts again from its first page, with the current search and source, instead of
    // taking out single rows.
    load(false);
}

} // namespace brenvik

#include "moc_order_history_screen.cpp"
