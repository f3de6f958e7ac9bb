/*
 * Serves the tools a customer uses on a call or signed in on the website to find, change, cancel
 * or chase their own records, and answers in text meant for the assistant doing the talking. The
 * entry point splits the tool name into a verb and a table, reads the arguments into one
 * CallerCall, gathers candidate rows by phone and order number, and keeps those the proof rules
 * let the caller reach. Finding describes them; the other verbs first settle on one record, and
 * change and cancel also need the caller verified for it. Those two take two calls: an unconfirmed
 * one returns a question and writes nothing, and a confirmed one writes. Refusals are thrown as
 * AppDataError, with wording that tells the assistant what to say next.
 */
#include "harlune_apps/caller_tools/caller_tool_runner.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/money_text.h"
#include "harlune_apps/app_data/order_numbers.h"
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/record_search.h"
#include "harlune_apps/app_server/record_saver.h"
#include "harlune_apps/caller_tools/caller_proof.h"
#include "harlune_apps/caller_tools/caller_texts.h"
#include "harlune_apps/caller_tools/item_changes.h"
#include "harlune_apps/caller_tools/order_follow_up.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/uk_time.h"
#include "harlune_model/llm/day_words.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <optional>
#include <set>

namespace harlune {

namespace {

using platform::toQString;
using platform::toStdString;
using platform::fields::member;
using platform::fields::textForm;
using platform::fields::trimmed;

// An audit line is filed under one of these two names: CallerCall::audit uses the second when a
// customer id came with the call, otherwise the first.
const QString kPhoneAi = QStringLiteral("Phone AI");
const QString kWebsiteTools = QStringLiteral("Website tools");
// Cap on the rows findCallerRows reads for phone matching. They are read newest first, so when the
// window holds more than this, the oldest ones are not compared.
constexpr qint64 kMostCandidates = 2000;
// callerFind describes and audits at most this many records, while the count at the head of its
// answer is the full number reachable.
constexpr std::size_t kMostDescribed = 5;

// Counts the digits 0 to 9. QChar::isDigit also accepts digits of other scripts, so the check
// against 128 is what leaves those out; "12 345" gives 5.
qint64 digitCount(const QString& text) {
    qint64 count = 0;
    for (const QChar letter : text)
        count += letter.isDigit() && letter.unicode() < 128 ? 1 : 0;
    return count;
}

// Drops spaces, plus signs and anything else that is not 0 to 9, so that the last three characters
// taken for the caller label are digits and not punctuation.
QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar letter : text)
        if (letter >= u'0' && letter <= u'9')
            digits += letter;
    return digits;
}

// A record id given as a JSON number (its whole part) or as a text holding a whole number.
std::optional<qint64> callerIdOf(const Json& value) {
    if (value.is_number())
        return platform::fields::truncatedInteger(value);
    if (value.is_string())
        return platform::fields::parseInteger(trimmed(textForm(value)));
    // Null, a boolean or a list counts as no id given, which leaves chooseRecord free to settle on
    // a record by itself.
    return std::nullopt;
}

// Reads the id of a stored record, so unlike callerIdOf it takes no text form. Zero stands for a
// record without a whole-number id.
qint64 recordIdOf(const Json& record) {
    const Json& id = member(record, "id");
    return id.is_number_integer() ? id.get<qint64>() : 0;
}

// The common start of a log entry written from here. A caller may add members before storing it,
// as callerChange does with "after".
Json logEntry(const QString& status) {
    Json entry = Json::object();
    entry["status"] = toStdString(status);
    entry["by"] = "Phone call";
    entry["role"] = "phone";
    return entry;
}

QString quotedNote(const QString& note) {
    QString text = trimmed(note);
    // The quoted note ends an audit sentence, so closing full stops and exclamation marks go,
    // however many there are: "Please hurry!!." becomes "Please hurry". A question mark stays.
    while (!text.isEmpty() && (text.endsWith(u'.') || text.endsWith(u'!')))
        text.chop(1);
    return u'"' + text + u'"';
}

// Quotes mark off the sentence offered for speaking aloud from the instructions around it in the
// same answer.
QString say(const QString& words) {
    return u'"' + words + u'"';
}

