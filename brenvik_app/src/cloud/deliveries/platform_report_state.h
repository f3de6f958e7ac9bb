#pragma once

// The deliveries page starts the report with
//
//     auto loading = PlatformReportState::load(host, parent);
//     PlatformReportState* report = co_await std::move(loading);
//     if (report)   // null: the report failed (the page's error line says why) or the page has gone
//         open PlatformReportSheet.qml with `report: report`
//
// The report's period is the engine's: the call carries no dates.

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

class DeliveriesPageHost;

// The deliveries by order platform of the engine's report: one row per platform object of the answer, in
// answer order (other items skipped), each with its counts and its completed value in the business's
// currency.
class PlatformReportState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Loaded by the deliveries page.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    // One map per platform: "platform", "line" (the counts), "amount" (empty when the value is unknown).
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    // "No deliveries in this period." when there is no row, else empty.
    Q_PROPERTY(QString emptyLine READ emptyLine CONSTANT)

public:
    // The report answer ({"platforms": [...]}) in the wording, its amounts in the currency code.
    PlatformReportState(const Json& answer, QString currency, QString wording, QObject* parent = nullptr);

    // Asks the page's engine for the report. Null when the page has gone meanwhile, or when the report
    // failed: then the page's error line shows the failure.
    static QCoro::Task<PlatformReportState*> load(DeliveriesPageHost& host, QObject* parent);
    // The business's currency as the page knows it: that of its board's deliveries, else "gbp".
    static QString currencyOf(const DeliveriesPageHost& host);

    const QString& title() const { return _title; }
    const QString& note() const { return _note; }
    const QVariantList& rows() const { return _rows; }
    const QString& emptyLine() const { return _emptyLine; }

private:
    QString _title;
    QString _note;
    QVariantList _rows;
    QString _emptyLine;
};

} // namespace brenvik
