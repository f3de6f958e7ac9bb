/*
 * Keeps card payments as rows of the state's card_payments table and turns them into structs and
 * JSON. A payment starts in record as paid with nothing refunded, and later changes only through
 * refundRest, settle or the time set by recordAt. Reads share one column list and one row
 * converter, and are limited to a business. Nothing is cached here, so each call sees what the
 * table holds at that moment.
 */
#include "tools/standins/cloud/routes/card_payments.h"

#include "tools/standins/cloud/cloud_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>

namespace cloud_standin::card_payments {

namespace {

constexpr int kIdLetters = 24;
// The order of these columns is what paymentOf reads by position, so the two must change together.
// The trailing space lets a WHERE clause be appended directly.
constexpr const char* kColumns =
    "SELECT id, business, order_number, amount, refunded, currency, status, paid_ms FROM card_payments ";

CardPayment paymentOf(const QVariantList& row) {
    CardPayment payment;
    payment.id = row[0].toString();
    payment.business = row[1].toString();
    payment.order = row[2].toLongLong();
    payment.amount = row[3].toLongLong();
    payment.refunded = row[4].toLongLong();
    payment.currency = row[5].toString();
    payment.status = row[6].toString();
    payment.paidMs = row[7].toLongLong();
    return payment;
}

} // namespace

QString record(CloudState& state, const QString& business, qint64 order, qint64 amount,
               const QString& currency) {
    static const QLatin1StringView letters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString id = QStringLiteral("py_");
    // The upper bound of bounded() is excluded, so the index stays within the 62 letters and
    // digits.
    for (int i = 0; i < kIdLetters; ++i)
        id += QChar(letters[qsizetype(QRandomGenerator::system()->bounded(quint32(letters.size())))]);
    state.file().run(
        "INSERT INTO card_payments (id, business, order_number, amount, refunded, currency, status, "
        "paid_ms) VALUES (?, ?, ?, ?, 0, ?, 'paid', ?)",
        {id, business, order, amount, currency, state.nowMs()});
    return id;
}

std::vector<CardPayment> list(CloudState& state, const QString& business) {
    std::vector<CardPayment> payments;
    // Newest first; payments of one millisecond in the order they were made (their ids are random).
    const QByteArray query = QByteArray(kColumns) + "WHERE business = ? ORDER BY paid_ms DESC, rowid DESC";
    // The query needs a name of its own: constData() points into it and must stay valid during the
    // call.
    for (const QVariantList& row : state.file().rows(query.constData(), {business}))
        payments.push_back(paymentOf(row));
    return payments;
}

// A payment of another business gives no row, just like an unknown id, so callers cannot tell the
// two apart.
std::optional<CardPayment> find(CloudState& state, const QString& business, const QString& id) {
    const QByteArray query = QByteArray(kColumns) + "WHERE id = ? AND business = ?";
    const std::optional<QVariantList> row = state.file().row(query.constData(), {id, business});
    if (!row)
        return std::nullopt;
    return paymentOf(*row);
}

// The amount is the new total, not an addition: settling 300 and then 500 leaves 500 refunded.
void settle(CloudState& state, const QString& id, qint64 refunded, const QString& status) {
    state.file().run("UPDATE card_payments SET refunded = ?, status = ? WHERE id = ?",
                     {refunded, status, id});
}

std::optional<qint64> refundRest(CloudState& state, const QString& business, const QString& id) {
    const std::optional<CardPayment> found = find(state, business, id);
    // This test makes a repeated refund harmless: once refunded equals the amount, nothing more is
    // given back.
    if (!found || found->refunded >= found->amount)
        return std::nullopt;
    // Worked out before the update, from the row as it was: 1000 paid with 300 refunded returns
    // 700, and the row then holds 1000.
    const qint64 rest = found->amount - found->refunded;
    state.file().run("UPDATE card_payments SET refunded = amount, status = 'refunded' WHERE id = ?", {id});
    return rest;
}

Json toJson(const CardPayment& payment) {
    return Json{
        {"id", platform::toStdString(payment.id)},
        {"order", payment.order},
        {"amount", payment.amount},
        {"refunded", payment.refunded},
        {"currency", platform::toStdString(payment.currency)},
        {"status", platform::toStdString(payment.status)},
        {"paidAt", platform::toStdString(
                       QDateTime::fromMSecsSinceEpoch(payment.paidMs, Qt::UTC).toString(Qt::ISODateWithMs))}};
}

// Records at the present first, then moves the time, so ids and starting values come from one
// place.
QString recordAt(CloudState& state, const QString& business, qint64 order, qint64 amount,
                 const QString& currency, qint64 paidMs) {
    const QString id = record(state, business, order, amount, currency);
    state.file().run("UPDATE card_payments SET paid_ms = ? WHERE id = ?", {paidMs, id});
    return id;
}

} // namespace cloud_standin::card_payments