// The UTC instant of the UK midnight that starts a UK date.
qint64 ukMidnightMs(const QDate& day) {
    const qint64 asUtc = QDateTime(day, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // The UK offset is sampled one hour before UTC midnight, because UK clocks change at 01:00 UTC
    // and the sample must fall before a change made later that day. For a summer date the offset
    // is one hour, so the result is 23:00 UTC of the day before; for a winter date it is zero and
    // the result is 00:00 UTC.
    const qint64 offset = UkTime::toUkTime(asUtc - 3600 * 1000) - (asUtc - 3600 * 1000);
    return asUtc - offset;
}

// Everything one call works with, read once from the tool name and arguments.
struct CallerCall {
    AppData& data;
    QString name{};
    QString verb{};
    // Not owned. runCallerTool throws on an unknown table before it builds the call, so the
    // methods below dereference this without a check.
    const TableSpec* table = nullptr;
    QString tableId{};
    // The table title in lower case; singular is the same word less one final "s", so "bookings"
    // gives "booking" and a title without that ending is used unchanged.
    QString kind{};
    QString singular{};
    bool orders = false;
    // Present when the table has the shape of a booking. Its day, time and status fields are then
    // used for tags, confirmation questions and cancelling.
    std::optional<BookingShape> shape{};
    QString callerNumber{}; // empty when withheld or too short
    QString nameSaid{};
    QString postcodeSaid{};
    QString orderNumberSaid{};
    // Begins with a space, so it is joined straight onto "Caller" in audit lines.
    QString callerLabel{};
    bool confirmed = false;
    bool callback = false;
    std::optional<qint64> id{};
    // What is left once "_confirmed" has been removed. callerChange reads the wanted changes from
    // here and callerChase its note.
    Json arguments = Json::object();
    // A signed-in customer's call: only their own records count, and the activity log names the tools.
    std::optional<qint64> customer{};

    // Means a usable phone number came with the call; it says nothing about whether the caller has
    // proved who they are.
    bool known() const { return !callerNumber.isEmpty(); }
    // Counts spoken details alone. The calling number is left out, so callerFind can tell a caller
    // who has said nothing yet from one whose details failed.
    bool saidAnything() const {
        return !nameSaid.isEmpty() || !postcodeSaid.isEmpty() || !orderNumberSaid.isEmpty();
    }
    // "order" for the orders table, the singular for others.
    QString objectWord() const { return orders ? QStringLiteral("order") : singular; }
    // Tells whether the table has a field that a spoken postcode can be checked against, so the
    // prompts ask for a postcode just where one could help.
    bool hasPostcode() const { return CallerProof::field(*table) != nullptr; }
    // Proof belongs to one record: the same words may prove one row and fail on another, so it is
    // worked out afresh for each row instead of once for the call.
    CallerProof proofOf(const Json& record) const {
        return CallerProof::of(*table, record, nameSaid, orderNumberSaid, callerNumber, postcodeSaid);
    }
    void audit(const QString& what) const { data.db().audit(customer ? kWebsiteTools : kPhoneAi, what); }
    // Without a customer id each record passes and the proof rules decide. With one, "_customer"
    // must be a whole number equal to it, so a record with no owner is refused too.
    bool owned(const Json& record) const {
        const Json& owner = member(record, "_customer");
        return !customer || (owner.is_number_integer() && owner.get<qint64>() == *customer);
    }
    // The UK calendar date as ISO text, year first, so that comparing two such texts as strings
    // also puts them in date order, which chooseRecord relies on.
    QString today() const {
        return UkTime::toUkTime(QDateTime::fromMSecsSinceEpoch(data.clock().nowMs(), QTimeZone::utc()))
            .date()
            .toString(Qt::ISODate);
    }

    // Names a record in audit lines by the first thing it has: a whole number in "_no", then in
    // "order_no", then its booking day and time, and last its row id. An order numbered 12 gives
    // "order #12", and a booking with neither number nor day gives "booking 7" from row 7.
    QString tag(const Json& record) const {
        for (const char* key : {"_no", "order_no"})
            if (const Json& number = member(record, key); number.is_number_integer())
                return singular + QStringLiteral(" #") + textForm(number);
        if (shape) {
            const QString day = textForm(member(record, shape->dayField.id.c_str()));
            if (!day.isEmpty())
                return trimmed(singular + QStringLiteral(" on ") + shortDay(day) + QStringLiteral(", ") +
                               textForm(member(record, shape->timeField.id.c_str())));
        }
        return singular + u' ' + QString::number(recordIdOf(record));
    }
    // "(status Preparing, paid online)" of an order the rules keep from the phone.
    QString refusedState(const Json& order) const {
        // An empty status is written as "new", so the audit line still shows what state the
        // refusal was based on.
        QString status = OrderFollowUp::status(order);
        QString text = QStringLiteral(": not allowed by phone (status ") +
                       (status.isEmpty() ? QStringLiteral("new") : status);
        if (OrderFollowUp::cardPaid(order))
            text += QStringLiteral(", paid online");
        if (OrderFollowUp::fromApp(order))
            text += QStringLiteral(", from the Brenvik app");
        return text + u')';
    }
};

// The call is taken by reference and lives in the frame of runCallerTool, which awaits this
// coroutine and so keeps it alive. The records are moved in and belong to this frame.
QCoro::Task<QString> callerFind(CallerCall& call, std::vector<Json> reachable) {
    const TableSpec& table = *call.table;
    const OrderFollowUp followUp(table, call.data.clock());
    if (reachable.empty()) {
        call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(": no ") + call.kind +
                   QStringLiteral(" of theirs found") +
                   (call.saidAnything() ? QStringLiteral(" with what they said") : QString()));
        // When an order number was said, the answer is the same whether no such order exists or
        // the proof failed, so it does not reveal which. A caller found by phone alone can be told
        // plainly that nothing is on their number.
        if (!call.known() || !call.orderNumberSaid.isEmpty())
            co_return QStringLiteral(
                "Nothing matches what the caller said, so for privacy say nothing about any ") +
                call.kind +
                QStringLiteral(
                    ". Help with general questions (opening hours, the menu) and offer a callback to the "
                    "number on the ") +
                call.kind + QStringLiteral(" (chase_my_") + call.tableId +
                QStringLiteral(" with callback true). Say: ") +
                say(QStringLiteral("I'm sorry, I can only share details of ") +
                    (call.orders ? QStringLiteral("an order") : QStringLiteral("a booking")) +
                    QStringLiteral(
                        " with the person it belongs to. If it's yours, shall I ask someone to call the "
                        "number on it?"));
        co_return QStringLiteral("No ") + call.kind +
            QStringLiteral(" found on the number they are calling from") +
            (call.orders ? QStringLiteral(" in the last days") : QString()) +
            QStringLiteral(". Tell the caller once, kindly. ") +
            (call.orders
                 ? QStringLiteral("If they ordered from another phone, ask for the order number and the name "
                                  "or postcode on it, and call this again with them.")
                 : QStringLiteral("Bookings are found from the number they were made with: if they booked "
                                  "from another phone they should call from that one.")) +
            QStringLiteral(" Do not ask for their phone number.");
    }
    const QString postcodeWord = call.hasPostcode() ? QStringLiteral(", postcode") : QString();
    const QString itsPostcode = call.hasPostcode() ? QStringLiteral(", its postcode") : QString();
    QStringList lines;
    for (std::size_t i = 0; i < reachable.size() && i < kMostDescribed; ++i) {
        const Json& record = reachable[i];
        const CallerProof proof = call.proofOf(record);
        QString line = co_await callerView(call.data, call.tableId, record, reachable.size() > 1);
        if (call.orders) {
            line += orderStatusLine(followUp, record);
            // The warning is for an order between the two ends: past not started, but neither
            // finished nor stopped. It goes into the status answer so the assistant hears of the
            // limit before it offers a change.
            const QString status = OrderFollowUp::status(record);
            if (!followUp.notStarted(record) && !OrderFollowUp::finished(status) &&
                !OrderFollowUp::stopped(status))
                line += QStringLiteral(
                    " The kitchen has already started it: its items can't be changed and it can't "
                    "be cancelled by phone now (a note can still be added) — say so before "
                    "offering any change.");
        }
        line += u' ';
        // The order of these cases matters. A mismatch on the right phone has to be tested before
        // the plain right-phone case, or a caller who gave a wrong detail would be asked for one
        // as if they had said nothing. What remains is a record reached without the matching
        // phone, which can be heard about but not altered.
        if (proof.verified())
            line += QStringLiteral("They are verified to change or cancel it.");
        else if (proof.samePhone && call.saidAnything())
            line += QStringLiteral(
                        "What they said to prove it is theirs doesn't match it: tell them so in a few "
                        "words and offer no change; it can't be changed or cancelled until they say the "
                        "right name") +
                    postcodeWord + (call.orders ? QStringLiteral(" or order number") : QString()) +
                    QStringLiteral(" (never say it first).");
        else if (proof.samePhone)
            line +=
                QStringLiteral("Before any change or cancellation, ask them to say the name it is under") +
                itsPostcode + (call.orders ? QStringLiteral(" or its order number") : QString()) +
                QStringLiteral(" (never say it first).");
        else
            line += QStringLiteral(
                        "Read only: they are not calling from the number on it, so it can't be changed or "
                        "cancelled on this call. Offer that a person calls back the number on the order "
                        "— that number, never the one they are calling from (chase_my_") +
                    call.tableId + QStringLiteral(" with callback true).");
        lines << line;
        // Written inside the loop, so the audit shows exactly the records that were described and
        // not those past the limit.
        call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" (matched by ") +
                   proof.matchedBy() + QStringLiteral(") asked about ") + call.tag(record) +
                   QStringLiteral(" and was told its status"));
    }
    co_return QStringLiteral("Found ") + QString::number(reachable.size()) +
        QStringLiteral(
            " (who it is for is left out on purpose: never say or guess a name, address, postcode or "
            "phone number, and never mention that anything is left out):\n") +
        lines.join(u'\n');
}

