/*
 * Turns one number, the share refunded while an order is being prepared, into a three-row refund
 * policy for QML. The setters store the wording and the percent and signal a change; rows() builds
 * the list afresh from both on each read, taking its middle row from refundWhilePreparingLabel,
 * while the first and last rows are fixed to a full refund and none.
 */
#include "brenvik_app/src/cloud/business/orders/refund_steps.h"

#include "brenvik_app/src/views/wordmark.h"

#include <QVariantMap>

namespace brenvik {
namespace {

QString fullRefundWords(const QString& wording) {
    return inWording(wording, QStringLiteral("بازپرداخت کامل"), QStringLiteral("Full refund"));
}

QString noRefundWords(const QString& wording) {
    return inWording(wording, QStringLiteral("بدون بازپرداخت"), QStringLiteral("No refund"));
}

QVariantMap refundStepRow(const QString& step, const QString& refund, const QString& key) {
    return {{QStringLiteral("step"), step}, {QStringLiteral("refund"), refund}, {QStringLiteral("key"), key}};
}

} // namespace

QString refundWhilePreparingLabel(const QString& wording, int percent) {
    // The ends are caught first, so values outside the range still read sensibly: 100 or 120 gives
    // "Full refund", 0 or -5 gives "No refund", and 99 falls through to "99% of what you paid".
    if (percent > 99)
        return fullRefundWords(wording);
    if (percent <= 0)
        return noRefundWords(wording);
    const QString number = QString::number(percent);
    return inWording(wording, number + QStringLiteral("٪ از مبلغ پرداختی"),
                     number + QStringLiteral("% of what you paid"));
}

RefundStepsState::RefundStepsState(QObject* parent)
    : platform::Notifier(parent) {}

void RefundStepsState::setWhilePreparingPercent(int percent) {
    // An unchanged value returns early, so views do not rebuild their rows for nothing.
    if (_percent == percent)
        return;
    _percent = percent;
    notifyListeners();
}

void RefundStepsState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

QVariantList RefundStepsState::rows() const {
    return {refundStepRow(inWording(_wording, QStringLiteral("پیش از شروع آشپزخانه"),
                                    QStringLiteral("Before the kitchen starts")),
                          fullRefundWords(_wording), {}),
            refundStepRow(inWording(_wording, QStringLiteral("هنگام آماده‌سازی"),
                                    QStringLiteral("While it’s being prepared")),
                          refundWhilePreparingLabel(_wording, _percent),
                          QStringLiteral("refund-while-preparing")),
            refundStepRow(inWording(_wording, QStringLiteral("وقتی آماده یا در راه است"),
                                    QStringLiteral("Once it’s ready or on its way")),
                          noRefundWords(_wording), {})};
}

} // namespace brenvik

#include "moc_refund_steps.cpp"
