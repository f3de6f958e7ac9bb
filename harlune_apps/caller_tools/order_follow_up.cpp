/*
 * Decides whether an order may still be cancelled or changed by phone, and puts its progress into
 * words. The status is free text, so patterns sort it into stopped, finished, started or waiting,
 * and the refusals and the history share that reading. A refusal is an instruction to the
 * assistant, often with a sentence to say, and an empty optional means no objection. Nothing here
 * alters the order; the current time comes from the injected clock.
 */
#include "harlune_apps/caller_tools/order_follow_up.h"

#include "harlune_apps/caller_tools/caller_texts.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace harlune {

namespace {

using platform::toQString;
using platform::fields::member;
using platform::fields::textForm;

constexpr auto kAnyCase = QRegularExpression::CaseInsensitiveOption;

// Searches anywhere in the text and ignores case, so "type" also matches a field called
// "delivery_type".
bool followUpMatches(const char* pattern, const QString& text) {
    return QRegularExpression(QString::fromLatin1(pattern), kAnyCase).match(text).hasMatch();
}

// Anchored to the start, unlike the other status patterns: "Delivered 19:05" is finished, but "to
// be delivered" is not. The word boundary keeps longer words that merely begin this way from
// matching.
const QRegularExpression& finishedPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(done|completed?|collected|delivered|served|finished|picked up)\\b"), kAnyCase);
    return pattern;
}

// Stems found anywhere, so "Cancelled by customer" and "Order declined" both count; the optional
// character covers "no show", "no-show" and "noshow".
const QRegularExpression& stoppedPattern() {
    static const QRegularExpression pattern(QStringLiteral("cancel|refund|reject|declin|refus|no.?show"),
                                            kAnyCase);
    return pattern;
}

// Overlaps with the finished words on purpose of use: `notStarted` has ruled out finished orders
// before it asks this, so here such a word just shows that work has begun.
const QRegularExpression& startedPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("prepar|cook|kitchen|ready|out for|on (its|the) way|deliver|dispatch|collect|done|"
                       "complet|served|finish|picked"),
        kAnyCase);
    return pattern;
}

const QRegularExpression& waitingPattern() {
    static const QRegularExpression pattern(QStringLiteral("new|wait|receiv|pending|accept|confirm|placed"),
                                            kAnyCase);
    return pattern;
}

QString quoted(const char* text) {
    return u'"' + QString::fromUtf8(text) + u'"';
}

// Characters 12 to 16 of an ISO date-time: its "HH:MM".
QString minuteOf(const QString& stamp) {
    // Callers check for at least 16 characters first; a shorter stamp would give a cut or empty
    // time.
    return stamp.mid(11, 5);
}

QString plural(qint64 count) {
    return count == 1 ? QString() : QStringLiteral("s");
}

} // namespace

// Trimmed, so a status of spaces reads as no status, which `notStarted` takes as a new order.
QString OrderFollowUp::status(const Json& order) {
    return platform::fields::trimmed(textForm(member(order, "status")));
}

bool OrderFollowUp::fromApp(const Json& order) {
    return textForm(member(order, "via")) == QStringLiteral("brenvik");
}

// Wider than "paid": "awaiting" and "disputed" count too, so those orders also go to the team
// instead of being cancelled or repriced by phone. An order without a "pay" object, or with
// another state, is not held back by this.
bool OrderFollowUp::cardPaid(const Json& order) {
    const Json& pay = member(order, "pay");
    if (!pay.is_object())
        return false;
    const Json& state = member(pay, "state");
    if (!state.is_string())
        return false;
    const std::string value = state.get<std::string>();
    return value == "paid" || value == "authorized" || value == "part_refunded" || value == "awaiting" ||
           value == "disputed";
}

bool OrderFollowUp::finished(const QString& status) {
    return finishedPattern().match(status).hasMatch();
}

bool OrderFollowUp::stopped(const QString& status) {
    return stoppedPattern().match(status).hasMatch();
}

