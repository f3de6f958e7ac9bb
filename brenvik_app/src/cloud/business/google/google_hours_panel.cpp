/*
 * Holds the state of a panel that compares opening hours on Google with Brenvik's and sends the
 * user's choices. The first load waits for start(), a session and a tenant, in any order; loads,
 * syncs and choices then share _call(), which lets one run at a time. It stores the answer in
 * _data, from which the getters work out their texts and rows on each read, so changed() must
 * follow a change of state. Keeping Google's side waits in _confirming for answerConfirm();
 * choosing Brenvik goes straight to _resolve(). The coroutines guard themselves with a QPointer,
 * since the panel may be destroyed while they wait.
 */
#include "brenvik_app/src/cloud/business/google/google_hours_panel.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"
#include "brenvik_app/src/cloud/business/google/google_hours_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QUrl>

#include <array>

namespace brenvik {

namespace {

using platform::fields::member;

constexpr size_t kHoursHistoryShown = 5;

// The local static is created on first use and lives until the program ends, so nowMs() can refer
// to it whenever no other clock is set.
const platform::SystemClock& hoursSystemClock() {
    static const platform::SystemClock clock;
    return clock;
}

QString hoursPanelWord(const QString& wording, const char* english) {
    return googleHoursWord(wording, QString::fromUtf8(english));
}

// The result points into the constant table, so it stays valid for good. Null means an unknown
// key, which _choose(), _resolve() and confirmTexts() use as their check of the field name.
const GoogleHoursField* hoursFieldOf(const QString& key) {
    for (const GoogleHoursField& field : googleHoursFields) {
        if (key == QLatin1String(field.key))
            return &field;
    }
    return nullptr;
}

// Anything but an array holds nothing, and elements that are not strings are passed over.
bool hoursArrayHolds(const Json& array, const QString& text) {
    if (!array.is_array())
        return false;
    for (const Json& element : array) {
        if (element.is_string() && platform::stringOf(element) == text)
            return true;
    }
    return false;
}

QString hoursShortMonth(int month) {
    static const std::array<const char*, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[static_cast<size_t>(month - 1)]) : QString();
}

} // namespace

// The table order is the order of the blocks in the panel. Each key is used to look up the
// answer's "fields" and "authority" and to pick the branch in GoogleHoursText::rows(), so it must
// match all of them. The second text stands alone as a heading; the third is put in place of
// {part} inside a sentence, hence its lower case.
const GoogleHoursField googleHoursFields[3] = {
    {"regular_hours", "Weekly hours", "weekly hours", "Use Brenvik hours", "Keep Google’s hours"},
    {"special_hours", "Holidays and closed days", "holidays and closed days", "Use Brenvik closed days",
     "Keep Google’s dates"},
    {"open_info", "Open or temporarily closed", "whether you’re open", "Use Brenvik status",
     "Keep Google’s status"},
};

QString googleHoursPath(const QString& tenant) {
    // Encoding keeps the tenant within one path segment: "a/b" becomes "a%2Fb" instead of adding a
    // level.
    return QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(tenant)) +
           QStringLiteral("/google-profile/hours");
}

QString googleHoursStatusText(const QString& wording, const QString& status) {
    // This text stays for an empty status and for one not listed below.
    const char* english = "We haven’t checked Google yet.";
    if (status == u"up_to_date")
        english = "Google shows the same hours as Brenvik.";
    else if (status == u"conflict")
        english = "Google shows different opening hours.";
    else if (status == u"retry")
        english = "Google is busy. We’ll try again automatically.";
    else if (status == u"needs_reconnect")
        english = "Connect Google again so your hours stay the same.";
    else if (status == u"not_approved")
        english = "Google needs to give us access. We’re on it.";
    else if (status == u"error")
        english = "Google didn’t accept your hours. Check your listing on Google, then try again.";
    return hoursPanelWord(wording, english);
}

