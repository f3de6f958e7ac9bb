/*
 * Gets the in-person bill of an order from the service and puts the service's questions to the
 * person at the screen when it refuses for want of an answer. The loop in openOrderBill sends the
 * request, reads the code of a refusal, asks through OrderBillQuestions and sends again with the
 * answers gathered so far. DialogOrderBillQuestions turns each question into an overlay dialog and
 * narrows what the dialog closes with to an accepted answer or none. AmountToCollectDialogState
 * holds what is typed and ticked for the amount question.
 */
#include "brenvik_app/src/cloud/pay_in_person/order_bill_opener.h"

#include "brenvik_app/src/cloud/pay_in_person/order_bill_words.h"
#include "brenvik_app/src/cloud/pay_in_person/payment_amount.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QQuickItem>
#include <QUrl>

#include <exception>
#include <utility>

namespace brenvik {

namespace {

// The typed amount of an order without a total: five whole digits at most.
constexpr int kCollectWholeDigits = 5;

QUrl orderBillDialogUrl(const QString& file) {
    return QUrl(QStringLiteral("qrc:/Brenvik/PayInPerson/") + file);
}

bool asksPlatformPayment(const ApiException& failure) {
    return failure.code() == u"platform_payment_unknown";
}

// Both codes lead to the same question, because a typed amount is sent together with confirmAmount
// and so answers either of them.
bool asksAmount(const ApiException& failure) {
    return failure.code() == u"amount_required" || failure.code() == u"amount_unconfirmed";
}

} // namespace

DialogOrderBillQuestions::DialogOrderBillQuestions(QQuickItem* context)
    : _context(context) {}

// The QPointer turns null when the item is destroyed, and window() is null once the item is out of
// a scene, so both ways of leaving the screen count as not shown.
bool DialogOrderBillQuestions::shown() const {
    return _context && _context->window();
}

QCoro::Task<std::optional<QString>> DialogOrderBillQuestions::platformPayment(QString message) {
    const QString wording = wordingAt(_context);
    QVariantMap properties = platformPaymentWords(message, wording);
    properties.insert(QStringLiteral("wording"), wording);
    auto showing = harlune::ui::showOverlayDialog(
        _context, orderBillDialogUrl(QStringLiteral("PlatformPaymentDialog.qml")), std::move(properties));
    const QVariant value = co_await std::move(showing);
    // Only a real string is read. A dialog closed without a choice, or with any text other than
    // the two below, ends as no answer.
    const QString answer = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (answer == u"paid" || answer == u"unpaid")
        co_return answer;
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> DialogOrderBillQuestions::amountToCollect() {
    const QString wording = wordingAt(_context);
    QVariantMap properties{{QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        _context, orderBillDialogUrl(QStringLiteral("AmountToCollectDialog.qml")), std::move(properties));
    const QVariant value = co_await std::move(showing);
    // A bool is turned away by its type because QVariant converts true to the number 1, which
    // would otherwise pass as one penny. Zero and negative values count as no answer too.
    bool read = false;
    const qint64 pence = value.toLongLong(&read);
    if (!read || value.typeId() == QMetaType::Bool || pence < 1)
        co_return std::nullopt;
    co_return pence;
}

// The coroutine keeps references to questions and api across its waits, so both must outlive the
// task. At most three requests are sent: a first refused with platform_payment_unknown, a second
// carrying "paid" refused with amount_required, and a third carrying "paid", 1250 pence and
// confirmAmount true.
QCoro::Task<Bill> openOrderBill(OrderBillQuestions& questions, ControlApi& api, QString tenant,
                                std::optional<qint64> app, qint64 order) {
    std::optional<QString> platform;
    std::optional<qint64> amount;
    for (;;) {
        BillRequest request;
        request.app = app;
        request.runtimeOrder = order;
        request.amount = amount;
        request.confirmAmount = amount.has_value();
        request.platformPayment = platform;
        // A handler cannot contain co_await, so the failure is kept here and the question is asked
        // after the catch block. The exception_ptr rethrows the original error, while the copy in
        // refusal is for reading its code and message. Other exception types pass straight to the
        // caller.
        std::exception_ptr failure;
        std::optional<ApiException> refusal;
        try {
            auto creating = InPersonApi::createBill(api, tenant, std::move(request));
            Bill bill = co_await std::move(creating);
            co_return bill;
        } catch (const ApiException& error) {
            failure = std::current_exception();
            refusal.emplace(error);
        }
        if (!questions.shown())
            std::rethrow_exception(failure);
        // The test for an empty platform is what lets the loop end: a repeat of this refusal after
        // an answer falls through to the final rethrow.
        if (asksPlatformPayment(*refusal) && !platform) {
            auto asking = questions.platformPayment(refusal->message());
            std::optional<QString> answer = co_await std::move(asking);
            if (!answer || !questions.shown())
                std::rethrow_exception(failure);
            platform = std::move(answer);
            continue;
        }
        if (asksAmount(*refusal) && !amount) {
            auto asking = questions.amountToCollect();
            std::optional<qint64> typed = co_await std::move(asking);
            if (!typed || !questions.shown())
                std::rethrow_exception(failure);
            amount = typed;
            continue;
        }
        std::rethrow_exception(failure);
    }
}

QCoro::Task<Bill> openOrderBill(QQuickItem* context, ControlApi& api, QString tenant,
                                std::optional<qint64> app, qint64 order) {
    // The questions object lives in this coroutine's frame, so the inner task is awaited here.
    // Returning that task directly would leave it with a dangling reference.
    DialogOrderBillQuestions questions(context);
    auto opening = openOrderBill(questions, api, std::move(tenant), app, order);
    Bill bill = co_await std::move(opening);
    co_return bill;
}

AmountToCollectDialogState::AmountToCollectDialogState(QObject* parent)
    : platform::Notifier(parent) {}

void AmountToCollectDialogState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

void AmountToCollectDialogState::setAmount(const QString& text) {
    // Always told, so a field that showed a dropped character takes the kept text back.
    _amount = PaymentAmount::allowedOnly(text);
    notifyListeners();
}

void AmountToCollectDialogState::setConfirmed(bool confirmed) {
    if (confirmed == _confirmed)
        return;
    _confirmed = confirmed;
    notifyListeners();
}

// Text that does not parse and a parsed zero give the same empty result, so valid() and
// canCollect() need no check of their own for zero.
std::optional<qint64> AmountToCollectDialogState::pence() const {
    const std::optional<qint64> read = PaymentAmount::parsePence(_amount, kCollectWholeDigits);
    if (!read || *read < 1)
        return std::nullopt;
    return read;
}

QVariantMap AmountToCollectDialogState::words() const {
    QVariantMap words;
    for (const char* name : {"orderBillAmountTitle", "orderBillAmountBody", "orderBillAmountConfirm",
                             "orderBillAmountCollect", "orderBillBack"})
        words.insert(QString::fromLatin1(name), orderBillWord(QString::fromLatin1(name), _wording));
    return words;
}

// canCollect() includes valid(), which is what makes it sound to dereference pence() below.
QVariant AmountToCollectDialogState::collect() const {
    if (!canCollect())
        return {};
    return QVariant::fromValue<qint64>(*pence());
}

QVariantMap platformPaymentWords(const QString& message, const QString& wording) {
    const bool persian = persianWording(wording);
    return QVariantMap{
        {QStringLiteral("title"), orderBillWord(QStringLiteral("orderBillPlatformTitle"), wording)},
        {QStringLiteral("question"),
         persian ? orderBillWord(QStringLiteral("orderBillPlatformQuestion"), wording) : message},
        {QStringLiteral("paid"), orderBillWord(QStringLiteral("orderBillPlatformPaid"), wording)},
        {QStringLiteral("unpaid"), orderBillWord(QStringLiteral("orderBillPlatformUnpaid"), wording)},
    };
}

} // namespace brenvik

#include "moc_order_bill_opener.cpp"