// Answers true only on positive evidence. A status the patterns don't know, such as "On hold",
// gives false, so the order is treated as already started and the caller is referred to a person.
bool OrderFollowUp::notStarted(const Json& order) const {
    const QString now = status(order);
    if (stopped(now) || finished(now))
        return false;
    if (now.isEmpty())
        return true;
    // The first option of a choice field is taken as the state an order begins in, whatever its
    // wording: with the options "Booked in" and "Cooking", "Booked in" is not started although no
    // pattern knows it. The text must match the option exactly.
    for (const FieldSpec& field : _orders.fields)
        if (field.id == "status" && field.type == "choice") {
            if (!field.options.empty() && toQString(field.options.front()) == now)
                return true;
            break;
        }
    // Started words are tested before waiting words because a status can hold both: "Accepted,
    // preparing" means the kitchen is at work, while "Confirmed" alone is still waiting.
    if (startedPattern().match(now).hasMatch())
        return false;
    return waitingPattern().match(now).hasMatch();
}

// Judges by field id, so "kitchen_notes" passes. One other field makes it false, and an empty list
// gives true.
bool OrderFollowUp::onlyNotes(const QStringList& changed) const {
    for (const QString& field : changed)
        if (!followUpMatches("note|request|instruction", field))
            return false;
    return true;
}

// Whether changing the field can change what the order costs: an items list with quantities, an
// amount of money, or a choice whose id contains "type" or "size". An unknown field counts as not
// priced.
bool OrderFollowUp::pricey(const QString& field) const {
    const FieldSpec* spec = _orders.fieldNamed(platform::toStdString(field));
    if (!spec)
        return false;
    if (spec->type == "links")
        return spec->qty;
    if (spec->type == "money")
        return true;
    return spec->type == "choice" && followUpMatches("type|size", toQString(spec->id));
}

// The first reason that applies is the answer, so the order of the checks matters: the status
// comes before origin and payment. An order that is being cooked gets the kitchen answer even if
// it was also paid by card.
std::optional<QString> OrderFollowUp::cancelRefusal(const Json& order) const {
    const QString now = status(order);
    const QString chase = QStringLiteral("chase_my_") + toQString(_orders.id);
    if (stopped(now))
        return QStringLiteral("This order is already ") + now + QStringLiteral(".");
    if (finished(now))
        return QStringLiteral("This order is already ") + now +
               QStringLiteral(": it can't be cancelled. Offer to pass a message to the restaurant (") +
               chase + QStringLiteral(") if something was wrong.");
    if (!notStarted(order))
        return QStringLiteral("The kitchen has already started this order (status: ") + now +
               QStringLiteral(
                   "), so it can't be cancelled by phone. Offer to pass the request to the restaurant "
                   "as an urgent note (") +
               chase + QStringLiteral("); a person decides and calls them back. Cancel nothing. Say: ") +
               quoted("I'm sorry, the kitchen has already started on your order, so I can't cancel it by "
                      "phone. Shall I pass your request to the restaurant, so someone calls you back?");
    // Asked before the card check, so an order placed and paid in the app is sent back to the app,
    // where its refund is made, and not to the restaurant's team.
    if (fromApp(order))
        return QStringLiteral(
                   "This order was placed in the Brenvik app: it is cancelled there (Orders → Cancel), "
                   "which refunds it by the restaurant's rules. Tell the caller that, or offer to pass "
                   "the request to the restaurant (") +
               chase + QStringLiteral("). Cancel nothing. Say: ") +
               quoted("That order was placed in the Brenvik app, so it's cancelled there, under Orders, with "
                      "its "
                      "refund. Or shall I pass your request to the restaurant?");
    if (cardPaid(order))
        return QStringLiteral(
                   "This order is paid by card online: cancelling it needs a refund, which the "
                   "restaurant's team makes. Offer to pass the cancellation to the restaurant as an "
                   "urgent note (") +
               chase +
               QStringLiteral("); a person confirms it and refunds the card. Cancel nothing now. Say: ") +
               quoted(
                   "Your order is paid by card, so the restaurant's team needs to cancel it and refund you. "
                   "Shall I pass that to them now?");
    return std::nullopt;
}

