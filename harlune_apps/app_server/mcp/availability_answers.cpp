/*
 * Answers a caller's question about free booking times or free rooms with sentences the model can
 * speak. Both coroutines read the arguments first and throw for unusable ones, while a closed day
 * or a full house is returned as an ordinary answer. Bookings go from a single free resource to
 * joined ones and then to other times that day; stays sort the free rooms by their minimum length.
 * Nothing is written here, and the answers that offer something end by naming the add tool to call
 * next.
 */
#include "harlune_apps/app_server/mcp/availability_answers.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/booking_checks.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/app_server/mcp/tool_argument_error.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/uk_time.h"
#include "harlune_model/llm/day_words.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace harlune {

namespace {

constexpr int availabilityMostNights = 60;
constexpr int availabilityMostOtherTimes = 6;
// Opening hours in minutes after midnight, 720 and 1320, used when the checks give none.
constexpr int availabilityDefaultOpen = 12 * 60;
constexpr int availabilityDefaultClose = 22 * 60;

QString availabilityLower(const std::string& text) {
    return QString::fromStdString(text).toLower();
}

// A text argument; none when absent or null, refused when of another JSON type.
QString availabilityText(const Json& arguments, const std::string& key) {
    const auto found = arguments.find(key);
    if (found == arguments.end() || found->is_null())
        return {};
    if (!found->is_string())
        throw ToolArgumentError(QStringLiteral("\"") + QString::fromStdString(key) +
                                QStringLiteral("\" must be a text."));
    return QString::fromStdString(found->get<std::string>());
}

// The day comes from the app's own clock in UK time, so "today" changes at UK midnight whatever
// zone the server runs in.
QDate availabilityToday(const AppData& data) {
    return UkTime::toUkTime(data.now()).date();
}

QString availabilitySpokenToday(const AppData& data) {
    return spokenDate(availabilityToday(data).toString(Qt::ISODate));
}

// Pads both parts to two digits: 570 becomes "09:30".
QString availabilityHhmm(int minutes) {
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

// The reverse of the formatting above: "19:30" becomes 1170. Any other shape, such as "9:30",
// gives nothing; the ranges of hours and minutes are not tested.
std::optional<int> availabilityMinutes(const QString& hhmm) {
    if (hhmm.size() != 5 || hhmm[2] != u':')
        return std::nullopt;
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = hhmm.left(2).toInt(&hoursOk);
    const int minutes = hhmm.mid(3).toInt(&minutesOk);
    if (!hoursOk || !minutesOk)
        return std::nullopt;
    return hours * 60 + minutes;
}

QString availabilityResource(const BookingShape& shape, const Json& resource) {
    QString shown = recordName(shape.resourceTable, resource);
    // Without a seats field the plain name is the whole description; otherwise it reads like
    // "Table 3 (4 seats, Window)".
    if (!shape.seatsField)
        return shown;
    shown += QStringLiteral(" (") + QString::number(shape.seatsOf(resource)) + QStringLiteral(" seats");
    for (const FieldSpec& field : shape.resourceTable.fields) {
        if (field.type != "choice")
            continue;
        const QString value = fieldText(resource, field);
        if (!value.isEmpty())
            shown += QStringLiteral(", ") + value;
        // Only the first choice field is shown, and the search ends there even when that field is
        // blank.
        break;
    }
    return shown + QStringLiteral(")");
}

// The glue carries meaning: commas list alternatives, " + " lists resources taken together.
QString availabilityJoined(const BookingShape& shape, const QList<Json>& resources, const QString& glue) {
    QStringList shown;
    for (const Json& each : resources)
        shown.append(availabilityResource(shape, each));
    return shown.join(glue);
}

// Other free times of the day, nearest first up to four hours either side, within the day's hours, at
// most six, in ascending order.
QCoro::Task<QStringList> availabilityOtherTimes(AppData& data, BookingShape shape, QString day, int asked,
                                                qint64 guests) {
    BookingChecks checks(data);
    const std::optional<BookingChecks::Hours> hours = co_await checks.openClose();
    const int open = hours ? hours->open : availabilityDefaultOpen;
    const int close = hours ? hours->close : availabilityDefaultClose;
    std::vector<int> found;
    // Works outwards in half hours: for 19:00 it tries 18:30, 19:30, 18:00, 20:00 and so on.
    // Stopping at six spares further lookups, since each candidate costs one.
    for (int offset = 30; offset <= 240 && int(found.size()) < availabilityMostOtherTimes; offset += 30) {
        const std::array<int, 2> around{asked - offset, asked + offset};
        for (const int candidate : around) {
            // Needed as well as the loop's own test, because one round can find two times: with
            // five found, the earlier candidate may fill the last place.
            if (int(found.size()) >= availabilityMostOtherTimes)
                break;
            // Opening time is allowed and closing time is not: with the default hours 12:00 may be
            // offered, 21:30 is the last and 22:00 is left out.
            if (candidate < open || candidate >= close)
                continue;
            QString slot = availabilityHhmm(candidate);
            const BookingChecks::FreeAndTaken then =
                co_await checks.freeAt(shape, day, std::move(slot), guests);
            if (!then.free.isEmpty())
                found.push_back(candidate);
        }
    }
    // Found nearest first, which decides what makes the six; sorted only now, for reading aloud.
    std::sort(found.begin(), found.end());
    QStringList times;
    for (const int minutes : found)
        times.append(availabilityHhmm(minutes));
    co_return times;
}

// Ends in "add_" so that the table's id can follow directly and complete the tool's name. Text
// placed between the two would break that name.
const char* const availabilityOnlyChecked =
    "This only checked — NOTHING IS BOOKED YET. Once you have the caller's "
    "name and phone and they agree, call add_";

} // namespace

// Reads a head count from whatever JSON type the model sent: 4, 4.9 and a text holding 4 all give
// 4. Zero stands for not given or not usable, and callers test for at least 1 before mentioning
// guests.
qint64 guestsOf(const Json& value) {
    // Unsigned values are capped at INT32_MAX before the cast, since a larger one might not fit a
    // qint64.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? qint64(std::min<quint64>(value.get<quint64>(), INT32_MAX))
                                          : value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Converting a double outside the integer's range is undefined in C++, so infinities, NaN
        // and huge values become 0 first.
        if (!std::isfinite(number) || std::abs(number) > double(INT32_MAX))
            return 0;
        return qint64(number);
    }
    if (value.is_string())
        return wholeNumber(value).value_or(0);
    return 0;
}