// Answers a callback request when no record could be reached. The words returned do not depend on
// how many candidates there are, so the caller learns nothing from them. The flag logOne is set
// when exactly one candidate exists, and runCallerTool then writes the staff log entry; with none
// or several, no record is marked.
QString unverifiedCallback(CallerCall& call, const std::vector<Json>& candidates, bool& logOne) {
    const QString word = call.orders ? QStringLiteral("order") : call.kind;
    logOne = candidates.size() == 1;
    if (logOne)
        call.audit(QStringLiteral("Unverified caller") + call.callerLabel + QStringLiteral(" asked about ") +
                   call.tag(candidates.front()) + QStringLiteral(": staff to ring the number on the ") +
                   call.singular);
    return QStringLiteral("Passed on: if that is their ") + word +
           QStringLiteral(
               ", a person from the team will call the number on it. Tell the caller exactly that, and "
               "nothing about any ") +
           word + u'.';
}

// The record a change, cancel or chase means, or the refusal that asks which one.
QCoro::Task<Json> chooseRecord(CallerCall& call, const std::vector<Json>& reachable) {
    // Tries three ways in turn: the id given, a single reachable record, then a single open order.
    // If none settles it, the function throws, so a return means a record from the reachable list
    // was picked.
    std::optional<Json> chosen;
    if (call.id)
        for (const Json& record : reachable)
            if (recordIdOf(record) == *call.id) {
                chosen = record;
                break;
            }
    // A lone reachable record is taken when no id was given, or when the id names no row at all.
    // If the id belongs to some other existing row, it is not swapped. With record 41 reachable,
    // id 9 with no row behind it gives 41, while id 12 of someone else's row ends in a refusal.
    if (!chosen && reachable.size() == 1) {
        bool take = !call.id;
        if (call.id) {
            const std::optional<Json> named = co_await call.data.row(call.tableId, *call.id, true);
            take = !named;
        }
        if (take)
            chosen = reachable.front();
    }
    // With several orders and no id, those stopped, finished or dated before today are set aside.
    // If a caller has one collected, one cancelled and one still being prepared, the last is taken
    // without asking.
    if (!chosen && !call.id && call.orders) {
        const QString today = call.today();
        // Points into the reachable list, which is not modified here; the winner is copied into
        // chosen before returning.
        std::vector<const Json*> open;
        for (const Json& record : reachable) {
            const QString status = OrderFollowUp::status(record);
            if (OrderFollowUp::stopped(status) || OrderFollowUp::finished(status))
                continue;
            QString day = textForm(member(record, "_day"));
            if (day.isEmpty())
                day = textForm(member(record, "order_day"));
            // An order with no day in either field counts as today's, so a missing date keeps it
            // in the running.
            if (day.isEmpty())
                day = today;
            if (day >= today)
                open.push_back(&record);
        }
        if (open.size() == 1)
            chosen = *open.front();
    }
    if (chosen)
        co_return *chosen;
    // The id exists or not, but the refusal reads the same: it says the record is out of reach and
    // confirms nothing about it. The audit line is likewise written without a tag, since there is
    // no chosen record.
    if (call.id) {
        call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" asked about a ") +
                   call.singular + QStringLiteral(" that isn't theirs: told nothing about it"));
        throw AppDataError(
            QStringLiteral("That ") + call.kind +
            QStringLiteral(" isn't one this caller can reach. Give no details of it; find theirs with "
                           "find_my_") +
            call.tableId + u'.');
    }
    // No id was given and there is more than one possibility, so each one is shown for the caller
    // to choose from. This list has no limit of five.
    if (!reachable.empty()) {
        QStringList views;
        for (const Json& record : reachable)
            views << co_await callerView(call.data, call.tableId, record, true);
        throw AppDataError(QStringLiteral("They have ") + QString::number(reachable.size()) +
                           QStringLiteral(": ask which one, then call again with its id.\n") +
                           views.join(u'\n'));
    }
    throw AppDataError(
        QStringLiteral("No ") + call.kind +
        QStringLiteral(" of theirs found from what they said, so there is nothing to ") +
        (call.verb == u"chase" ? QStringLiteral("pass on") : call.verb) +
        QStringLiteral(". Tell the caller, and offer a callback to the number on it (chase_my_") +
        call.tableId + QStringLiteral(" with callback true)."));
}

