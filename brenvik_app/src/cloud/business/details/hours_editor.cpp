/*
 * Computes new opening hours from each control of the editor and hands them to the owner without
 * storing them. A user action goes through a HoursRules function, which works on a copy, and then
 * through report to the handler and the edited signal. The display moves only when the owner calls
 * setHours, which emits changed but does not report, so handing a value back starts no loop.
 */
#include "brenvik_app/src/cloud/business/details/hours_editor.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/details/details_words.h"

#include <QRegularExpression>

namespace brenvik {

// Rebuilding the list from 1 to 7 sorts it and drops duplicates and out-of-range days: {5, 1, 5}
// with day 3 on becomes {1, 3, 5}.
OpeningHours HoursRules::withDay(const OpeningHours& hours, int day, bool on) {
    OpeningHours changed = hours;
    changed.days.clear();
    for (int each = 1; each <= 7; ++each)
        if (each == day ? on : hours.days.contains(each))
            changed.days.append(each);
    return changed;
}

// Two missing times also compare equal, so the has_value check keeps unset hours from reading as
// open all day. The texts are compared, not the times: "9:00" and "09:00" differ.
bool HoursRules::isAllDay(const OpeningHours& hours) {
    return hours.opens.has_value() && hours.opens == hours.closes;
}

// Earlier times are not remembered: 09:00 to 17:00 switched on and off again comes back as 11:00
// to 22:00.
OpeningHours HoursRules::withAllDay(const OpeningHours& hours, bool on) {
    OpeningHours changed = hours;
    changed.opens = on ? QStringLiteral("00:00") : QStringLiteral("11:00");
    changed.closes = on ? QStringLiteral("00:00") : QStringLiteral("22:00");
    return changed;
}

QPair<int, int> HoursRules::pickStart(const OpeningHours& hours, bool opening) {
    static const QRegularExpression clock(QStringLiteral("^\\s*([0-9]{1,2}):([0-9]{1,2})\\s*$"));
    const QPair<int, int> fallback = opening ? QPair<int, int>{11, 0} : QPair<int, int>{22, 0};
    const std::optional<QString>& time = opening ? hours.opens : hours.closes;
    if (!time)
        return fallback;
    const QRegularExpressionMatch match = clock.match(*time);
    if (!match.hasMatch())
        return fallback;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // The pattern admits one or two digits of any value, so the range is checked here: "9:5" opens
    // on 9:05, while "24:00" falls back to the default.
    if (hour > 23 || minute > 59)
        return fallback;
    return {hour, minute};
}

// Pads both numbers to two digits, so 9 and 5 give "09:05". Picking a time equal to the other one
// makes isAllDay true.
OpeningHours HoursRules::withTime(const OpeningHours& hours, bool opening, int hour, int minute) {
    OpeningHours changed = hours;
    const QString text =
        QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
    (opening ? changed.opens : changed.closes) = text;
    return changed;
}

HoursEditorState::HoursEditorState(QObject* parent)
    : QObject(parent) {}

void HoursEditorState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
}

void HoursEditorState::setHours(const OpeningHours& hours) {
    if (_hours == hours)
        return;
    _hours = hours;
    emit changed();
}

QVariantList HoursEditorState::chips() const {
    QVariantList chips;
    for (int day = 1; day <= 7; ++day)
        chips.append(QVariantMap{{QStringLiteral("day"), day},
                                 {QStringLiteral("label"), weekdayWord(_wording, day)},
                                 {QStringLiteral("selected"), _hours.days.contains(day)},
                                 {QStringLiteral("key"), QStringLiteral("day-%1").arg(day)}});
    return chips;
}

QVariantMap HoursEditorState::words() const {
    return {{QStringLiteral("allDay"), detailsWord(_wording, QStringLiteral("Open 24 hours"))},
            {QStringLiteral("opens"), detailsWord(_wording, QStringLiteral("Opens"))},
            {QStringLiteral("closes"), detailsWord(_wording, QStringLiteral("Closes"))},
            {QStringLiteral("choose"), detailsWord(_wording, QStringLiteral("Choose"))}};
}

// A stored time is shown as it is, not reformatted. The prefix test covers "fa" and "faDigits", so
// times get Persian digits under both.
QString HoursEditorState::timeText(const std::optional<QString>& time) const {
    if (!time)
        return detailsWord(_wording, QStringLiteral("Choose"));
    return _wording.startsWith(QStringLiteral("fa")) ? persianDigits(*time) : *time;
}

// The handler runs before edited, so an owner that calls setHours inside it has already updated
// the editor when edited listeners run. An empty handler is skipped because calling an empty
// std::function throws.
void HoursEditorState::report(const OpeningHours& hours) {
    if (_handler)
        _handler(hours);
    emit edited();
}

// The toggle starts from the hours on show, so a second toggle before the owner hands back the
// first would not include it.
void HoursEditorState::toggleDay(int day) {
    if (day < 1 || day > 7)
        return;
    report(HoursRules::withDay(_hours, day, !_hours.days.contains(day)));
}

void HoursEditorState::setAllDay(bool on) {
    report(HoursRules::withAllDay(_hours, on));
}

QVariantMap HoursEditorState::pickTime(bool opening) const {
    const QPair<int, int> start = HoursRules::pickStart(_hours, opening);
    return {{QStringLiteral("hour"), start.first}, {QStringLiteral("minute"), start.second}};
}

void HoursEditorState::chooseTime(bool opening, int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    report(HoursRules::withTime(_hours, opening, hour, minute));
}

} // namespace brenvik

#include "moc_hours_editor.cpp"