// Takes the shape and arguments by value, so they live in the coroutine's frame across each
// suspension.
QCoro::Task<QString> bookingAvailability(AppData& data, BookingShape shape, Json arguments) {
    const std::optional<QString> day = parseDay(availabilityText(arguments, "date"), availabilityToday(data));
    if (!day)
        throw AppDataError(QStringLiteral("Give the date as YYYY-MM-DD (today is ") +
                           availabilitySpokenToday(data) + QStringLiteral(")."));
    const std::optional<QString> said = clockTime(availabilityText(arguments, "time"));
    if (!said)
        throw AppDataError(QStringLiteral("Give the time as HH:MM, 24-hour (7pm = 19:00)."));
    BookingChecks checks(data);
    // From here on `time` is used for the opening check, the lookup and the answer, not the time
    // as first said, so all three agree.
    const QString time = co_await checks.timeInHours(*said);
    const qint64 guests = guestsOf(arguments.value("guests", Json()));

    const std::optional<QString> closed = co_await checks.closedOn(*day);
    // Returned rather than thrown: the question was well formed and this is its answer. It also
    // comes before the opening-time check, so a closed day is reported as such.
    if (closed)
        co_return BookingChecks::closedDayText(*day, *closed);
    const std::optional<QString> outside = co_await checks.checkOpenTime(time);
    if (outside)
        co_return *outside;

    // A count of 0 is passed on as it is when the caller has not said how many are coming.
    const BookingChecks::FreeAndTaken then = co_await checks.freeAt(shape, *day, time, guests);
    const QString resources = availabilityLower(shape.resourceTable.title);
    const QString spoken = spokenDate(*day);
    const QString forPart = guests >= 1 ? QStringLiteral(" for ") + QString::number(guests) : QString();
    const QString minutes = QString::number(checks.bookingMinutes());
    const QString link = availabilityLower(shape.resourceLink.label);
    const QString id = QString::fromStdString(shape.table.id);
    // Stops right after the tool's name, so whatever is appended must begin with a space. Both
    // answers that use it do so.
    const QString lasts = QStringLiteral("A booking lasts ") + minutes + QStringLiteral(" minutes. ") +
                          QString::fromUtf8(availabilityOnlyChecked) + id;

    if (!then.free.isEmpty()) {
        QString answer = QStringLiteral("Free ") + resources + QStringLiteral(" at ") + time +
                         QStringLiteral(" on ") + spoken + forPart + QStringLiteral(": ") +
                         availabilityJoined(shape, then.free, QStringLiteral(", ")) + QStringLiteral(". ");
        // Taken resources are named as well, so the model can answer a caller who asks for a
        // particular one.
        if (!then.taken.isEmpty())
            answer += QStringLiteral("Booked: ") +
                      availabilityJoined(shape, then.taken, QStringLiteral(", ")) + QStringLiteral(". ");
        co_return answer + lasts + QStringLiteral(" to book (you may leave the ") + link +
            QStringLiteral(" out: the best free one is given).");
    }
    // Joining is tried only when no single resource is free, and only with seats to add up and a
    // known number of guests.
    if (shape.seatsField && guests >= 1) {
        const std::optional<QList<Json>> joined = co_await checks.combineTables(shape, *day, time, guests);
        // An empty combination is treated like none, and the search goes on to other times.
        if (joined && !joined->isEmpty())
            co_return QStringLiteral("No one ") + resources + QStringLiteral(" seats ") +
                QString::number(guests) + QStringLiteral(" at ") + time + QStringLiteral(" on ") + spoken +
                QStringLiteral(", but these can be joined for them: ") +
                availabilityJoined(shape, *joined, QStringLiteral(" + ")) + QStringLiteral(". ") + lasts +
                QStringLiteral(" without a ") + link + QStringLiteral(": they are joined for it.");
    }
    // The search counts in minutes, so the text is turned back; 19:00 becomes 1140.
    const int asked = availabilityMinutes(time).value_or(0);
    // The shape is copied in, because it is still needed in this frame.
    const QStringList others = co_await availabilityOtherTimes(data, shape, *day, asked, guests);
    QString answer = QStringLiteral("Nothing is free at ") + time + QStringLiteral(" on ") + spoken +
                     forPart + QStringLiteral(". ");
    if (others.isEmpty())
        answer += QStringLiteral("Nothing else is free that day: ask which other day suits them.");
    else
        answer += QStringLiteral("Free that day at: ") + others.join(QStringLiteral(", ")) +
                  QStringLiteral(". Offer the nearest of these (nothing is booked yet).");
    co_return answer;
}