// Refuses a change or cancellation of a record the caller has not proved is theirs.
void requireVerified(CallerCall& call, const Json& record) {
    // Returns quietly when the proof holds and throws otherwise, so the code after the call in
    // runCallerTool can count on a verified caller. The audit line is written before the throw,
    // which keeps a trace of each refused attempt.
    const CallerProof proof = call.proofOf(record);
    if (proof.verified())
        return;
    QStringList said;
    QStringList failed;
    // Sorts a spoken detail into said and, if it did not match, into failed as well. An empty
    // detail was not offered, so it counts as neither.
    auto note = [&](const QString& text, bool proven, const char* word) {
        if (text.isEmpty())
            return;
        said << QString::fromLatin1(word);
        if (!proven)
            failed << QString::fromLatin1(word);
    };
    note(call.nameSaid, proof.name, "name");
    note(call.postcodeSaid, proof.postcode, "postcode");
    note(call.orderNumberSaid, proof.orderNumber, "order number");
    QString reason;
    // The audit names the details that failed: a wrong name and a wrong postcode give "the name
    // and postcode they gave didn't match".
    if (!failed.isEmpty())
        reason = QStringLiteral("the ") + failed.join(QStringLiteral(" and ")) +
                 QStringLiteral(" they gave didn't match");
    else if (proof.samePhone)
        reason = QStringLiteral("they hadn't said its name, postcode or order number yet");
    else
        reason = QStringLiteral("they weren't calling from the number on it");
    call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" couldn't be verified to ") +
               (call.verb == u"cancel" ? QStringLiteral("cancel") : QStringLiteral("change")) + u' ' +
               call.tag(record) + QStringLiteral(": ") + reason);
    const QString object = call.objectWord();
    const QString chase = QStringLiteral("chase_my_") + call.tableId;
    // The answer lists all details said and not just those that failed, so it does not give away
    // which of them was right. The finer account is kept for the audit line above.
    if (proof.samePhone && !said.isEmpty())
        throw AppDataError(
            QStringLiteral("Not done: the ") + said.join(QStringLiteral(" and ")) +
            QStringLiteral(" the caller said doesn't match this ") + object +
            QStringLiteral(
                ". Tell them kindly that it doesn't match, so you can't change it, and never say what is "
                "on it. They may give another detail (the name it is under") +
            (call.hasPostcode() ? QStringLiteral(", its postcode") : QString()) +
            (call.orders ? QStringLiteral(" or its order number") : QString()) +
            QStringLiteral("); otherwise offer to pass a note to the team (") + chase +
            QStringLiteral("). Say: ") +
            say(QStringLiteral("I'm sorry, that doesn't match the ") + object +
                QStringLiteral(
                    ", so I can't change it. Is there another detail you can give me, like the name it's "
                    "under?")));
    // Right phone but nothing said yet, so the caller is asked for a detail. The warning not to
    // say it first matters because a detail read out by the assistant and repeated back would
    // prove nothing.
    if (proof.samePhone)
        throw AppDataError(
            QStringLiteral("Not done: first ask the caller to say the name it is under") +
            (call.hasPostcode() ? QStringLiteral(", its postcode") : QString()) +
            (call.orders ? QStringLiteral(" or its order number") : QString()) +
            QStringLiteral(" (never say it first), then call again with what they said. Say: ") +
            say(QStringLiteral("Could you tell me the name the ") + object + QStringLiteral(" is under") +
                (call.hasPostcode() ? QStringLiteral(", or its postcode") : QString()) + u'?'));
    // Reached when the phone differs, whatever was said. The way forward is a call to the number
    // on the record, or from it.
    throw AppDataError(
        QStringLiteral("Not done: they are not calling from the number on it, so it can't be changed "
                       "or cancelled by phone. Offer that a person calls back the number on the ") +
        object + QStringLiteral(" (") + chase +
        QStringLiteral(" with callback true), or they call from that number. Say: ") +
        say(QStringLiteral("I'm sorry, I can only change or cancel it when you call from the number on "
                           "the ") +
            object + QStringLiteral(". Shall I ask someone to call that number back?")));
}

QString moneyText(const AppData& data, double amount) {
    // OrderPricing is built on a mutable AppData, hence the cast. The object handed in by
    // callerChange is itself not const, so dropping const here is well defined.
    return OrderPricing(const_cast<AppData&>(data)).money(amount);
}

