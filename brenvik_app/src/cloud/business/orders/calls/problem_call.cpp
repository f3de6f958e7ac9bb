/*
 * Lets staff report a problem with an order and has the engine call the customer about it.
 * setOrder() turns a row into JSON and an id; press() runs a coroutine that builds the title and
 * item names, opens the sheet and waits for its text, then sends the call and tells the outcome.
 * The sheet's state answers once, and each wait is followed by a check that the object still
 * exists, as views can go away meanwhile.
 */
#include "brenvik_app/src/cloud/business/orders/calls/problem_call.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/engine/order_calls_api.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QJSValue>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <cmath>
#include <utility>

namespace brenvik {

namespace {

// A whole number that came as a double, as the numbers of rows handed on through QML do.
std::optional<qint64> problemWholeDouble(const Json& value) {
    if (!value.is_number_float())
        return std::nullopt;
    const double number = value.get<double>();
    // The bound lies just under 2^53, where a double still holds each whole number exactly, and it
    // keeps the cast in range. So 41.0 gives 41, while 41.5, NaN and infinity give nothing.
    if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) >= 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// The order's "number" (else its "id") as the person reads it.
QString orderNumberText(const Json& order) {
    // A missing or null number falls back to the id. A double such as 41.0 is written as 41,
    // without a decimal part.
    const char* key = order.contains("number") && !order["number"].is_null() ? "number" : "id";
    if (const std::optional<qint64> whole = problemWholeDouble(order.value(key, Json())))
        return QString::number(*whole);
    return engineText(order, key);
}

} // namespace

std::optional<qint64> problemCallOrder(const Json& order) {
    // The type is tested first, so the lookup runs only on an object; a missing "callable" reads
    // as null and fails the comparison.
    if (!order.is_object() || order.value("callable", Json()) != Json(true))
        return std::nullopt;
    const Json given = order.value("id", Json());
    // A double is settled here: a fractional id is refused rather than read again as text.
    if (given.is_number_float())
        return problemWholeDouble(given);
    const QString text = engineText(order, "id").trimmed();
    bool whole = false;
    // The flag is false for empty text, trailing letters and values beyond 64 bits, so " 41 "
    // gives 41 after the trim and "41a" gives no id.
    const qint64 id = text.toLongLong(&whole);
    return whole ? std::optional(id) : std::nullopt;
}

QStringList problemItemNames(const Json& order) {
    QStringList names;
    const auto items = order.is_object() ? order.find("items") : order.end();
    // A non-object order, a missing list or a list of another type all give an empty result.
    // Duplicate names stay in and are dropped by the sheet.
    if (!order.is_object() || items == order.end() || !items->is_array())
        return names;
    for (const Json& item : *items) {
        if (!item.is_object())
            continue;
        const QString name = engineText(item, "name").trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString problemTitleLine(const Json& order, const QString& wording) {
    const Json object = engineAnswerMap(order);
    const QString number = orderNumberText(object);
    // In Persian the number keeps its left-to-right order between isolates.
    QString line = inWording(wording, QStringLiteral("سفارش #\u2066") + number + QStringLiteral("\u2069"),
                             QStringLiteral("Order #") + number);
    const QString customer = engineText(object, "customer").trimmed();
    if (!customer.isEmpty())
        line += u' ' + listSeparatorOf(wording) + u' ' + customer;
    return line;
}

ProblemSheetState::ProblemSheetState(QString titleLine, QStringList itemNames, QString wording,
                                     QObject* parent)
    : platform::Notifier(parent)
    , _titleLine(std::move(titleLine))
    , _wording(std::move(wording)) {
    // Repeated names would give equal chips, and chosenChip() could find only the first. Items
    // Naan, Naan and Doogh give two item chips and the two fixed ones, four in all.
    itemNames.removeDuplicates();
    for (const QString& name : std::as_const(itemNames))
        _chips << inWording(_wording, name + QStringLiteral(" تمام شده"),
                            QStringLiteral("We’ve run out of ") + name);
    _chips << inWording(_wording, QStringLiteral("امکان ارسال به این نشانی را نداریم"),
                        QStringLiteral("We can’t deliver to this address"))
           << inWording(_wording, QStringLiteral("سفارش خیلی دیرتر از زمان اعلام\u200Cشده می\u200Cرسد"),
                        QStringLiteral("It will be much later than we said"));
    // chosenChip and canCall are computed from the field's text, so each edit has to notify.
    connect(&_problem, &harlune::ui::TextController::textChanged, this, [this] { notifyListeners(); });
}

QString ProblemSheetState::heading() const {
    return inWording(_wording, QStringLiteral("تماس دربارهٔ مشکل سفارش"),
                     QStringLiteral("Call the customer about a problem"));
}

QString ProblemSheetState::explanation() const {
    return inWording(
        _wording,
        QStringLiteral(
            "دستیار با مشتری تماس می\u200Cگیرد، مشکل را توضیح می\u200Cدهد و به انتخاب او سفارش را تغییر "
            "می\u200Cدهد یا لغو می\u200Cکند. هر تماس حدود ۱ تا ۲ دقیقه از اعتبار تماس مصرف می\u200Cکند."),
        QStringLiteral("Your assistant calls them, explains, and changes or cancels the order as they "
                       "choose. A call takes about 1–2 of your call minutes."));
}

QString ProblemSheetState::fieldLabel() const {
    return inWording(_wording, QStringLiteral("مشکل چیست؟"), QStringLiteral("What’s the problem?"));
}

QString ProblemSheetState::hint() const {
    return inWording(_wording, QStringLiteral("مثلاً امشب کباب کوبیده تمام شده"),
                     QStringLiteral("e.g. We’ve run out of lamb koobideh tonight"));
}

QString ProblemSheetState::cancelLabel() const {
    return inWording(_wording, QStringLiteral("انصراف"), QStringLiteral("Cancel"));
}

QString ProblemSheetState::callLabel() const {
    return inWording(_wording, QStringLiteral("همین حالا تماس بگیر"), QStringLiteral("Call them now"));
}

int ProblemSheetState::chosenChip() const {
    // The match is exact and untrimmed: one extra space after a chip's text gives -1.
    return static_cast<int>(_chips.indexOf(_problem.text()));
}

bool ProblemSheetState::canCall() const {
    return _problem.text().trimmed().size() >= 3;
}

void ProblemSheetState::choose(int chip) {
    // A chip outside the list, such as the -1 of chosenChip(), changes nothing.
    if (chip >= 0 && chip < _chips.size())
        _problem.setText(_chips.at(chip));
}

void ProblemSheetState::call() {
    if (_result || !canCall())
        return;
    // Stored before the signal, so a receiver can read result() at once, and a second call()
    // returns early.
    _result = _problem.text().trimmed().left(kMaxLength);
    emit answered();
}

QCoro::Task<std::optional<QString>> askOrderProblem(QQuickItem* context, QString titleLine,
                                                    QStringList itemNames) {
    const QString wording = wordingAt(context);
    // The state lives as long as the dialog is shown; the dialog closes itself on the answer.
    auto* state = new ProblemSheetState(std::move(titleLine), std::move(itemNames), wording);
    // The dialog may have destroyed the state by the time the wait ends, so it is read only
    // through this pointer.
    const QPointer<ProblemSheetState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Business/ProblemCallDialog.qml")), std::move(properties),
        state);
    co_await std::move(showing);
    // Stays empty when the sheet was dismissed or the state is gone, so callers see both as no
    // answer.
    std::optional<QString> problem;
    if (guard) {
        problem = guard->result();
    }
    co_return problem;
}

OrderProblemCallState::OrderProblemCallState(QObject* parent)
    : platform::Notifier(parent) {}

void OrderProblemCallState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    _engine = engine;
    notifyListeners();
}

void OrderProblemCallState::setAppId(int app) {
    if (_appId == app)
        return;
    _appId = app;
    notifyListeners();
}

QVariant OrderProblemCallState::order() const {
    return platform::toVariant(_order);
}

void OrderProblemCallState::setOrder(const QVariant& order) {
    // A row handed over from QML arrives as a script value.
    const QVariant plain =
        order.metaType() == QMetaType::fromType<QJSValue>() ? order.value<QJSValue>().toVariant() : order;
    _order = platform::fromVariant(plain);
    // The id is derived from the order and must be renewed with it: shown(), key() and run() rely
    // on it.
    _orderId = problemCallOrder(_order);
    notifyListeners();
}

void OrderProblemCallState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

QString OrderProblemCallState::key() const {
    return _orderId ? QStringLiteral("call-customer-") + QString::number(*_orderId) : QString();
}

QString OrderProblemCallState::label() const {
    return inWording(_wording, QStringLiteral("تماس با مشتری"), QStringLiteral("Call the customer"));
}

void OrderProblemCallState::press(QQuickItem* context) {
    QCoro::connect(run(context), this, [] {});
}

QCoro::Task<void> OrderProblemCallState::run(QQuickItem* context) {
    if (!_orderId || _calling)
        co_return;
    const QPointer<OrderProblemCallState> self(this);
    const QPointer<QQuickItem> from(context);
    // Copied before the sheet opens: setOrder() or setAppId() may run while staff type, and the
    // call must still go to the row that was pressed.
    const qint64 app = _appId;
    const qint64 order = *_orderId;
    const std::shared_ptr<const OrderCallsApi> api =
        OrderCallsApi::make(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
    auto asking = askOrderProblem(context, problemTitleLine(_order, _wording), problemItemNames(_order));
    const std::optional<QString> problem = co_await std::move(asking);
    // Ends before _calling is set, so a dismissed sheet leaves nothing to undo.
    if (!self || !problem)
        co_return;
    _calling = true;
    notifyListeners();
    QString text;
    try {
        auto calling = api->callCustomer(app, order, *problem);
        co_await std::move(calling);
        // The English text is set first as the fallback that needs no object; the Persian choice
        // reads the current wording and so needs self.
        text = QStringLiteral(
            "Calling the customer now. What they choose shows on the order, and the call is in "
            "Calls.");
        if (self)
            text = inWording(
                self->_wording,
                QStringLiteral("تماس با مشتری شروع شد. انتخاب او روی سفارش دیده می\u200Cشود و تماس در بخش "
                               "تماس\u200Cها است."),
                text);
    } catch (...) {
        // A failure becomes the text told, so the code below still runs and resets _calling.
        text = engineFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    _calling = false;
    notifyListeners();
    tell(from, text);
}

void OrderProblemCallState::tell(QQuickItem* context, const QString& text) {
    _told = text;
    showOutcome(context, qobject_cast<harlune::ui::AppModel*>(_engine.data()), text);
}

} // namespace brenvik

#include "moc_problem_call.cpp"