QString googleHoursHistoryText(const QString& wording, const Json& entry) {
    const QString status = platform::stringOf(member(entry, "status"));
    const Json& fields = member(entry, "fields");
    // Unlike in googleHoursStatusText(), a status not listed below reads as a refused change, the
    // same as "error".
    const char* english = "Google didn’t accept the change";
    if (status == u"up_to_date")
        english = fields.is_array() && !fields.empty() ? "Updated your hours on Google"
                                                       : "Checked: same as Brenvik";
    else if (status == u"conflict")
        english = "Found different hours on Google";
    else if (status == u"retry")
        english = "Google was busy, tried again later";
    else if (status == u"needs_reconnect")
        english = "Google asked to connect again";
    else if (status == u"not_approved")
        english = "Google access missing";
    return hoursPanelWord(wording, english);
}

std::optional<QString> googleHoursStamp(const Json& value, const QString& wording, qint64 nowMs) {
    if (!value.is_string())
        return std::nullopt;
    // The format takes times with or without milliseconds. Text that does not parse yields no
    // stamp, and the callers then leave out the line or the history row.
    const QDateTime parsed = QDateTime::fromString(platform::stringOf(value), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // The conversion must come before the dates are compared: 23:30 UTC on 7 March is already
    // 00:30 on 8 March one hour further east, which can decide whether it is today.
    const QDateTime local = parsed.toLocalTime();
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime().date();
    const bool isToday = local.date() == today;
    const QString time = local.time().toString(QStringLiteral("HH:mm"));
    if (persianWording(wording)) {
        // The stamp keeps its Latin time whatever the wording's digits.
        const QString day = isToday ? googleHoursWord(QStringLiteral("fa"), QStringLiteral("Today"))
                                    : AccountDates::format(local, QStringLiteral("fa"));
        // The two characters open and close a left-to-right isolate, so the time keeps its order
        // inside the right-to-left text.
        return day + QStringLiteral("، ") + QChar(0x2066) + time + QChar(0x2069);
    }
    if (isToday)
        return QStringLiteral("Today, ") + time;
    QString day = GoogleHoursText::weekdayName(QStringLiteral("en"), local.date().dayOfWeek()) + u' ' +
                  QString::number(local.date().day()) + u' ' + hoursShortMonth(local.date().month());
    // The year appears only when it is not the current one: "Fri 7 Mar 2025, 18:05" when read in
    // 2026, but "Fri 7 Mar, 18:05" during 2025.
    if (local.date().year() != today.year())
        day += u' ' + QString::number(local.date().year());
    return day + QStringLiteral(", ") + time;
}

GoogleHoursPanelState::GoogleHoursPanelState(QObject* parent)
    : SessionView(parent) {}

GoogleHoursPanelState::~GoogleHoursPanelState() = default;

void GoogleHoursPanelState::setTenant(const QString& tenant) {
    // An unchanged value returns early, so that setting it again neither emits changed() nor tries
    // to load.
    if (_tenant == tenant)
        return;
    _tenant = tenant;
    emit changed();
    startWhenReady();
}

void GoogleHoursPanelState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit changed();
}

void GoogleHoursPanelState::setChangeHoursOffered(bool offered) {
    if (_changeHoursOffered == offered)
        return;
    _changeHoursOffered = offered;
    emit changed();
}

QString GoogleHoursPanelState::say(const char* english) const {
    return hoursPanelWord(wording(), english);
}

qint64 GoogleHoursPanelState::nowMs() const {
    // The cast gives both branches the same base type, so the expression refers to one of the two
    // clocks.
    return (_clock ? *_clock : static_cast<const platform::Clock&>(hoursSystemClock())).nowMs();
}

QString GoogleHoursPanelState::status() const {
    // Before the first answer the status is empty, so inConflict(), upToDate() and
    // reconnectShown() are all false then.
    return _data ? platform::stringOf(member(*_data, "status")) : QString();
}

bool GoogleHoursPanelState::someManagedOnGoogle() const {
    if (!_data)
        return false;
    const Json& authority = member(*_data, "authority");
    if (!authority.is_object())
        return false;
    // Iterating over a JSON object yields its values, here who is in charge of each field; a
    // single "google" is enough.
    for (const Json& who : authority) {
        if (who == Json("google"))
            return true;
    }
    return false;
}

bool GoogleHoursPanelState::inConflict() const {
    return status() == u"conflict";
}

bool GoogleHoursPanelState::upToDate() const {
    return status() == u"up_to_date";
}

