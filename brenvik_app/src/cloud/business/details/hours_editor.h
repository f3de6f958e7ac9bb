#pragma once

#include "brenvik_app/src/cloud/business/details/opening_hours.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

// What each control of the hours editor makes of the hours it shows. The editor never keeps a change: it
// reports a new value, and its owner hands it back.
class HoursRules {
public:
    // The days 1 to 7 in ascending order: `day` as the chip now is, the others as they were; times stay.
    static OpeningHours withDay(const OpeningHours& hours, int day, bool on);
    // Open all day: an opening time equal to the closing time.
    static bool isAllDay(const OpeningHours& hours);
    // On: "00:00" to "00:00"; off: "11:00" to "22:00"; the days stay.
    static OpeningHours withAllDay(const OpeningHours& hours, bool on);
    // Hour and minute the time picker opens on: the time shown, else 11:00 (opening) or 22:00 (closing).
    // A stored text that is not hour ":" minute opens on that default too.
    static QPair<int, int> pickStart(const OpeningHours& hours, bool opening);
    // The picked time as "HH:MM" in place of the opening or the closing time.
    static OpeningHours withTime(const OpeningHours& hours, bool opening, int hour, int minute);
};

// The hours editor's state: seven day chips, the "Open 24 hours" switch and two time buttons over one
// OpeningHours, each change reported through the owner's handler (and `edited`).
class HoursEditorState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HoursEditorState)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // {day, label, selected, key} for Monday to Sunday.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(bool allDay READ allDay NOTIFY changed)
    // The times as shown: Persian digits in Persian, "Choose" when there is none.
    Q_PROPERTY(QString opensText READ opensText NOTIFY changed)
    Q_PROPERTY(QString closesText READ closesText NOTIFY changed)
    // allDay, opens, closes, choose: the labels.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    using Handler = std::function<void(const OpeningHours&)>;

    explicit HoursEditorState(QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const OpeningHours& hours() const { return _hours; }
    void setHours(const OpeningHours& hours);
    void setHandler(Handler handler) { _handler = std::move(handler); }

    QVariantList chips() const;
    bool allDay() const { return HoursRules::isAllDay(_hours); }
    QString opensText() const { return timeText(_hours.opens); }
    QString closesText() const { return timeText(_hours.closes); }
    QVariantMap words() const;

    Q_INVOKABLE void toggleDay(int day);
    Q_INVOKABLE void setAllDay(bool on);
    // {hour, minute} for the time picker of the opening (true) or closing time.
    Q_INVOKABLE QVariantMap pickTime(bool opening) const;
    // The time chosen in the picker.
    Q_INVOKABLE void chooseTime(bool opening, int hour, int minute);

signals:
    void changed();
    // A new value for the owner.
    void edited();

private:
    QString timeText(const std::optional<QString>& time) const;
    void report(const OpeningHours& hours);

    QString _wording = QStringLiteral("en");
    OpeningHours _hours{};
    Handler _handler{};
};

} // namespace brenvik
