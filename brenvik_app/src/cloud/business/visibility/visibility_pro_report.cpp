/*
 * Turns one search's JSON record into the ready-made maps and lists that the view draws, so the
 * view gets finished text and flags instead of raw fields. A new record or a new wording leads to
 * sections(), which calls one builder per part of the report; the result is kept in _view and
 * changed() is emitted. The builders share no state and read only the record and wording handed to
 * them. They expect null, missing or wrongly typed fields and answer with empty text, an empty
 * list or a section whose "shown" is false. The choice of a place and the cancelling go out
 * through callbacks, and links open only after offeredLink() accepts them.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_report.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_log.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_words.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>

namespace brenvik {

namespace {

namespace pro_fields = platform::fields;
namespace pro_words = visibility_pro_words;

// The key finds the assistant's entry under the record's result.ai and also identifies the block
// for the view; the name is shown as it is in every wording.
struct ProAssistant {
    const char* key;
    const char* name;
};

// Always shown in this order, whatever order the cloud sent them in.
constexpr ProAssistant kProAssistants[] = {
    {"gemini", "Gemini"}, {"openai", "ChatGPT (OpenAI)"}, {"perplexity", "Perplexity"}};

// Limits how many cited links are looked at, not how many are offered: with five cited and the
// second refused, two are offered and the fourth does not move up.
constexpr int kProCitedLinks = 3;
// Stands in for a ranking row's total when that is null, so position 3 without a total is worded
// with x = 3 and y = 20.
constexpr int kProDefaultTotal = 20;

QString proWord(const QString& wording, const char* name) {
    return pro_words::word(wording, QLatin1String(name));
}

bool proIsText(const Json& value) {
    return value.is_string();
}

// Text where the record has one, a value's text form where it has another kind, empty for none.
QString proShown(const Json& value) {
    // Null must give empty text here, since a dump of it would show the word "null". Objects and
    // arrays come out as their JSON text, so an unexpected shape is still visible rather than
    // lost.
    if (value.is_null() || value.is_object() || value.is_array())
        return value.is_null() ? QString() : QString::fromStdString(value.dump());
    return pro_fields::textForm(value);
}

// Lets callers loop without checking the type first: anything but an array counts as empty. The
// empty array is static because a reference to it is returned and has to outlive the call.
const Json& proList(const Json& object, const char* key) {
    static const Json none = Json::array();
    const Json& value = pro_fields::member(object, key);
    return value.is_array() ? value : none;
}

// The separator with a space on both sides, used between rating and reviews, between name and
// address, and before the words added to an assistant's line.
QString proSpaced(const QString& wording) {
    return u' ' + listSeparator(wording) + u' ';
}

// "★" is the view's icon; this is the text after it: the rating with one decimal, and the reviews when
// a count is given.
QString proRatingText(const QString& wording, double rating, const Json& count) {
    // A rating of 4 reads "4.0". The digits are converted once, on the finished text, so that
    // rating and count change together; only the "faDigits" wording does this here.
    QString text = QString::number(rating, 'f', 1);
    if (!count.is_null())
        text += proSpaced(wording) + proShown(count) + u' ' + proWord(wording, "reviews");
    return wording == u"faDigits" ? persianDigits(text) : text;
}

// One row per place the owner can choose from. A null name becomes the general word for a
// restaurant, and a rating that is not a number leaves the rating text empty even when there is a
// review count.
QVariantList proCandidates(const Json& record, const QString& wording) {
    QVariantList rows;
    for (const Json& candidate : proList(pro_fields::member(record, "places"), "candidates")) {
        const Json& name = pro_fields::member(candidate, "name");
        const Json& rating = pro_fields::member(candidate, "rating");
        rows << QVariantMap{
            {QStringLiteral("placeId"), proShown(pro_fields::member(candidate, "place_id"))},
            {QStringLiteral("name"), name.is_null() ? proWord(wording, "restaurant") : proShown(name)},
            {QStringLiteral("address"), proShown(pro_fields::member(candidate, "address"))},
            {QStringLiteral("rating"),
             rating.is_number()
                 ? proRatingText(wording, rating.get<double>(), pro_fields::member(candidate, "review_count"))
                 : QString()}};
    }
    return rows;
}

// Without a summary object the map holds only "shown", so the other keys may be read only after
// checking it. The listing, maps and assistants sections keep the same rule.
QVariantMap proSummary(const Json& record) {
    const Json& summary = pro_fields::member(record, "summary");
    if (!summary.is_object())
        return {{QStringLiteral("shown"), false}};
    const Json& headline = pro_fields::member(summary, "headline");
    QStringList lines;
    for (const Json& line : proList(summary, "lines")) {
        // The headline has its own place, so lines equal to it are dropped: headline "A" with
        // lines "A", "B" leaves just "B".
        if (!headline.is_null() && line == headline)
            continue;
        lines << proShown(line);
    }
    // The refund message does not count towards "card": a summary with nothing but a refund has
    // "shown" true and "card" false.
    const Json& refund = pro_fields::member(summary, "refund_message");
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("refund"), proIsText(refund) ? proShown(refund) : QString()},
            {QStringLiteral("card"), !headline.is_null() || !lines.isEmpty()},
            {QStringLiteral("headline"), proIsText(headline) ? proShown(headline) : QString()},
            {QStringLiteral("lines"), lines}};
}

// Describes the place the search was made for. Name and address are joined only when they are
// text, so a missing one leaves no stray separator.
QVariantMap proListing(const Json& record, const QString& wording) {
    const Json& listing = pro_fields::member(pro_fields::member(record, "places"), "restaurant");
    if (!listing.is_object())
        return {{QStringLiteral("shown"), false}};
    QStringList parts;
    for (const char* key : {"name", "address"}) {
        if (proIsText(pro_fields::member(listing, key)))
            parts << proShown(pro_fields::member(listing, key));
    }
    const Json& rating = pro_fields::member(listing, "rating");
    const Json& count = pro_fields::member(listing, "review_count");
    QStringList hours;
    for (const Json& day : proList(pro_fields::member(listing, "opening_hours"), "weekday_descriptions"))
        hours << localDigits(wording, proShown(day));
    const Json& website = pro_fields::member(listing, "website");
    // A null review count is passed on as 0, so a rated listing reads as having 0 reviews; the
    // candidates' rows leave the reviews out in that case. The website goes through offeredLink()
    // and is empty when it may not be offered.
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("line"), parts.join(proSpaced(wording))},
            {QStringLiteral("rating"), rating.is_number() ? proRatingText(wording, rating.get<double>(),
                                                                          count.is_null() ? Json(0) : count)
                                                          : QString()},
            {QStringLiteral("website"),
             proIsText(website) ? VisibilityProReport::offeredLink(website) : QString()},
            {QStringLiteral("hours"), hours}};
}

// A complete ranking is shown even with no rows, while one with another status needs at least one
// row. Rows that arrived before a "not_completed" ending are therefore still shown, with
// "unfinished" set.
QVariantMap proMaps(const Json& record, const QString& wording) {
    const Json& outcome = pro_fields::member(pro_fields::member(record, "result"), "ranking");
    const Json& rows = proList(pro_fields::member(record, "places"), "ranking");
    const Json& status = pro_fields::member(outcome, "status");
    if (!outcome.is_object() || (status != Json("complete") && rows.empty()))
        return {{QStringLiteral("shown"), false}};
    QVariantList shownRows;
    for (const Json& row : rows) {
        const Json& position = pro_fields::member(row, "position");
        const Json& total = pro_fields::member(row, "total");
        // A null position means the place was not found among the results looked at, so the row
        // gets words instead of a number.
        const QString where = position.is_null()
                                  ? proWord(wording, "notInTop")
                                  : pro_words::message(wording, QStringLiteral("proReportOf"),
                                                       {{QStringLiteral("x"), proShown(position)},
                                                        {QStringLiteral("y"),
                                                         total.is_null() ? QString::number(kProDefaultTotal)
                                                                         : proShown(total)}});
        shownRows << QVariantMap{{QStringLiteral("query"), proShown(pro_fields::member(row, "query"))},
                                 {QStringLiteral("position"), where}};
    }
    const Json& label = pro_fields::member(outcome, "label");
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("unfinished"), status == Json("not_completed")},
            {QStringLiteral("rows"), shownRows},
            {QStringLiteral("note"), proIsText(label) ? proShown(label) : proWord(wording, "mapsNote")}};
}

QVariantMap proAnswer(const Json& answer, const QString& wording) {
    // Only a JSON true counts as a mention; null, 1 or the text "true" do not. proAssistantBlock()
    // counts with the same test, so the number in its title agrees with these rows.
    const bool mentioned = pro_fields::member(answer, "mentioned") == Json(true);
    QStringList competitors;
    for (const Json& competitor : proList(answer, "competitors"))
        competitors << proShown(competitor);
    QVariantList links;
    const Json& cited = proList(answer, "cited_links");
    // Only the first three count, also when one of them is not a link to offer.
    for (int index = 0; index < kProCitedLinks && index < int(cited.size()); ++index) {
        const QString link = VisibilityProReport::offeredLink(cited[std::size_t(index)]);
        if (!link.isEmpty())
            links << QVariantMap{{QStringLiteral("label"), QUrl(link).host()}, {QStringLiteral("url"), link}};
    }
    const QString joiner = persianWording(wording) ? QStringLiteral("، ") : QStringLiteral(", ");
    return {{QStringLiteral("question"), proShown(pro_fields::member(answer, "question"))},
            {QStringLiteral("mentioned"), mentioned},
            {QStringLiteral("mention"),
             mentioned ? pro_words::message(
                             wording, QStringLiteral("mentionedNumber"),
                             {{QStringLiteral("x"), proShown(pro_fields::member(answer, "position"))}})
                       : proWord(wording, "notMentioned")},
            {QStringLiteral("competitors"),
             competitors.isEmpty() ? QString()
                                   : pro_words::message(wording, QStringLiteral("alsoRecommended"),
                                                        {{QStringLiteral("x"), competitors.join(joiner)}})},
            {QStringLiteral("links"), links}};
}

// Returns one of two shapes, told apart by "fold": false comes with "line" and "lineRed", true
// with "title" and "answers". The view has to read "fold" before the rest.
QVariantMap proAssistantBlock(const ProAssistant& assistant, const Json& entry, const QString& wording) {
    const QString name = QString::fromLatin1(assistant.name);
    const Json& answers = proList(entry, "answers");
    const Json& status = pro_fields::member(entry, "status");
    const bool unfinished = status == Json("not_completed");
    QVariantMap block{{QStringLiteral("key"), QString::fromLatin1(assistant.key)},
                      {QStringLiteral("name"), name}};
    // Only an entry that is not complete and has no answers becomes a single line. A complete one
    // without answers still folds, with a total of 0.
    if (status != Json("complete") && answers.empty()) {
        const Json& reason = pro_fields::member(entry, "reason");
        QString line = name + QStringLiteral(": ") +
                       (reason.is_null() ? proWord(wording, "notAvailableYet") : proShown(reason));
        // A "not_completed" entry gets its reason alone, marked red; any other status also gets
        // the words saying that the assistant was not part of the search.
        if (!unfinished)
            line += proSpaced(wording) + proWord(wording, "notPart");
        block.insert({{QStringLiteral("fold"), false},
                      {QStringLiteral("line"), line},
                      {QStringLiteral("lineRed"), unfinished}});
        return block;
    }
    int mentioned = 0;
    QVariantList rows;
    for (const Json& answer : answers) {
        mentioned += pro_fields::member(answer, "mentioned") == Json(true) ? 1 : 0;
        rows << proAnswer(answer, wording);
    }
    // Three answers with one mention give n = 1 and total = 3. When the status is "not_completed",
    // the same numbers go into the wording for an unfinished run.
    const QVariantMap values{{QStringLiteral("x"), name},
                             {QStringLiteral("n"), mentioned},
                             {QStringLiteral("total"), int(answers.size())}};
    block.insert({{QStringLiteral("fold"), true},
                  {QStringLiteral("title"),
                   pro_words::message(wording,
                                      unfinished ? QStringLiteral("couldntFinishMentionsTotal")
                                                 : QStringLiteral("mentionsTotalAnswers"),
                                      values)},
                  {QStringLiteral("answers"), rows}});
    return block;
}

QVariantMap proAssistants(const Json& record, const QString& wording) {
    const Json& ai = pro_fields::member(pro_fields::member(record, "result"), "ai");
    if (!ai.is_object() || ai.empty())
        return {{QStringLiteral("shown"), false}};
    QVariantList blocks;
    // Walking the fixed table rather than the record keeps the order steady. An entry under a key
    // outside the table gets no block, though its label can still become the note below.
    for (const ProAssistant& assistant : kProAssistants) {
        const Json& entry = pro_fields::member(ai, assistant.key);
        if (entry.is_object())
            blocks << proAssistantBlock(assistant, entry, wording);
    }
    QString note = proWord(wording, "aiNote");
    for (const auto& [key, entry] : ai.items()) {
        // The first entry with a text label supplies the note for the whole section. This test
        // also makes the const lookup by key below valid, as that needs the key to be present.
        if (entry.is_object() && proIsText(pro_fields::member(entry, "label"))) {
            note = proShown(entry["label"]);
            break;
        }
    }
    return {
        {QStringLiteral("shown"), true}, {QStringLiteral("blocks"), blocks}, {QStringLiteral("note"), note}};
}

// Numbers follow the order in the record and start at 1. Only the number is put into the wording's
// digits; the title stays as the cloud wrote it.
QVariantList proSteps(const Json& record, const QString& wording) {
    QVariantList steps;
    int number = 0;
    for (const Json& step : proList(pro_fields::member(record, "summary"), "next_steps")) {
        ++number;
        steps << QVariantMap{{QStringLiteral("title"), localDigits(wording, QString::number(number)) +
                                                           QStringLiteral(". ") +
                                                           proShown(pro_fields::member(step, "title"))},
                             {QStringLiteral("detail"), proShown(pro_fields::member(step, "detail"))}};
    }
    return steps;
}

} // namespace

// Builds the view at once, so a report that has no record yet already has every top-level key for
// the bindings to read.
VisibilityProReport::VisibilityProReport(QObject* parent)
    : QObject(parent) {
    _view = sections(_record, _wording);
}

QVariantMap VisibilityProReport::search() const {
    return platform::toVariant(_record).toMap();
}

void VisibilityProReport::setSearch(const QVariantMap& search) {
    setRecord(platform::fromVariant(search));
}

// Anything but an object is stored as an empty object, so the builders can count on one. An equal
// record returns early: a poll that brings nothing new neither rebuilds the view nor emits a
// signal.
void VisibilityProReport::setRecord(const Json& record) {
    const Json given = record.is_object() ? record : Json::object();
    if (given == _record)
        return;
    _record = given;
    // The view has to be rebuilt before changed() is emitted, since handlers read it during the
    // signal and would otherwise get the previous record's sections.
    _view = sections(_record, _wording);
    emit changed();
}

void VisibilityProReport::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The view holds finished wording, not keys, so a change of language needs a full rebuild from
    // the stored record.
    _view = sections(_record, _wording);
    emit changed();
}

QVariantMap VisibilityProReport::words() const {
    return pro_words::words(_wording);
}

// Every top-level key is present whatever the record holds. "progress" and "selecting" both test
// the state and are never true together; for any state other than "lookup", "running" and "select"
// both are false. The candidates are filled in regardless of the state, so it is "selecting" that
// tells whether a choice is due.
QVariantMap VisibilityProReport::sections(const Json& record, const QString& wording) {
    const Json& inputs = pro_fields::member(record, "inputs");
    const Json& name = pro_fields::member(inputs, "name");
    const Json& state = pro_fields::member(record, "state");
    const Json& checkedAt = pro_fields::member(record, "checked_at");
    return {{QStringLiteral("heading"), name.is_null() ? proWord(wording, "yourRestaurant") : proShown(name)},
            {QStringLiteral("checkTime"),
             proIsText(checkedAt) ? pro_words::proCheckTimeText(wording, proShown(checkedAt)) : QString()},
            {QStringLiteral("progress"), state == Json("lookup") || state == Json("running")},
            {QStringLiteral("selecting"), state == Json("select")},
            {QStringLiteral("candidates"), proCandidates(record, wording)},
            {QStringLiteral("summary"), proSummary(record)},
            {QStringLiteral("listing"), proListing(record, wording)},
            {QStringLiteral("maps"), proMaps(record, wording)},
            {QStringLiteral("assistants"), proAssistants(record, wording)},
            {QStringLiteral("expired"), pro_fields::member(record, "places_expired") == Json(true)},
            {QStringLiteral("steps"), proSteps(record, wording)}};
}

// Returns the encoded link, or empty text when it may not be offered; callers use the empty result
// as the refusal. Spaces around the link are trimmed, but strict parsing refuses one inside it.
// The host is required because relative paths and mail links have none, and because the host
// serves as a cited link's label.
QString VisibilityProReport::offeredLink(const Json& link) {
    if (!link.is_string())
        return {};
    const QUrl parsed(QString::fromStdString(link.get<std::string>()).trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return {};
    const QString scheme = parsed.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return {};
    return parsed.toString(QUrl::FullyEncoded);
}

// The report sends no request itself; its owner sets the callback, and without one the call does
// nothing. cancel() works the same way.
void VisibilityProReport::select(const QString& placeId) {
    if (onSelect)
        onSelect(placeId);
}

void VisibilityProReport::cancel() {
    if (onCancel)
        onCancel();
}

void VisibilityProReport::openLink(const QString& link) {
    // The text comes from the caller and not from the record, so it passes the same check again
    // before anything opens. A refused link is dropped silently.
    const QString offered = offeredLink(Json(link.toStdString()));
    if (offered.isEmpty())
        return;
    // An opener that was set replaces the external one completely, and its exceptions are not
    // caught here.
    if (_opener) {
        _opener(QUrl(offered));
        return;
    }
    // A UserError ends here with a log note that leaves out the link, so the view sees no failure.
    // Other exception types pass through to the caller.
    try {
        openExternalLink(offered);
    } catch (const platform::UserError&) {
        noteProRefusal("a report link was not opened");
    }
}

} // namespace brenvik

#include "moc_visibility_pro_report.cpp"