QString GoogleHoursPanelState::explanation() const {
    return someManagedOnGoogle() ? say("Parts marked “Managed on Google” stay as they are on Google; Brenvik "
                                       "won’t change them. "
                                       "Everything else comes from your Brenvik hours and closed days.")
                                 : say("Google shows the opening hours and closed days you set in Brenvik. "
                                       "To change them, change "
                                       "them in Brenvik.");
}

QString GoogleHoursPanelState::statusText() const {
    if (!_data)
        return {};
    // The plain sentence for this status claims the same hours on both sides, which need not hold
    // for a field left to Google.
    if (upToDate() && someManagedOnGoogle())
        return say("Google shows your Brenvik hours, except what you chose to keep on Google.");
    return googleHoursStatusText(wording(), status());
}

QString GoogleHoursPanelState::nextTryText() const {
    // This also covers missing data: without an answer the status is empty, so *_data below is
    // only reached when there is one.
    if (status() != u"retry")
        return {};
    const std::optional<QString> stamp =
        googleHoursStamp(member(*_data, "next_attempt_at"), wording(), nowMs());
    if (!stamp)
        return {};
    // A wording text: its digits follow the wording, the stamp's time too.
    return inWording(wording(),
                     googleHoursWord(QStringLiteral("fa"), QStringLiteral("Next try:")) + u' ' + *stamp,
                     QStringLiteral("Next try: ") + *stamp);
}

bool GoogleHoursPanelState::reconnectShown() const {
    return status() == u"needs_reconnect";
}

// Builds one map per known field that the answer holds as an object. Fields that are missing are
// skipped, and an answer without a "fields" object gives an empty list, the case in which
// compareShown() may offer to fetch the comparison.
QVariantList GoogleHoursPanelState::fieldBlocks() const {
    QVariantList blocks;
    if (!_data)
        return blocks;
    const Json& fields = member(*_data, "fields");
    if (!fields.is_object())
        return blocks;
    for (const GoogleHoursField& field : googleHoursFields) {
        const Json& entry = member(fields, field.key);
        if (!entry.is_object())
            continue;
        const QString key = QString::fromLatin1(field.key);
        // The conflict list in the answer decides this, not the rows; the row texts only feed the
        // same flag below.
        const bool different = hoursArrayHolds(member(*_data, "conflicts"), key);
        const bool managedOnGoogle = member(member(*_data, "authority"), field.key) == Json("google");
        const std::vector<GoogleHoursRow> rows =
            GoogleHoursText::rows(key, member(entry, "brenvik"), member(entry, "google"), wording());
        // With no rows, as when neither side lists a special date, a field that is not in conflict
        // counts as the same.
        bool same = !different;
        for (const GoogleHoursRow& row : rows)
            same = same && row.brenvik == row.google;
        // The first match wins: a field both in conflict and managed on Google is "different". The
        // mark stays empty when the texts differ without a conflict being reported, and the
        // comparison is still shown then.
        const QString mark = different         ? QStringLiteral("different")
                             : managedOnGoogle ? QStringLiteral("managed")
                             : same            ? QStringLiteral("same")
                                               : QString();
        const QString part = say(field.part);
        // The choice buttons and the offer to hand the field back exclude each other, since both
        // depend on the conflict flag. Rows of a field managed on Google are not highlighted, as
        // differences are expected there.
        blocks.append(QVariantMap{
            {QStringLiteral("key"), key},
            {QStringLiteral("label"), say(field.label)},
            {QStringLiteral("mark"), mark},
            {QStringLiteral("compareShown"), different || managedOnGoogle || !same},
            {QStringLiteral("rows"), GoogleHoursCompare::model(rows, !managedOnGoogle)},
            {QStringLiteral("manageShown"), managedOnGoogle && !different},
            {QStringLiteral("manageText"),
             googleHoursWordWith(wording(), QStringLiteral("Brenvik doesn’t change your {part} on Google."),
                                 part)},
            {QStringLiteral("choicesShown"), different},
            {QStringLiteral("useBrenvik"), say(field.useBrenvik)},
            {QStringLiteral("keepGoogle"), say(field.keepGoogle)},
        });
    }
    return blocks;
}

