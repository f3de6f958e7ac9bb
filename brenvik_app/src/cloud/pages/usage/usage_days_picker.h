#pragma once

#include "brenvik_app/src/cloud/pages/usage/usage_report_texts.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace brenvik {

// The custom days picker of the usage report: one month at a time between the first and the last day that
// may be chosen. The first day picked starts the span, the second ends it (either order); a third starts a
// new span. "Show" takes a span of one day when only its start is picked.
class UsageDaysPickerState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UsageDaysPickerState)
    QML_UNCREATABLE("made by the usage report")
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    // The weekday heads, the week starting on Monday (Saturday in Persian).
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // One map per cell of the month's weeks: "key" ("day-" + YYYY-MM-DD; empty for the blanks before the
    // 1st), "label", "enabled", "chosen" (an end of the span), "between" (inside it).
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(bool canBack READ canBack NOTIFY changed)
    Q_PROPERTY(bool canForward READ canForward NOTIFY changed)
    Q_PROPERTY(bool canShow READ canShow NOTIFY changed)
    Q_PROPERTY(QString spanText READ spanText NOTIFY changed)

public:
    UsageDaysPickerState(QString wording, QDate firstDay, QDate lastDay,
                         std::optional<usage_texts::ReportSpan> initial, QObject* parent = nullptr);

    QVariantMap words() const;
    QString monthTitle() const;
    QStringList weekdays() const;
    QVariantList days() const;
    bool canBack() const { return _month > QDate(_firstDay.year(), _firstDay.month(), 1); }
    bool canForward() const { return _month < QDate(_lastDay.year(), _lastDay.month(), 1); }
    bool canShow() const { return _start.isValid(); }
    // The picked span's label; empty before a day is picked.
    QString spanText() const;
    // The picked span (a missing end is the start); none before a day is picked.
    std::optional<usage_texts::ReportSpan> span() const;
    QDate shownMonth() const { return _month; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void forward();
    // A day as YYYY-MM-DD; days outside the choosable ones are ignored.
    Q_INVOKABLE void pick(const QString& day);

signals:
    void changed();

private:
    QString _wording;
    QDate _firstDay;
    QDate _lastDay;
    // The 1st of the month shown.
    QDate _month;
    QDate _start{};
    QDate _end{};
};

// Opens the picker over the window of `context`; the picked span, or none when it was dismissed.
QCoro::Task<std::optional<usage_texts::ReportSpan>>
askReportDays(QQuickItem* context, QString wording, QDate firstDay, QDate lastDay,
              std::optional<usage_texts::ReportSpan> initial);

} // namespace brenvik