QCoro::Task<QString> callerChange(CallerCall& call, Json record) {
    AppData& data = call.data;
    const TableSpec& table = *call.table;
    const qint64 id = recordIdOf(record);
    // Requests about items are worked into the arguments first, so the loop below filters the
    // result under the same rules as the other fields.
    const Json args = co_await applyItemChanges(data, call.tableId, record, call.arguments);
    // These keys say who is calling or which record is meant. A name given as proof must not be
    // taken as a new name to store, so they are skipped, as is the table's label field.
    std::set<std::string> kept{"id",       "phone",        "name",
                               "postcode", "order_number", SpecQueries::labelField(table)};
    Json changes = Json::object();
    QStringList names;
    for (const auto& [key, value] : args.items()) {
        // Only the fields a caller may set: hidden keys and stray words never reach the record or its log.
        const FieldSpec* field = table.fieldNamed(key);
        // Phone and email fields are barred by type whatever they are called, so contact details
        // can't be moved by a call. An empty value is dropped too, which means a field can't be
        // blanked this way.
        if (kept.count(key) || !field || field->managerOnly || field->type == "phone" ||
            field->type == "email" || textForm(value).isEmpty())
            continue;
        changes[key] = value;
        names << toQString(key);
    }
    if (changes.empty())
        throw AppDataError(QStringLiteral("Nothing to change was given: ask what they want changed."));
    std::optional<OrderFollowUp> followUp;
    if (call.orders)
        followUp.emplace(table, data.clock());
    // Asked here so that a refusal comes before any question is put to the caller, and asked again
    // on the fresh row when the change is written.
    if (followUp)
        if (const std::optional<QString> refusal = followUp->changeRefusal(record, names)) {
            call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" asked to change ") +
                       call.tag(record) + call.refusedState(record));
            throw AppDataError(*refusal);
        }
    OrderPricing pricing(data);
    std::optional<PricedOrder> before;
    // Priced before anything is written, because the old total is needed for comparison once the
    // record has changed.
    if (call.orders)
        before = co_await pricing.priceOrder(call.tableId, record);
    const FieldSpec* items = itemsField(table);

    // The first pass: the changes are applied to a preview, priced and read back, and nothing is
    // stored. The same tool has to be called again with the confirmed flag for the write below.
    if (!call.confirmed) {
        const Json preview = co_await data.preview(call.tableId, id, changes);
        std::optional<PricedOrder> after;
        if (call.orders)
            after = co_await pricing.priceOrder(call.tableId, preview);
        QString totalNote;
        // Totals are compared as whole ten-thousandths so that floating-point noise is not
        // announced as a price change. From 12.50 to 12.504 the difference is 40 and goes unsaid;
        // from 12.50 to 12.51 it is 100 and is spoken.
        if (before && after &&
            std::llabs(tenThousandthsOf(after->total) - tenThousandthsOf(before->total)) >= 50)
            totalNote = QStringLiteral(", and the total goes from ") + moneyText(data, before->total) +
                        QStringLiteral(" to ") + moneyText(data, after->total);
        QString sentence;
        // When items are among the changes, the sentence gives the whole list as it would become,
        // so the caller checks the result and not the edits. Otherwise each field gets its own
        // phrase, joined with "and".
        if (!items || !names.contains(toQString(items->id))) {
            QStringList planned;
            for (const QString& field : names)
                planned << plannedChange(table, field, changes[toStdString(field)]);
            sentence = QStringLiteral("I'll change ") + planned.join(QStringLiteral(" and ")) + totalNote;
        } else {
            const QString listed = co_await itemsText(data, *items, member(preview, items->id.c_str()));
            sentence = QStringLiteral("That would make your ") +
                       (call.orders ? QStringLiteral("order") : QStringLiteral("booking")) + u' ' + listed +
                       totalNote;
        }
        QString answer = QStringLiteral("Not changed yet. Read the change back in a sentence: it would be ") +
                         co_await callerView(data, call.tableId, preview);
        if (before && after)
            answer += totalText(data.spec(), before->total, after->total, true);
        co_return answer +
            QStringLiteral("\nAsk if that's right, and call this again once they say yes. Say: ") +
            say(sentence + QStringLiteral(". Shall I make that change?"));
    }

    const QString tableId = call.tableId;
    // The rules are read again on the record as it is under the lock, and the change and its log entry are
    // stored together or not at all.
    auto work = [&data, tableId, id, changes, names, followUp](const LockHold& hold) -> QCoro::Task<Json> {
        // The captures are copies apart from the database reference, and the lock hold is copied
        // in as well, so that each write can be passed the lock it runs under.
        auto writes = [tableId, id, changes, names, followUp, hold](AppData& tx) -> QCoro::Task<Json> {
            // The record chosen earlier may be out of date by now. Reading it again inside the
            // transaction catches a row that has since been removed or has moved to a status that
            // forbids the change.
            const std::optional<Json> fresh = co_await tx.row(tableId, id, true);
            if (!fresh)
                throw tx.missingRecord(tx.tableOf(tableId), id);
            if (followUp)
                if (const std::optional<QString> refusal = followUp->changeRefusal(*fresh, names))
                    throw AppDataError(*refusal);
            co_await tx.change(tableId, id, changes, &hold);
            Json entry = logEntry(QStringLiteral("Changed by the customer on a phone call"));
            entry["after"] = changes;
            co_await tx.addLog(tableId, id, std::move(entry), &hold);
            // Read back after the write so that the answer, the price and the audit describe what
            // was stored and not what was asked for. A row that can't be read gives an empty
            // object.
            const std::optional<Json> changed = co_await tx.row(tableId, id, true);
            co_return changed.value_or(Json::object());
        };
        co_return co_await data.inTransaction(std::move(writes));
    };
    const Json after = co_await data.locked(std::move(work));
    std::optional<PricedOrder> afterPrice;
    if (call.orders)
        afterPrice = co_await pricing.priceOrder(call.tableId, after);
    // Needs both versions of the record: the one from before the write, held since the start, and
    // the one just read back.
    const QString description = co_await changesMade(data, call.tableId, record, after, names);
    call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" (matched by ") +
               call.proofOf(record).matchedBy() + QStringLiteral(") changed ") + call.tag(record) +
               QStringLiteral(": ") + description);
    QString answer = QStringLiteral("Done. Changed (the old details are replaced):\n") +
                     co_await callerView(data, call.tableId, after);
    if (before && afterPrice)
        answer += totalText(data.spec(), before->total, afterPrice->total);
    co_return answer;
}