QString GoogleHoursPanelState::syncLabel() const {
    return _syncing ? say("Checking Google…") : say("Check Google now");
}

bool GoogleHoursPanelState::compareShown() const {
    // Only an answer without a comparison leaves something to fetch. Conflicts and managed fields
    // are left out because _call() already fetches theirs by itself.
    return _data && !member(*_data, "fields").is_object() && !inConflict() && !someManagedOnGoogle();
}

QVariantList GoogleHoursPanelState::historyRows() const {
    QVariantList rows;
    if (!_data)
        return rows;
    const Json& history = member(*_data, "history");
    if (!history.is_array())
        return rows;
    // The time is read once, so that all entries are judged against the same "today" even around
    // midnight.
    const qint64 now = nowMs();
    for (const Json& entry : history) {
        // The limit counts rows made, not entries read: of seven entries where the first two have
        // no usable time, the other five are all shown.
        if (rows.size() >= static_cast<qsizetype>(kHoursHistoryShown))
            break;
        if (!entry.is_object())
            continue;
        const std::optional<QString> stamp = googleHoursStamp(member(entry, "created_at"), wording(), now);
        if (!stamp)
            continue;
        rows.append(QVariantMap{{QStringLiteral("line"), googleHoursHistoryText(wording(), entry)},
                                {QStringLiteral("stamp"), *stamp}});
    }
    return rows;
}

QVariantMap GoogleHoursPanelState::confirmTexts() const {
    // The map is empty unless a choice is waiting. The label of the button pressed comes back as
    // the title with a question mark, such as "Keep Google’s dates?", and again as the confirming
    // button.
    const GoogleHoursField* field = _confirming ? hoursFieldOf(*_confirming) : nullptr;
    if (!field)
        return {};
    const QString keep = say(field->keepGoogle);
    return QVariantMap{
        {QStringLiteral("title"),
         keep + (persianWording(wording()) ? QStringLiteral("؟") : QStringLiteral("?"))},
        {QStringLiteral("body"),
         googleHoursWordWith(
             wording(),
             QStringLiteral("Brenvik will stop updating your {part} on Google until you switch back. "
                            "Your Brenvik hours don’t change, so ordering and booking in Brenvik "
                            "still follow them."),
             say(field->part))},
        {QStringLiteral("note"), say("You can let Brenvik manage them again here at any time.")},
        {QStringLiteral("yes"), keep},
        {QStringLiteral("cancel"), say("Cancel")},
    };
}

// The first text of each pair is the key under which the map holds the second. The map is built
// anew on each call, so the texts follow the current wording.
QVariantMap GoogleHoursPanelState::words() const {
    QVariantMap words;
    const std::pair<const char*, const char*> names[] = {
        {"title", "Opening hours on Google"},
        {"changeHours", "Change opening hours and closed days"},
        {"tryAgain", "Try again"},
        {"conflictBody", "Someone changed them on Google. Choose which hours to keep below. We won’t change "
                         "Google until you choose."},
        {"connectAgain", "Connect Google again"},
        {"compare", "Compare with Google"},
        {"syncReason", "Choose which hours to keep first."},
        {"recentChanges", "Recent changes"},
        {"different", "Different on Google"},
        {"managed", "Managed on Google"},
        {"same", "Same on Google"},
        {"manageAgain", "Let Brenvik manage this again"},
        {"recommended", "Recommended: use Brenvik, so customers see the same hours everywhere."},
        {"productName", "Brenvik"},
        {"google", "Google"},
        {"noClosedDays", "No closed days coming up"},
    };
    for (const auto& [name, english] : names)
        words.insert(QString::fromLatin1(name), say(english));
    return words;
}

void GoogleHoursPanelState::start() {
    _shown = true;
    startWhenReady();
}

void GoogleHoursPanelState::sessionSet() {
    startWhenReady();
}

void GoogleHoursPanelState::startWhenReady() {
    // start(), sessionSet() and setTenant() all end here, and whichever supplies the last missing
    // piece sets off the load. The other calls return without effect.
    if (!_shown || _started || !session() || _tenant.isEmpty())
        return;
    // Set before the call, because signals emitted during it could lead back here and start a
    // second load.
    _started = true;
    startCall("GET", QString());
}