// Milder than `cancelRefusal`: notes may still be changed after the kitchen has started, and
// orders from the app or paid by card are held back just for fields that affect the price.
std::optional<QString> OrderFollowUp::changeRefusal(const Json& order, const QStringList& changed) const {
    const QString now = status(order);
    const QString chase = QStringLiteral("chase_my_") + toQString(_orders.id);
    bool anyPricey = false;
    // One priced field is enough to refuse the whole change: for "notes" and an items list
    // together, the notes are not changed on their own.
    for (const QString& field : changed)
        anyPricey = anyPricey || pricey(field);
    if (stopped(now))
        return QStringLiteral("This order is ") + now +
               QStringLiteral(": nothing can be changed. Tell the caller kindly.");
    if (finished(now))
        return QStringLiteral("This order is already ") + now +
               QStringLiteral(": it can't be changed now. Offer to pass a message to the restaurant (") +
               chase + QStringLiteral(") if something is wrong.");
    // With the status "Cooking", a change to "notes" alone goes on to the next checks, while
    // "notes" with a new time is refused.
    if (!notStarted(order) && !onlyNotes(changed))
        return QStringLiteral("The kitchen has already started this order (status: ") + now +
               QStringLiteral(
                   "). The restaurant's rule: orders are changed only before preparation. Offer to pass "
                   "their request to the restaurant as an urgent note (") +
               chase + QStringLiteral(") for a person to confirm. Change nothing. Say: ") +
               quoted("I'm sorry, the kitchen has already started on your order, so I can't change it now. "
                      "Shall I pass your request to the restaurant as an urgent note?");
    if (fromApp(order) && anyPricey)
        return QStringLiteral(
                   "This order was placed in the Brenvik app: its items are changed in the app (Orders → "
                   "Change order), which charges or refunds the difference. Tell the caller that, or "
                   "offer to pass the request to the restaurant (") +
               chase + QStringLiteral("). Change nothing. Say: ") +
               quoted("That order was placed in the Brenvik app, so it's changed there, under Orders. Or "
                      "shall I "
                      "pass your request to the restaurant?");
    if (cardPaid(order) && anyPricey)
        return QStringLiteral(
                   "This order is paid by card online, so a change in its price needs a refund or a new "
                   "payment, which only the restaurant's team can make. Offer to pass the change to the "
                   "restaurant as an urgent note (") +
               chase +
               QStringLiteral(
                   "); a person will confirm it and settle the difference. Change nothing now. Say: ") +
               quoted("Your order is paid by card, so the restaurant's team needs to make that change and "
                      "settle the difference. Shall I pass it to them now?");
    return std::nullopt;
}

QDateTime OrderFollowUp::now() const {
    return UkTime::toUkTime(QDateTime::fromMSecsSinceEpoch(_clock.nowMs(), QTimeZone::utc()));
}

// Reads the first field of type "time" as the promised time. No such field, an unreadable value or
// an impossible hour such as 25:10 gives nothing, and the history then leaves the time out.
std::optional<QDateTime> OrderFollowUp::timeGiven(const Json& order, const QDateTime& now) const {
    const FieldSpec* timeField = nullptr;
    for (const FieldSpec& field : _orders.fields)
        if (field.type == "time") {
            timeField = &field;
            break;
        }
    if (!timeField)
        return std::nullopt;
    // Matches the start of the value, so "19:30:00" reads as 19:30, while "7pm" doesn't match.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    const QRegularExpressionMatch read = clock.match(textForm(member(order, timeField->id.c_str())));
    if (!read.hasMatch())
        return std::nullopt;
    const QTime at(read.captured(1).toInt(), read.captured(2).toInt());
    if (!at.isValid())
        return std::nullopt;
    // The field holds no date, so today's is assumed and corrected around midnight. At 00:10 a
    // time of 23:50 would lie 23 hours 40 minutes ahead; at 12 hours or more it is moved to
    // yesterday, which makes the order 20 minutes late.
    QDateTime given(now.date(), at, QTimeZone::utc());
    if (given.toMSecsSinceEpoch() - now.toMSecsSinceEpoch() >= 12LL * 3600 * 1000)
        given = given.addDays(-1);
    return given;
}