QCoro::Task<QString> callerCancel(CallerCall& call, Json record) {
    AppData& data = call.data;
    const TableSpec& table = *call.table;
    const qint64 id = recordIdOf(record);
    std::optional<OrderFollowUp> followUp;
    if (call.orders)
        followUp.emplace(table, data.clock());
    // The same double check as for a change: refused early to spare a pointless question, then
    // checked again on the fresh row under the lock.
    if (followUp)
        if (const std::optional<QString> refusal = followUp->cancelRefusal(record)) {
            call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" asked to cancel ") +
                       call.tag(record) + call.refusedState(record));
            throw AppDataError(*refusal);
        }
    // Built before the cancellation, so the closing answer shows the details the caller was asked
    // to confirm and not the cancelled state.
    const QString view = co_await callerView(data, call.tableId, record);
    if (!call.confirmed) {
        // Filled in for bookings, so the question names the day and time. It stays empty
        // otherwise, and the question ends after the word for the record.
        QString when;
        if (call.shape)
            when = QStringLiteral(" on ") +
                   spokenDate(textForm(member(record, call.shape->dayField.id.c_str()))) +
                   QStringLiteral(" at ") + textForm(member(record, call.shape->timeField.id.c_str()));
        co_return QStringLiteral("Not cancelled yet: ask them to confirm they want ") + view +
            QStringLiteral(" cancelled, and call this again once they say yes. Say: ") +
            say(QStringLiteral("Just to check, you'd like me to cancel your ") + call.objectWord() + when +
                u'?');
    }
    // A booking uses the status field of its shape, which may be absent; other tables use their
    // general status field. A null here leads to the hand-over to staff below.
    const FieldSpec* statusField = nullptr;
    if (call.shape)
        statusField = call.shape->statusField ? table.fieldNamed(call.shape->statusField->id) : nullptr;
    else
        statusField = SpecQueries::statusField(table);
    // Takes the first option containing "cancel" in any letter case: from New, Confirmed and
    // Cancelled it picks Cancelled. The stored text is the option exactly as the table spells it.
    std::optional<std::string> cancelValue;
    if (statusField)
        for (const std::string& option : statusField->options)
            if (toQString(option).contains(QStringLiteral("cancel"), Qt::CaseInsensitive)) {
                cancelValue = option;
                break;
            }
    const QString matched = call.proofOf(record).matchedBy();
    // With no status that means cancelled, the record itself is left unchanged and a log entry
    // asks staff to act. The answer therefore says the request was passed on and does not claim
    // that it is cancelled.
    if (!cancelValue) {
        Json entry = logEntry(QStringLiteral("The caller asked to cancel it (by phone)"));
        co_await data.addLog(call.tableId, id, std::move(entry));
        call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" (matched by ") + matched +
                   QStringLiteral(") asked to cancel ") + call.tag(record) +
                   QStringLiteral(": passed to the team"));
        co_return QStringLiteral(
            "The cancellation is passed to the team, who will take it off. Tell the caller it's "
            "noted and they don't need to do anything else.");
    }
    const QString tableId = call.tableId;
    Json changes = Json::object();
    changes[statusField->id] = *cancelValue;
    // Mirrors the write in callerChange: read again under the lock, check the rule again, then
    // store the status and the log entry in one transaction, so there is no cancelled record
    // without its entry.
    auto work = [&data, tableId, id, changes, followUp](const LockHold& hold) -> QCoro::Task<void> {
        auto writes = [tableId, id, changes, followUp, hold](AppData& tx) -> QCoro::Task<void> {
            const std::optional<Json> fresh = co_await tx.row(tableId, id, true);
            if (!fresh)
                throw tx.missingRecord(tx.tableOf(tableId), id);
            if (followUp)
                if (const std::optional<QString> refusal = followUp->cancelRefusal(*fresh))
                    throw AppDataError(*refusal);
            co_await tx.update(tableId, id, changes, false, &hold);
            Json entry = logEntry(QStringLiteral("Cancelled by the customer on a phone call"));
            co_await tx.addLog(tableId, id, std::move(entry), &hold);
        };
        co_await data.inTransaction(std::move(writes));
    };
    co_await data.locked(std::move(work));
    call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" (matched by ") + matched +
               QStringLiteral(") cancelled ") + call.tag(record));
    co_return QStringLiteral("Cancelled. ") + view +
        (call.orders ? QStringLiteral(" Nothing was paid online, so no refund is owed.") : QString());
}