void GoogleHoursPanelState::retry() {
    startCall("GET", QString());
}

void GoogleHoursPanelState::compare() {
    startCall("GET", QStringLiteral("conflicts"));
}

void GoogleHoursPanelState::sync() {
    // A conflict has to be settled by a choice first. The busy check is needed here although
    // _call() has its own: otherwise _sync() would switch its label on and off again while another
    // request was still running.
    if (_busy || inConflict())
        return;
    platform::startGuarded(this, _sync());
}

void GoogleHoursPanelState::startCall(QByteArray method, QString sub) {
    platform::startGuarded(this, _call(std::move(method), std::move(sub)));
}

// Sends one request and returns its answer, or none when another request is running, the request
// fails or the panel is gone. The arguments are taken by value because the coroutine can outlive
// the caller's variables.
QCoro::Task<std::optional<Json>> GoogleHoursPanelState::_call(QByteArray method, QString sub,
                                                              std::optional<Json> body) {
    if (_busy)
        co_return std::nullopt;
    QPointer<GoogleHoursPanelState> self(this);
    QPointer<CloudSession> session = this->session();
    // Worked out before the first wait, so a follow-up request goes to the same tenant even if
    // setTenant() is called meanwhile.
    const QString base = googleHoursPath(_tenant);
    _busy = true;
    _error.reset();
    emit changed();
    std::optional<Json> answer;
    try {
        // Throwing sends a missing session down the same path as a failed request, so the error is
        // set and _busy is cleared at the end.
        if (!session)
            throw platform::UserError(QStringLiteral("No session."));
        RequestOptions options;
        options.body = std::move(body);
        auto request =
            session->api().send(method, sub.isEmpty() ? base : base + u'/' + sub, std::move(options));
        Json received = co_await request;
        // When the comparison itself was requested, the answer is taken as it is; asking again
        // would only repeat the request.
        if (sub != u"conflicts") {
            bool managedOnGoogle = false;
            // The reference points into received and ends with this block, before the comparison
            // replaces what it refers to.
            if (const Json& authority = member(received, "authority"); authority.is_object()) {
                for (const Json& who : authority)
                    managedOnGoogle = managedOnGoogle || who == Json("google");
            }
            if (member(received, "status") == Json("conflict") || managedOnGoogle) {
                // The session is checked again because it may have gone away during the wait
                // above.
                if (!session)
                    throw platform::UserError(QStringLiteral("No session."));
                // A conflict or a field managed on Google always comes with its comparison.
                auto comparison = session->api().send("GET", base + QStringLiteral("/conflicts"));
                // The comparison replaces the first answer as a whole, so its status is the one
                // that is stored, reported and returned.
                received = co_await comparison;
            }
        }
        if (!received.is_object())
            throw platform::UserError(QStringLiteral("Not an object."));
        answer = std::move(received);
        if (self) {
            // A copy is stored, since the answer itself is still returned to _sync() or _resolve()
            // for their message. Listeners told below run while _busy is still set, so a request
            // they start at once returns none.
            _data = *answer;
            const QString told = platform::fields::textForm(member(*answer, "status"));
            if (onStatus)
                onStatus(told);
            emit statusReported(told);
        }
    } catch (const ApiException& failure) {
        // The answer may already be set when the exception comes, for instance from onStatus, and
        // a failure must return none. _data is not cleared, so what was last loaded stays
        // available next to the error.
        answer.reset();
        if (self)
            _error = failure.message();
    } catch (...) {
        answer.reset();
        if (self)
            _error = hoursPanelWord(wording(), "Your Google hours could not be checked. Please try again.");
    }
    // From here on members are used, so a destroyed panel has to leave first.
    if (!self)
        co_return std::nullopt;
    _busy = false;
    emit changed();
    co_return answer;
}

QCoro::Task<void> GoogleHoursPanelState::_sync() {
    QPointer<GoogleHoursPanelState> self(this);
    // Kept apart from _busy so that only a sync changes the button to "Checking Google…", not a
    // load or a choice.
    _syncing = true;
    emit changed();
    auto call = _call("POST", QStringLiteral("sync"));
    const std::optional<Json> answer = co_await call;
    if (!self)
        co_return;
    // Cleared after a failure too. _announce() stays silent then, because _call() has already put
    // the reason in _error.
    _syncing = false;
    emit changed();
    _announce(answer);
}