QString OrderFollowUp::history(const Json& order) const {
    // Read once, so "today" and the minutes early or late come from the same instant even if
    // midnight passes meanwhile.
    const QDateTime moment = now();
    const QString today = moment.date().toString(Qt::ISODate);
    QStringList steps;
    const QString created = textForm(member(order, "created_at"));
    if (created.size() >= 16) {
        QString step = QStringLiteral("placed at ") + created.mid(11, 5);
        // The date is said just for orders of another day; it is compared as text in ISO form.
        if (created.left(10) != today)
            step += QStringLiteral(" on ") + created.left(10);
        steps << step;
    }
    // Log entries about calls, edits and notes are no progress of the order, so they stay out of
    // what the caller is told.
    static const QRegularExpression quiet(QStringLiteral("asked|call|phone|edited|note"), kAnyCase);
    if (const Json& log = member(order, "log"); log.is_array())
        for (const Json& entry : log) {
            if (!entry.is_object() || !member(entry, "status").is_string())
                continue;
            const QString entryStatus = textForm(member(entry, "status"));
            const QString at = textForm(member(entry, "at"));
            // Drops entries whose stamp has no full minute, which `minuteOf` needs, and statuses
            // over 40 characters, which would read as sentences instead of steps.
            if (at.size() < 16 || entryStatus.size() > 40 || quiet.match(entryStatus).hasMatch())
                continue;
            steps << entryStatus.toLower() + QStringLiteral(" at ") + minuteOf(at);
        }
    // Driver times are appended after the log steps. The timeline follows this order of sources
    // and is not sorted by time.
    if (const Json& delivery = member(order, "_delivery"); delivery.is_object()) {
        const QString picked = textForm(member(delivery, "picked_at"));
        if (picked.size() >= 16)
            steps << QStringLiteral("picked up by the driver at ") + minuteOf(picked);
        const QString delivered = textForm(member(delivery, "delivered_at"));
        if (delivered.size() >= 16)
            steps << QStringLiteral("delivered at ") + minuteOf(delivered);
    }
    const QString current = status(order);
    // An empty status is put the way `notStarted` judges it, so the caller hears the same state
    // the refusals go by.
    QString text = QStringLiteral("Status now: ") +
                   (current.isEmpty() ? QStringLiteral("received, not started yet") : current);
    if (followUpMatches("out for|on (its|the) way|dispatch", current))
        text += QStringLiteral(" (a driver has it and is bringing it to them)");
    text += u'.';
    if (!steps.isEmpty())
        text += QStringLiteral(" Timeline: ") + steps.join(QStringLiteral("; ")) + u'.';
    const std::optional<QDateTime> given = timeGiven(order, moment);
    // Left out once the order is finished or stopped, where counting minutes would mislead.
    if (given && !finished(current) && !stopped(current)) {
        // Whole minutes, rounded toward zero. For 19:30, a call at 19:42 gives 12 minutes late and
        // one at 19:20 gives -10, told as "in 10 minutes"; less than a minute late is still "in 0
        // minutes".
        const qint64 minutes = (moment.toMSecsSinceEpoch() - given->toMSecsSinceEpoch()) / 60000;
        if (minutes < 1)
            text += QStringLiteral(" The time given is %1 (in %2 minute%3).")
                        .arg(clockText(*given))
                        .arg(-minutes)
                        .arg(plural(-minutes));
        else
            text += QStringLiteral(" The time given was %1: it is %2 minute%3 late.")
                        .arg(clockText(*given))
                        .arg(minutes)
                        .arg(plural(minutes));
    }
    return text;
}

// Begins with a space because it is meant to follow other text. Adds payment and origin, the two
// facts besides the status that can lead to a refusal.
QString orderStatusLine(const OrderFollowUp& followUp, const Json& order) {
    QString line = u' ' + followUp.history(order);
    if (OrderFollowUp::cardPaid(order))
        line += QStringLiteral(" Paid by card online.");
    if (OrderFollowUp::fromApp(order))
        line += QStringLiteral(" Placed in the Brenvik app.");
    return line;
}

} // namespace harlune