// Needs a reachable record but no verification and no confirmation, because it adds a log entry
// for staff and leaves the record's fields alone.
QCoro::Task<QString> callerChase(CallerCall& call, Json record) {
    static const QRegularExpression wantsMoney(QStringLiteral("cancel|refund|money back|لغو|پس بد"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Matches a digit, at least six digits, spaces or hyphens, then a digit, with an optional plus
    // in front. "1234 5678" is replaced, while "table 12" is too short and stays.
    static const QRegularExpression phoneLike(QStringLiteral("\\+?\\d[\\d -]{6,}\\d"));
    QString note = textForm(member(call.arguments, "note"));
    const bool callback = call.callback || wantsMoney.match(note).hasMatch();
    // Numbers in the note are masked, so the note can't steer staff to ring a number other than
    // the one on the record. The replacement edits the note in place before it is trimmed.
    note = trimmed(note.replace(phoneLike, QStringLiteral("(a number)")));
    if (note.isEmpty())
        note = QStringLiteral("They asked about it on a call.");
    Json entry =
        logEntry(QStringLiteral("Customer called") +
                 (callback ? QStringLiteral(" (callback asked)") : QString()) + QStringLiteral(": ") + note);
    co_await call.data.addLog(call.tableId, recordIdOf(record), std::move(entry));
    const CallerProof proof = call.proofOf(record);
    call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" (matched by ") +
               proof.matchedBy() + QStringLiteral(") sent an urgent message about ") + call.tag(record) +
               (callback ? QStringLiteral(", asking for a call back") : QString()) + QStringLiteral(": ") +
               quotedNote(note));
    QString answer = QStringLiteral("Done: the team has the urgent note now");
    // Both wordings mean the number on the record. When the caller is on that same phone it can be
    // described as the number they are calling from.
    if (callback)
        answer += QStringLiteral(" and a person will call back ") +
                  (proof.samePhone ? QStringLiteral("on the number they are calling from")
                                   : QStringLiteral("on the number on the order"));
    co_return answer +
        QStringLiteral(". Tell the caller in a few words; promise nothing else (no refund or credit "
                       "unless a person agrees it).");
}

} // namespace

// Looks at the prefix alone, not at whether the table exists. It also accepts preorder names,
// which the pattern in runCallerTool does not have, so passing one there ends in the unknown tool
// error.
bool isCallerToolName(const QString& name) {
    static const QRegularExpression verbs(QStringLiteral("^(find|cancel|change|chase|preorder)_my_"));
    return verbs.match(name).hasMatch();
}

// Gathers candidates by two routes, phone matches first and then order number matches, with no row
// listed twice. A match here is not proof: anyone can say an order number, so the result has to go
// through CallerProof before any of it is shared.
QCoro::Task<std::vector<Json>> findCallerRows(AppData& data, QString table, QString orderNumber,
                                              QString callerNumber) {
    const TableSpec& spec = data.tableOf(table);
    const std::optional<BookingShape> shape = BookingShape::of(data.spec(), spec);
    const QDate today =
        UkTime::toUkTime(QDateTime::fromMSecsSinceEpoch(data.clock().nowMs(), QTimeZone::utc())).date();
    const QString todayText = today.toString(Qt::ISODate);
    std::vector<Json> found;
    std::set<qint64> seen;
    if (!callerNumber.isEmpty()) {
        // Only the first phone field of the table is compared. A table without one yields nothing
        // by this route.
        const FieldSpec* phone = nullptr;
        for (const FieldSpec& field : spec.fields)
            if (field.type == "phone") {
                phone = &field;
                break;
            }
        // The window is on when the row was created. Bookings can be made long before their day,
        // so they get 400 days, while other tables go back to the UK midnight three days ago: on a
        // Thursday, that is the start of Monday.
        const qint64 since = ukMidnightMs(today.addDays(shape ? -400 : -3));
        RowFilter window = RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                                    .comparison = RowComparison::greater,
                                    .operand = QVariant(since)};
        const AppData::WhereOptions options{.limit = kMostCandidates, .newestFirst = true};
        const std::vector<Json> recent = co_await data.where(table, std::move(window), options);
        for (const Json& record : recent) {
            if (!phone || !samePhone(textForm(member(record, phone->id.c_str())), callerNumber))
                continue;
            // Creation time can't tell whether a booking is still of interest, so this second test
            // looks at the record itself against today's date.
            if (!RecordSearch::currentBooking(shape, todayText, record))
                continue;
            if (seen.insert(recordIdOf(record)).second)
                found.push_back(record);
        }
    }
    const std::optional<qint64> number = saidOrderNumber(orderNumber);
    const TableSpec* orders = StaffAccess(data.spec()).ordersTable();
    // An order number means something for the orders table alone, so it is ignored for others.
    // Neither the creation window nor the current booking test is applied to rows found this way.
    if (number && orders && orders->id == spec.id)
        if (std::optional<OrderNumbers> numbers = OrderNumbers::of(data)) {
            const std::vector<Json> numbered = co_await numbers->find(*number);
            for (const Json& record : numbered)
                if (seen.insert(recordIdOf(record)).second)
                    found.push_back(record);
        }
    co_return found;
}

