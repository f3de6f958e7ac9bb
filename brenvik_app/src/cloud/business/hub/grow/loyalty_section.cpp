/*
 * Loads the places' loyalty programmes, turns them into display rows, and checks and sends what
 * the edit dialog gives back. Amounts travel as whole pence between the service's JSON and
 * LoyaltyProgramme, and as typed pounds only in LoyaltyDialogFields. A load runs through fetch,
 * whose returned Keep fills the section's members; rebuild then derives the rows from them. An
 * edit goes from dialogStart to save, which validates first, then sends the programme and hands
 * the task to saveThenReload.
 */
#include "brenvik_app/src/cloud/business/hub/grow/loyalty_section.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/grow/campaign_draft.h"
#include "brenvik_app/src/cloud/business/hub/grow/rewards_words.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QHash>
#include <QQuickItem>

#include <algorithm>

namespace brenvik {

namespace {

QString programmeText(const Json& json, const char* key) {
    return platform::fields::textForm(platform::fields::member(json, key));
}

// Only a real JSON number counts: the text "90" gives `missing`, just as null does, while 7.9 is
// cut to 7.
qint64 programmeNumber(const Json& json, const char* key, qint64 missing) {
    const Json& value = platform::fields::member(json, key);
    return value.is_number() ? platform::fields::truncatedInteger(value) : missing;
}

// An empty optional is out of range too, so text that did not parse and a number outside the
// limits end in the same message.
bool within(const std::optional<qint64>& value, qint64 least, qint64 most) {
    return value && *value >= least && *value <= most;
}

} // namespace

LoyaltyProgramme LoyaltyProgramme::fromJson(const Json& json) {
    LoyaltyProgramme programme;
    if (!json.is_object())
        return programme;
    programme.placeId = programmeText(json, "place_id");
    programme.text = programmeText(json, "text");
    programme.terms = programmeText(json, "terms");
    programme.everyOrders = programmeNumber(json, "every_orders", 0);
    programme.rewardPence = programmeNumber(json, "reward_pence", 0);
    programme.leastOrderPence = programmeNumber(json, "min_order_pence", 0);
    programme.expiryDays = programmeNumber(json, "reward_expiry_days", 90);
    // Compared with JSON false instead of read as a bool, so null or a text leaves the programme
    // on and cannot throw.
    programme.active = platform::fields::member(json, "active") != Json(false);
    return programme;
}

// For 5 orders, a £3.00 voucher, no least order and 90 days this gives every_orders 5,
// reward_pence 300, min_order_pence 0, reward_expiry_days 90. The place and the summary text are
// left out.
Json LoyaltyProgramme::toJson() const {
    Json body = Json::object();
    body["every_orders"] = everyOrders;
    body["reward_pence"] = rewardPence;
    body["min_order_pence"] = leastOrderPence;
    body["reward_expiry_days"] = expiryDays;
    body["active"] = active;
    if (!terms.isEmpty())
        body["terms"] = terms.toStdString();
    return body;
}

QCoro::Task<std::vector<LoyaltyProgramme>> fetchLoyalty(ControlApi& api, QString tenant) {
    auto asking = api.send("GET", growthPath(tenant) + QStringLiteral("/loyalty"));
    const Json answer = co_await std::move(asking);
    std::vector<LoyaltyProgramme> programmes;
    const Json& listed = platform::fields::member(answer, "programmes");
    if (!listed.is_array())
        co_return programmes;
    // Each element yields one entry, even one that is no object: fromJson turns that into an empty
    // programme with an empty place.
    for (const Json& element : listed)
        programmes.push_back(LoyaltyProgramme::fromJson(element));
    co_return programmes;
}

QCoro::Task<LoyaltyProgramme> saveLoyaltyProgramme(ControlApi& api, QString tenant, QString placeId,
                                                   LoyaltyProgramme programme) {
    RequestOptions options;
    options.body = programme.toJson();
    auto asking =
        api.send("PUT", growthPath(tenant) + QStringLiteral("/loyalty/") + pathSegment(placeId), options);
    const Json answer = co_await std::move(asking);
    // The result is read from the answer, not copied from `programme`, so it carries the service's
    // own summary text and values.
    co_return LoyaltyProgramme::fromJson(platform::fields::member(answer, "programme"));
}

LoyaltyDialogFields loyaltyDialogStart(const LoyaltyProgramme* current) {
    if (!current)
        return LoyaltyDialogFields{QStringLiteral("5"), QStringLiteral("3.00"), QString(),
                                   QStringLiteral("90"), true};
    // The inverse of readLoyaltyDialog: 300 pence becomes "3.00", and a least order of 0 becomes
    // an empty field, which is read back as 0. Saving an untouched dialog therefore keeps these
    // values.
    return LoyaltyDialogFields{
        QString::number(current->everyOrders), rewards_words::poundsField(current->rewardPence),
        current->leastOrderPence != 0 ? rewards_words::poundsField(current->leastOrderPence) : QString(),
        QString::number(current->expiryDays), current->active};
}

std::variant<LoyaltyProgramme, QString> readLoyaltyDialog(const QString& placeId,
                                                          const LoyaltyDialogFields& fields,
                                                          const LoyaltyProgramme* current) {
    // The four fields are parsed before any is judged, but the checks below run in dialog order,
    // so with several mistakes only the first is reported.
    const std::optional<qint64> every = BusinessNumberInput::parseInt(fields.every.trimmed());
    const std::optional<qint64> reward = parsePounds(fields.reward);
    const QString leastText = fields.least.trimmed();
    // Empty means 0, that any order counts; an empty optional is left only for text that is no
    // amount. That difference is what the `!least` check relies on.
    const std::optional<qint64> least = leastText.isEmpty() ? 0 : parsePounds(leastText);
    const std::optional<qint64> days = BusinessNumberInput::parseInt(fields.days.trimmed());
    if (!within(every, 2, 50))
        return QStringLiteral("everyRange");
    // The limits are in pence, 0.01 to 100.00 pounds: "100.00" gives 10000 and passes, "100.01"
    // gives 10001 and is refused. The text under "rewardRange" states the same limit, so the two
    // must change together.
    if (!within(reward, 1, 10000))
        return QStringLiteral("rewardRange");
    if (!least)
        return QStringLiteral("leastAmount");
    if (!within(days, 7, 730))
        return QStringLiteral("daysRange");
    LoyaltyProgramme made;
    made.placeId = placeId;
    made.everyOrders = *every;
    made.rewardPence = *reward;
    made.leastOrderPence = *least;
    made.expiryDays = *days;
    made.active = fields.active;
    // The dialog has no field for the terms, so they are carried over here; otherwise toJson would
    // leave them out of the saved body.
    made.terms = current ? current->terms : QString();
    return made;
}

QVariantList loyaltyRows(const QString& wording, const std::vector<KitPlace>& places,
                         const std::vector<LoyaltyProgramme>& programmes, bool canChange) {
    // `ids` fixes the order and holds each place once, `names` only looks up titles. A kit place
    // listed twice keeps its first position but takes the later name.
    QHash<QString, QString> names;
    QStringList ids;
    for (const KitPlace& place : places) {
        names.insert(place.placeId, place.name);
        if (!ids.contains(place.placeId))
            ids << place.placeId;
    }
    // With kit places A and B and programmes for C and A, the rows come out as A, B, C.
    for (const LoyaltyProgramme& programme : programmes) {
        if (!ids.contains(programme.placeId))
            ids << programme.placeId;
    }
    const auto say = [&wording](const char* name) {
        return rewards_words::word(wording, QString::fromLatin1(name));
    };
    QVariantList rows;
    for (const QString& id : ids) {
        // When several programmes name the same place, the first one supplies the row, the same
        // choice programmeOf makes for the dialog.
        const auto found =
            std::find_if(programmes.begin(), programmes.end(),
                         [&id](const LoyaltyProgramme& programme) { return programme.placeId == id; });
        // `found` may be the end iterator, so it is dereferenced below only where `has` is true.
        const bool has = found != programmes.end();
        rows << QVariantMap{
            {QStringLiteral("placeId"), id},
            {QStringLiteral("title"), names.contains(id) ? names.value(id) : say("yourPlace")},
            {QStringLiteral("line"),
             has ? rewards_words::programmeLine(wording, found->text, found->active) : say("notSetUp")},
            {QStringLiteral("hasProgramme"), has},
            {QStringLiteral("button"), !canChange ? QString()
                                       : has      ? say("change")
                                                  : say("setUp")},
        };
    }
    return rows;
}

LoyaltySectionState::LoyaltySectionState(QObject* parent)
    : GrowLoadingSection(parent) {}

QVariantMap LoyaltySectionState::words() const {
    return rewards_words::words(wording());
}

QCoro::Task<GrowLoadingSection::Keep> LoyaltySectionState::fetch(CloudSession* session, QString tenant) {
    // The page and the session can be destroyed while the first request is awaited; the guarded
    // pointers become null then, and the kit request is skipped.
    const QPointer<GrowScreenState> page = screen();
    const QPointer<CloudSession> alive(session);
    auto asking = fetchLoyalty(session->api(), tenant);
    std::vector<LoyaltyProgramme> programmes = co_await std::move(asking);
    std::vector<KitPlace> places;
    if (alive && page && page->kitAllowed()) {
        try {
            auto listing = fetchKitPlaces(session->api(), tenant);
            places = co_await std::move(listing);
        } catch (...) {
            // Without the kit the programmes are still shown, under "Your place".
            places.clear();
        }
    }
    // Members are written only when the Keep is called, so until then the section goes on showing
    // its former data. The lambda is mutable because it moves the lists out of its captures, which
    // makes it good for a single call.
    Keep keep = [this, programmes = std::move(programmes), places = std::move(places)]() mutable {
        _programmes = std::move(programmes);
        _places = std::move(places);
    };
    co_return keep;
}

// Null both before the first load and for a place without a programme. The pointer goes into
// `_programmes`, so it must not be held past the next Keep, which replaces that list.
const LoyaltyProgramme* LoyaltySectionState::programmeOf(const QString& placeId) const {
    if (!_programmes)
        return nullptr;
    for (const LoyaltyProgramme& programme : *_programmes) {
        if (programme.placeId == placeId)
            return &programme;
    }
    return nullptr;
}

QVariantMap LoyaltySectionState::dialogStart(const QString& placeId, const QString& name) const {
    const LoyaltyDialogFields fields = loyaltyDialogStart(programmeOf(placeId));
    return QVariantMap{
        {QStringLiteral("title"), rewards_words::loyaltyDialogTitle(wording(), name)},
        {QStringLiteral("every"), fields.every},
        {QStringLiteral("reward"), fields.reward},
        {QStringLiteral("least"), fields.least},
        {QStringLiteral("days"), fields.days},
        {QStringLiteral("active"), fields.active},
    };
}

QString LoyaltySectionState::save(const QString& placeId, const QVariantMap& fields, QQuickItem* context) {
    const LoyaltyDialogFields typed{
        fields.value(QStringLiteral("every")).toString(), fields.value(QStringLiteral("reward")).toString(),
        fields.value(QStringLiteral("least")).toString(), fields.value(QStringLiteral("days")).toString(),
        fields.value(QStringLiteral("active"), true).toBool()};
    // The current programme is needed only during this call: its terms are copied into the result,
    // so no pointer into the list outlives it.
    std::variant<LoyaltyProgramme, QString> read = readLoyaltyDialog(placeId, typed, programmeOf(placeId));
    // The problem is a word name such as "daysRange", turned here into text in the current
    // wording; nothing has been sent yet.
    if (const QString* problem = std::get_if<QString>(&read))
        return rewards_words::word(wording(), *problem);
    GrowScreenState* page = screen();
    if (!page || !page->session())
        return rewards_words::word(wording(), QStringLiteral("signedOut"));
    // The lambda captures nothing and takes everything as parameters on purpose. A coroutine's
    // parameters are kept in its frame, while captures live in the closure object, which is gone
    // at the end of this statement, before the awaited request is done.
    QCoro::Task<void> saving = [](QPointer<CloudSession> session, QString tenant, QString place,
                                  LoyaltyProgramme programme) -> QCoro::Task<void> {
        if (!session)
            co_return;
        auto asking =
            saveLoyaltyProgramme(session->api(), std::move(tenant), std::move(place), std::move(programme));
        co_await std::move(asking);
    }(page->session(), page->tenant(), placeId, std::get<LoyaltyProgramme>(std::move(read)));
    platform::startGuarded(this, saveThenReload(std::move(saving), context));
    return {};
}

void LoyaltySectionState::rebuild() {
    const GrowScreenState* page = screen();
    // Before the first load there are no rows, which differs from a loaded empty list, where kit
    // places still get "not set up" rows. Without a page the rows carry no button text.
    _rows = _programmes ? loyaltyRows(wording(), _places, *_programmes, page && page->changeAllowed())
                        : QVariantList();
    emit changed();
}

} // namespace brenvik

#include "moc_loyalty_section.cpp"