QCoro::Task<QString> stayAvailability(AppData& data, StayShape shape, Json arguments) {
    const QDate today = availabilityToday(data);
    // The argument names are the table's own field ids, so they differ from one app to another.
    const std::optional<QString> checkIn = parseDay(availabilityText(arguments, shape.checkIn.id), today);
    const std::optional<QString> checkOut = parseDay(availabilityText(arguments, shape.checkOut.id), today);
    if (!checkIn || !checkOut)
        throw AppDataError(QStringLiteral("Give check-in and check-out as YYYY-MM-DD (today is ") +
                           availabilitySpokenToday(data) + QStringLiteral(")."));
    // Comparing the texts is enough, because dates written YYYY-MM-DD sort in calendar order.
    // Equal dates are refused too, so there is at least one night below.
    if (*checkOut <= *checkIn)
        throw AppDataError(QString::fromStdString(shape.checkOut.label) + QStringLiteral(" must be after ") +
                           availabilityLower(shape.checkIn.label) + QStringLiteral("."));
    const qint64 nights = StayChecks::daysBetween(*checkIn, *checkOut);
    // Exactly 60 nights pass. The limit also bounds the loop below, which asks about each night in
    // turn.
    if (nights > availabilityMostNights)
        throw AppDataError(
            QStringLiteral("Stays longer than 60 nights are arranged by phone with the owner."));
    // Without a guests field the count is 0, which also keeps " for N" out of the answer.
    const qint64 guests = shape.guestsField ? guestsOf(arguments.value(shape.guestsField->id, Json())) : 0;

    BookingChecks checks(data);
    const QDate first = QDate::fromString(*checkIn, Qt::ISODate);
    // Nights are counted from check-in and the check-out day is not tested: 3 to 5 June looks at
    // the 3rd and the 4th, so leaving on a closed day is allowed.
    for (qint64 night = 0; night < nights; ++night) {
        const QString day = first.addDays(night).toString(Qt::ISODate);
        const std::optional<QString> closed = co_await checks.closedOn(day);
        if (closed)
            co_return BookingChecks::closedDayText(day, *closed);
    }

    StayChecks stays(data);
    QString table = QString::fromStdString(shape.table.id);
    const StayChecks::FreeAndTaken split =
        co_await stays.freeAndTaken(std::move(table), *checkIn, *checkOut, guests);
    const std::optional<FieldSpec> minimum = StayChecks::minStayField(shape.roomTable);
    QStringList offered;
    QStringList longer;
    for (const Json& room : split.free) {
        const QString name = recordName(shape.roomTable, room);
        // No minimum field, or a value that is not a whole number, counts as 1 and excludes no
        // room. With a minimum of 3, a two-night stay puts the room in `longer` with its reason.
        const qint64 least = minimum ? wholeNumber(room.value(minimum->id, Json())).value_or(1) : 1;
        if (least <= nights)
            offered.append(name);
        else
            longer.append(name + QStringLiteral(" (at least ") + QString::number(least) +
                          QStringLiteral(" nights)"));
    }
    QStringList taken;
    for (const Json& room : split.taken)
        taken.append(recordName(shape.roomTable, room));
    // Shared by both endings, so the caller hears of booked rooms and longer minimums even when
    // nothing can be offered.
    QString notes;
    if (!taken.isEmpty())
        notes += QStringLiteral("Booked then: ") + taken.join(QStringLiteral(", ")) + QStringLiteral(". ");
    if (!longer.isEmpty())
        notes += QStringLiteral("Only for longer stays: ") + longer.join(QStringLiteral(", ")) +
                 QStringLiteral(". ");
    const QString span = QString::number(nights) + QStringLiteral(" nights, ") + spokenDate(*checkIn) +
                         QStringLiteral(" to ") + spokenDate(*checkOut) +
                         (guests >= 1 ? QStringLiteral(" for ") + QString::number(guests) : QString());
    // Decided by `offered`, not by the free rooms: if each free room needs a longer stay, the
    // answer is that nothing is free, followed by the note that says why.
    if (!offered.isEmpty())
        co_return QStringLiteral("Free for all ") + span + QStringLiteral(": ") +
            offered.join(QStringLiteral(", ")) + QStringLiteral(". ") + notes +
            QString::fromUtf8(availabilityOnlyChecked) + QString::fromStdString(shape.table.id) +
            QStringLiteral(" with one of the free ones.");
    co_return QStringLiteral("Nothing is free for all ") + span + QStringLiteral(". ") + notes +
        QStringLiteral("Ask whether other dates suit them.");
}

} // namespace harlune