QCoro::Task<QString> runCallerTool(AppData& data, QString name, Json arguments,
                                   std::optional<qint64> customer) {
    // Everything after "_my_" is the table id, underscores included: "change_my_table_bookings"
    // gives the verb "change" and the table "table_bookings". A name that doesn't fit and a table
    // that isn't in the spec end in the same error.
    static const QRegularExpression pattern(QStringLiteral("^(find|change|cancel|chase)_my_(.+)$"));
    const QRegularExpressionMatch parts = pattern.match(name);
    const TableSpec* table = parts.hasMatch() ? data.spec().table(toStdString(parts.captured(2))) : nullptr;
    if (!table)
        throw AppDataError(QStringLiteral("Unknown tool ") + name + u'.');

    CallerCall call{.data = data, .name = name, .verb = parts.captured(1), .table = table};
    // Arguments that are not a JSON object are treated as none given, so the reads below find
    // nothing instead of failing.
    Json args = arguments.is_object() ? std::move(arguments) : Json::object();
    // Only the engine's explicit yes carries a change out: a missing, written or numeric value holds it back.
    call.confirmed = member(args, "_confirmed").is_boolean() && member(args, "_confirmed").get<bool>();
    // Removed once read, so that the flag is not among the arguments callerChange works through.
    args.erase("_confirmed");
    call.tableId = toQString(table->id);
    call.kind = toQString(table->title).toLower();
    call.singular = call.kind.endsWith(u's') ? call.kind.chopped(1) : call.kind;
    const TableSpec* orders = StaffAccess(data.spec()).ordersTable();
    call.orders = orders && orders->id == table->id;
    call.shape = BookingShape::of(data.spec(), *table);
    const QString phone = trimmed(textForm(member(args, "phone")));
    // Fewer than nine digits counts as a withheld number, and the call then has to rest on an
    // order number.
    if (digitCount(phone) >= 9)
        call.callerNumber = phone;
    const QString said = trimmed(textForm(member(args, "name")));
    // A filler name counts as not said. Kept, it would be tested as proof, fail, and bring the
    // mismatch answers instead of the question for a name.
    call.nameSaid = isPlaceholderName(said) ? QString() : said;
    call.postcodeSaid = trimmed(textForm(member(args, "postcode")));
    call.orderNumberSaid = trimmed(textForm(member(args, "order_number")));
    // Audit lines carry the last three digits of the number in this label and not the whole of it.
    call.callerLabel = call.known() ? QStringLiteral(" …") + digitsOf(call.callerNumber).right(3)
                                    : QStringLiteral(" (number withheld)");
    call.callback = member(args, "callback").is_boolean() && member(args, "callback").get<bool>();
    // Has to be read before the arguments are moved into the call on the next line.
    call.id = callerIdOf(member(args, "id"));
    call.arguments = std::move(args);
    call.customer = customer;

    // With neither a number nor an order number there is nothing to search by. A chase asking for
    // a callback is let through, because it can end in the neutral callback answer that reveals
    // nothing.
    if (!call.known() && call.orderNumberSaid.isEmpty() && !(call.verb == u"chase" && call.callback)) {
        if (call.orders)
            throw AppDataError(
                QStringLiteral("Their number is withheld or unknown: ask for the order number and the "
                               "name or postcode it is under, then call this again with them. Tell them "
                               "nothing about any order until then."));
        throw AppDataError(
            QStringLiteral("Their number is withheld or unknown, so their ") + call.kind +
            QStringLiteral(" can't be found: ask them to call back from the number they booked with. "
                           "Give no details of any booking."));
    }

    std::vector<Json> candidates =
        co_await findCallerRows(data, call.tableId, call.orderNumberSaid, call.callerNumber);
    // The account's phone number is the customer's own word, never proved: what decides is whose it is.
    std::erase_if(candidates, [&](const Json& record) { return !call.owned(record); });
    // An order number that was said narrows the search: other orders on the same phone are
    // dropped, so the caller gets the one they named or none.
    if (!call.orderNumberSaid.isEmpty())
        std::erase_if(candidates, [&](const Json& record) { return !call.proofOf(record).orderNumber; });
    // The two lists answer different questions: what the caller may hear about, and what sits on
    // the phone they are calling from. A record can be in both.
    std::vector<Json> reachable;
    std::vector<Json> onTheNumber;
    for (const Json& record : candidates) {
        const CallerProof proof = call.proofOf(record);
        if (proof.reachable())
            reachable.push_back(record);
        if (proof.samePhone)
            onTheNumber.push_back(record);
    }

    // Applies when a name is the one detail given and it fits no record on this phone. If one of
    // several records on a shared phone does carry the name, the call goes on. It runs before the
    // verbs part ways, so it covers finding and chasing as well.
    if (!call.nameSaid.isEmpty() && call.postcodeSaid.isEmpty() && call.orderNumberSaid.isEmpty() &&
        !onTheNumber.empty() && std::none_of(onTheNumber.begin(), onTheNumber.end(), [&](const Json& record) {
            return call.proofOf(record).name;
        })) {
        call.audit(QStringLiteral("Caller") + call.callerLabel + QStringLiteral(" not verified for their ") +
                   call.kind + QStringLiteral(": the name they gave isn't on it"));
        throw AppDataError(
            QStringLiteral("There is a ") + call.kind +
            QStringLiteral(" on this number but not under the name \"") + call.nameSaid +
            QStringLiteral("\". For privacy, give no details of it: ask the caller for the exact name it "
                           "is under. If they don't know it, they can't change or cancel it by phone."));
    }

    // Comes before chooseRecord, which would throw on an empty list, so a caller who can't be
    // matched can still ask to be rung back.
    if (call.verb == u"chase" && call.callback && reachable.empty()) {
        bool logOne = false;
        const QString answer = unverifiedCallback(call, candidates, logOne);
        // The entry goes on the candidate's log although the caller is unverified, and its text
        // says so for the staff who read it.
        if (logOne) {
            Json entry = logEntry(QStringLiteral("Callback asked for by phone (caller not verified)"));
            co_await data.addLog(call.tableId, recordIdOf(candidates.front()), std::move(entry));
        }
        co_return answer;
    }
    if (call.verb == u"find")
        co_return co_await callerFind(call, std::move(reachable));

    Json record = co_await chooseRecord(call, reachable);
    // Chasing leaves here, ahead of the verification that change and cancel must pass.
    if (call.verb == u"chase")
        co_return co_await callerChase(call, std::move(record));
    requireVerified(call, record);
    if (call.verb == u"change")
        co_return co_await callerChange(call, std::move(record));
    // The name pattern admits four verbs and the other three have returned by now, so this is a
    // cancellation.
    co_return co_await callerCancel(call, std::move(record));
}

} // namespace harlune
