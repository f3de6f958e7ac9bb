/*
 * Runs the choice of a custom span of days in a one-month calendar shown in an overlay dialog. The
 * task opens the dialog over a state object and waits; meanwhile turning the month or picking a
 * day changes that object, which signals each change so that the title, cells and label can be
 * read again. When the dialog answers yes, the span is read back from the same object.
 */
#include "brenvik_app/src/cloud/pages/usage/usage_days_picker.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>

namespace brenvik {

namespace {

QDate usageMonthStart(QDate day) {
    return QDate(day.year(), day.month(), 1);
}

} // namespace

// Bounds given in the wrong order shrink to the single day firstDay.
UsageDaysPickerState::UsageDaysPickerState(QString wording, QDate firstDay, QDate lastDay,
                                           std::optional<usage_texts::ReportSpan> initial, QObject* parent)
    : QObject(parent)
    , _wording(std::move(wording))
    , _firstDay(firstDay)
    , _lastDay(lastDay < firstDay ? firstDay : lastDay) {
    // An initial span is taken only as far as it fits the bounds: a start outside them drops the
    // whole span, an end past the last day drops just the end. With days 1 to 20 allowed, 5 to 25
    // leaves 5 as an open start.
    if (initial) {
        const QDate start = initial->start.value_or(_lastDay);
        const QDate end = initial->end.value_or(start);
        if (start >= _firstDay && start <= _lastDay)
            _start = start;
        if (_start.isValid() && end >= _start && end <= _lastDay)
            _end = end;
    }
    // The month is kept as its 1st, which canBack and canForward rely on when they compare it with
    // the 1st of the bounds' months.
    _month = usageMonthStart(_start.isValid() ? _start : _lastDay);
}

QVariantMap UsageDaysPickerState::words() const {
    return usage_texts::words(_wording);
}

QString UsageDaysPickerState::monthTitle() const {
    return monthText(_wording, _month.toString(QStringLiteral("yyyy-MM")));
}

QStringList UsageDaysPickerState::weekdays() const {
    if (persianWording(_wording))
        return {QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"), QStringLiteral("س"),
                QStringLiteral("چ"), QStringLiteral("پ"), QStringLiteral("ج")};
    return {QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
            QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
}

QVariantList UsageDaysPickerState::days() const {
    QVariantList cells;
    // Blanks up to the 1st's weekday: weeks start on Monday, or on Saturday in Persian.
    const int weekStart = persianWording(_wording) ? 6 : 1;
    // dayOfWeek counts Monday as 1 to Sunday as 7, and adding 7 keeps the remainder from going
    // negative. For a 1st on a Wednesday that is (3 - 1 + 7) % 7 = 2 blanks, or (3 - 6 + 7) % 7 =
    // 4 in Persian.
    const int blanks = (_month.dayOfWeek() - weekStart + 7) % 7;
    for (int i = 0; i < blanks; ++i)
        cells.append(QVariantMap{{"key", QString()}, {"label", QString()}, {"enabled", false}});
    // With only a start picked, both ends are the same day, so one cell is chosen and none lies
    // between.
    const QDate end = _end.isValid() ? _end : _start;
    for (int d = 1; d <= _month.daysInMonth(); ++d) {
        const QDate day(_month.year(), _month.month(), d);
        const QString label = QString::number(d);
        cells.append(QVariantMap{{"key", QStringLiteral("day-") + day.toString(Qt::ISODate)},
                                 {"label", persianWording(_wording) ? persianDigits(label) : label},
                                 {"enabled", day >= _firstDay && day <= _lastDay},
                                 {"chosen", _start.isValid() && (day == _start || day == end)},
                                 {"between", _start.isValid() && day > _start && day < end}});
    }
    return cells;
}

QString UsageDaysPickerState::spanText() const {
    const std::optional<usage_texts::ReportSpan> picked = span();
    if (!picked)
        return {};
    return usage_texts::periodLabel(_wording, {*picked->start, *picked->end});
}

std::optional<usage_texts::ReportSpan> UsageDaysPickerState::span() const {
    if (!_start.isValid())
        return std::nullopt;
    return usage_texts::ReportSpan{_start, _end.isValid() ? _end : _start};
}

void UsageDaysPickerState::back() {
    if (!canBack())
        return;
    _month = _month.addMonths(-1);
    emit changed();
}

void UsageDaysPickerState::forward() {
    if (!canForward())
        return;
    _month = _month.addMonths(1);
    emit changed();
}

void UsageDaysPickerState::pick(const QString& text) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid() || day < _firstDay || day > _lastDay)
        return;
    // Picking the 10th and then the 5th gives 5 to 10; picking the 10th twice closes a one-day
    // span, and the next pick starts afresh.
    if (!_start.isValid() || _end.isValid()) {
        _start = day;
        _end = {};
    } else if (day < _start) {
        _end = _start;
        _start = day;
    } else {
        _end = day;
    }
    emit changed();
}

QCoro::Task<std::optional<usage_texts::ReportSpan>>
askReportDays(QQuickItem* context, QString wording, QDate firstDay, QDate lastDay,
              std::optional<usage_texts::ReportSpan> initial) {
    auto* state = new UsageDaysPickerState(wording, firstDay, lastDay, std::move(initial));
    // The state may be gone by the time the dialog answers; the guarded pointer then turns null
    // instead of dangling.
    const QPointer<UsageDaysPickerState> guard(state);
    QVariantMap properties{{QStringLiteral("picker"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    QCoro::Task<QVariant> showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Money/UsageDaysDialog.qml")), std::move(properties),
        state);
    const QVariant answer = co_await std::move(showing);
    std::optional<usage_texts::ReportSpan> picked;
    // Only a boolean true counts as a choice, so a dialog closed with an empty or other answer
    // gives no span.
    if (answer.userType() == QMetaType::Bool && answer.toBool() && guard)
        picked = guard->span();
    co_return picked;
}

} // namespace brenvik

#include "moc_usage_days_picker.cpp"