void GoogleHoursPanelState::choose(const QString& field, const QString& choice) {
    _choose(field, choice);
}

void GoogleHoursPanelState::_choose(const QString& field, const QString& choice) {
    if (_busy || !hoursFieldOf(field) || (choice != u"google" && choice != u"brenvik"))
        return;
    // The field must be part of the loaded comparison, because _resolve() takes the google_hash it
    // sends from there.
    if (!_data || !member(member(*_data, "fields"), field.toUtf8().constData()).is_object())
        return;
    // Keeping Google's side stops updates from Brenvik, so it is only noted here and sent once
    // answerConfirm() gets a yes. Choosing Brenvik needs no question.
    if (choice == u"google") {
        _confirming = field;
        emit changed();
        return;
    }
    platform::startGuarded(this, _resolve(field, choice));
}

void GoogleHoursPanelState::answerConfirm(bool yes) {
    if (!_confirming)
        return;
    // Copied out before the reset, which destroys the stored text. Clearing it first also closes
    // the question for either answer, and a second call finds nothing to confirm.
    const QString field = *_confirming;
    _confirming.reset();
    emit changed();
    if (yes)
        platform::startGuarded(this, _resolve(field, QStringLiteral("google")));
}

QCoro::Task<void> GoogleHoursPanelState::_resolve(QString field, QString choice) {
    QPointer<GoogleHoursPanelState> self(this);
    const GoogleHoursField* known = hoursFieldOf(field);
    // Checked again here, because a confirmed choice arrives later than _choose() and the data may
    // have been replaced in between.
    if (!known || !_data)
        co_return;
    const QByteArray key = field.toUtf8();
    const Json& entry = member(member(*_data, "fields"), key.constData());
    if (!entry.is_object())
        co_return;
    // The hash goes back exactly as it was loaded. Everything needed from entry is copied now,
    // since entry refers into _data, which _call() overwrites.
    const Json body{{"field", key.toStdString()},
                    {"choice", choice.toStdString()},
                    {"google_hash", member(entry, "google_hash")}};
    const QString part = say(known->part);
    const QString done =
        choice == u"google"
            ? googleHoursWordWith(wording(),
                                  QStringLiteral("Google’s {part} kept. Brenvik won’t change them."), part)
            : googleHoursWordWith(wording(), QStringLiteral("Google now shows your Brenvik {part}."), part);
    auto call = _call("POST", QStringLiteral("resolve"), body);
    const std::optional<Json> answer = co_await call;
    if (!self)
        co_return;
    _announce(answer, done);
}

void GoogleHoursPanelState::_announce(const std::optional<Json>& answer, const std::optional<QString>& done) {
    if (!answer)
        return;
    const QString told = platform::stringOf(member(*answer, "status"));
    QString message;
    // The caller's own success text is used only when the answer reports "up_to_date". A choice
    // answered with "retry" gets the text for a busy Google instead, so success is not announced
    // too early.
    if (done && told == u"up_to_date")
        message = *done;
    else if (told == u"up_to_date")
        message = say("Google hours updated.");
    else if (told == u"conflict")
        message = say("Google shows different hours. Choose below.");
    else
        message = googleHoursStatusText(wording(), told);
    // Without an item to show it on, the message is dropped; the panel's own texts still reflect
    // the new status.
    if (_context)
        harlune::ui::showSnack(_context.data(), message);
}

void GoogleHoursPanelState::reconnect() {
    // The callback runs first and the signal follows whether or not one is set, so an owner can
    // use either.
    if (onReconnect)
        onReconnect();
    emit reconnectRequested();
}

void GoogleHoursPanelState::changeHours() {
    // Works like reconnect(): the optional callback comes before the signal, and an owner
    // listening to both is told twice.
    if (onChangeHours)
        onChangeHours();
    emit changeHoursRequested();
}

} // namespace brenvik

#include "moc_google_hours_panel.cpp"
