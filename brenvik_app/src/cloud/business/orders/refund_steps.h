#pragma once

#include "platform/core/notifier.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// What the customer gets back when they cancel while the order is prepared: "Full refund" above 99 %, the
// percent "of what you paid" above 0, else "No refund"; in the view's wording.
QString refundWhilePreparingLabel(const QString& wording, int percent);

// The three steps of the business's refund policy, for BusinessRefundSteps.
class RefundStepsState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        int whilePreparingPercent READ whilePreparingPercent WRITE setWhilePreparingPercent NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Each {"step", "refund", "key"}; the key is empty where the row has none.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit RefundStepsState(QObject* parent = nullptr);

    int whilePreparingPercent() const { return _percent; }
    void setWhilePreparingPercent(int percent);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantList rows() const;

private:
    int _percent = 0;
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
