/*
 * Derives the phone assistant's skills from an app's layout, keeps them as rows of the skills
 * table and lists the row ids in the agents' access. skillsFor only builds the texts; syncSkills
 * matches them to the stored rows by kind; grantSkills syncs first and then hands out the skill
 * for everything; migrateSkills works across the apps, steered by a setting. Agents refer to a
 * skill by its row id, so a row has to keep its id for as long as its kind exists.
 */
#include "harlune_apps/manager/app_skills.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <utility>

namespace harlune {

namespace {

Q_LOGGING_CATEGORY(lcAppSkills, "harlune.apps.manager")

// Helpers kept apart by name: the manager's sources may share one unity batch.
namespace skillparts {

const QString kSkills = QStringLiteral("skills");
const QString kAgents = QStringLiteral("agents");
// The SQL in migrateSkills spells out 'all' and 'reception' by hand, so a change to either value
// here has to be made there too.
const QString kAll = QStringLiteral("all");
const QString kReception = QStringLiteral("reception");
// migrateSkills tells three states apart: no value leads to the full pass, "1" to the shorter one,
// and both end by storing "2"; with any other value nothing runs.
const QString kLayoutKey = QStringLiteral("skills.websites");

// Only what callers may take through the bookings or orders skill, said when there is such a skill.
const QString kReceptionAlone = QStringLiteral(
    " Reception alone lets you answer questions. If the call flow also gives you a booking or "
    "ordering skill for this website, use it to take bookings or orders; otherwise say plainly "
    "that bookings or orders can't be taken on this call.");

struct Words {
    QString name;
    // Empty, or a bracketed phrase with its own leading space, so it can follow the name directly.
    QString about;
};

// A name of Rosa and a summary of Small bakery give the about text " (Rosa: Small bakery)". A
// blank name falls back to a general phrase before the about text is built, so neither is left
// with a gap.
Words wordsOf(const AppSpec& spec) {
    Words words;
    words.name = platform::fields::trimmed(platform::toQString(spec.name));
    if (words.name.isEmpty())
        words.name = QStringLiteral("the business");
    const QString summary = platform::fields::trimmed(platform::toQString(spec.summary));
    if (!summary.isEmpty())
        words.about = QStringLiteral(" (") + words.name + QStringLiteral(": ") + summary + QLatin1Char(')');
    return words;
}

// Lower case because the title lands inside sentences: "Table bookings" becomes "Take table
// bookings".
QString titleOf(const TableSpec& table) {
    return platform::toQString(table.title).toLower();
}

QString idOf(const TableSpec& table) {
    return platform::toQString(table.id);
}

bool hasType(const TableSpec& table, const char* type) {
    return std::any_of(table.fields.begin(), table.fields.end(),
                       [type](const FieldSpec& field) { return field.type == type; });
}

// A substring test that ignores case, so "Reservations" and "table_bookings" both match. The
// expression is static, so it is not built again for each table.
bool idSaysBooking(const TableSpec& table) {
    static const QRegularExpression words(QStringLiteral("reserv|booking|appoint"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words.match(idOf(table)).hasMatch();
}

bool idSaysOrder(const TableSpec& table) {
    return idOf(table).contains(QStringLiteral("order"), Qt::CaseInsensitive);
}

// The access column as an object; none when the text is not one. Empty text is the empty object.
std::optional<Json> accessOf(const DbRow& agent) {
    // migrateSkills treats the two outcomes differently: an empty object simply gains the app
    // skills, while none makes it write a closed set of access.
    const QString text = agent.text(QStringLiteral("access"));
    if (text.isEmpty())
        return Json::object();
    std::optional<Json> access = platform::parseJson(text);
    if (!access || !access->is_object())
        return std::nullopt;
    return access;
}

// Replaces the whole column, so the object passed in must still hold the agent's other keys, not
// just the app skills.
void writeAccess(Db& db, qint64 agentId, const Json& access) {
    db.update(kAgents, agentId, DbRow{{QStringLiteral("access"), platform::dumpJsonQ(access)}});
}

// Starting from an array keeps an empty result as [] rather than null; grantSkills passes over
// agents whose list is not an array.
Json idList(const std::vector<qint64>& ids) {
    Json list = Json::array();
    for (const qint64 id : ids)
        list.push_back(id);
    return list;
}

} // namespace skillparts
} // namespace

AppSkills::AppSkills(Db& db, AppSkillsApps apps)
    : _db(db)
    , _apps(std::move(apps)) {}

std::vector<TableSpec> AppSkills::bookingTables(const AppSpec& spec) const {
    using namespace skillparts;
    // The data layer's own reading of stays; it looks only at the layout.
    AppData data(SqliteRowStore::of(_db), _db, 0, spec, platform::systemClock());
    // Built on data, which is therefore declared first and destroyed last.
    const StayChecks stays(data);
    std::vector<TableSpec> tables;
    for (const TableSpec& table : spec.tables) {
        if (table.single || !table.access.add)
            continue;
        // One sign is enough. A table "visits" with a date and a time field counts through the
        // third test whatever its id says, and one called "appointments" counts through the last
        // even with neither field.
        if (BookingShape::of(spec, table) || stays.stayOf(table) ||
            (hasType(table, "date") && hasType(table, "time")) || idSaysBooking(table))
            tables.push_back(table);
    }
    return tables;
}

std::vector<TableSpec> AppSkills::orderTables(const AppSpec& spec) const {
    using namespace skillparts;
    // Booking tables are collected first so that no table gets both kinds of skill:
    // "booking_orders" matches both name tests and stays a booking.
    QSet<QString> bookings;
    for (const TableSpec& table : bookingTables(spec))
        bookings.insert(idOf(table));
    std::vector<TableSpec> tables;
    for (const TableSpec& table : spec.tables) {
        if (table.single || !table.access.add || bookings.contains(idOf(table)))
            continue;
        // One field marked as a quantity is enough, whatever the table is called.
        const bool quantity = std::any_of(table.fields.begin(), table.fields.end(),
                                          [](const FieldSpec& field) { return field.qty; });
        if (quantity || idSaysOrder(table))
            tables.push_back(table);
    }
    return tables;
}

// Skips optional fields, those only a manager fills in, those that depend on a condition, and
// phone fields. Required fields Name, Party size and Phone, the last of type phone, give " Ask for
// name, party size."; the leading space lets callers append it straight after a sentence.
QString AppSkills::asks(const TableSpec& table) {
    QStringList labels;
    for (const FieldSpec& field : table.fields)
        if (field.required && !field.managerOnly && !field.when && field.type != "phone")
            labels.append(platform::toQString(field.label).toLower());
    if (labels.isEmpty())
        return {};
    return QStringLiteral(" Ask for ") + labels.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// Kinds are built from table ids, not titles, and syncSkills matches rows by them. Retitling a
// table therefore rewords its skill, while a new id reads as one skill gone and another added.
// Changed wording here reaches the stored rows at the next sync.
std::vector<AppSkill> AppSkills::skillsFor(const AppSpec& spec) const {
    using namespace skillparts;
    const Words words = wordsOf(spec);
    const QString& name = words.name;
    const std::vector<TableSpec> bookings = bookingTables(spec);
    const std::vector<TableSpec> orders = orderTables(spec);
    const bool takes = !bookings.empty() || !orders.empty();

    std::vector<AppSkill> skills;
    QString reception = QStringLiteral("You answer the phone for ") + name + words.about +
                        QStringLiteral(". Answer questions from ") + name +
                        QStringLiteral("’s own records (its tools: opening times, menu or services, prices, "
                                       "address): look them up, never guess.");
    // Copied before the warning is appended, because the skill for everything starts from this
    // shorter text.
    const QString questionsOnly = reception;
    if (takes)
        reception += kReceptionAlone;
    // Added whatever tables the layout has, so the result is never empty.
    skills.push_back(AppSkill{
        .kind = kReception,
        .name = QStringLiteral("Reception"),
        .description = QStringLiteral("Answers callers’ questions from ") + name +
                       QStringLiteral("’s website: opening times, menu or services, prices, where it is."),
        .instructions = reception});

    // One short sentence per table, gathered while the full skills are made and joined at the end
    // for the skill for everything.
    QStringList sentences;
    for (const TableSpec& table : bookings) {
        const QString title = titleOf(table);
        const QString id = idOf(table);
        // The tool names are put together from the table id: "tables" gives check_tables,
        // add_tables and find_my_tables. They must agree with the tools the assistant is given, or
        // the instructions would send it to ones it doesn't have.
        skills.push_back(AppSkill{
            .kind = QStringLiteral("book:") + id,
            .name = QStringLiteral("Take ") + title,
            .description = QStringLiteral("Books ") + title + QStringLiteral(" for callers on ") + name +
                           QStringLiteral("’s website, and finds, changes or cancels theirs."),
            .instructions =
                QStringLiteral("Take ") + title + QStringLiteral(" for ") + name +
                QStringLiteral(". For a new one, first check what’s free at the day and time they "
                               "want (check_") +
                id + QStringLiteral(").") + asks(table) +
                QStringLiteral(" Read it back, and save it with add_") + id +
                QStringLiteral(" once they agree: it isn’t booked until it’s saved. To change or "
                               "cancel one, find it first (find_my_") +
                id + QStringLiteral(") with the number they’re calling from and the name it’s under.")});
        sentences.append(QStringLiteral("Take ") + title +
                         QStringLiteral(": check what’s free first (check_") + id +
                         QStringLiteral("), save with add_") + id + QStringLiteral(" once they agree."));
    }
    // Order skills have no step for checking what is free and nothing on changing or cancelling;
    // they hold the assistant to the list and its prices instead.
    for (const TableSpec& table : orders) {
        const QString title = titleOf(table);
        const QString id = idOf(table);
        skills.push_back(AppSkill{
            .kind = QStringLiteral("order:") + id,
            .name = QStringLiteral("Take ") + title,
            .description = QStringLiteral("Takes ") + title + QStringLiteral(" from callers with ") + name +
                           QStringLiteral("’s menu or products and prices."),
            .instructions = QStringLiteral("Take ") + title + QStringLiteral(" for ") + name +
                            QStringLiteral(". Only offer what’s on its list, at its prices (look them up).") +
                            asks(table) +
                            QStringLiteral(" Read the order and its total back, and save it with add_") + id +
                            QStringLiteral(" once they agree: it isn’t placed until it’s saved.")});
        sentences.append(QStringLiteral("Take ") + title +
                         QStringLiteral(": only what’s on its list, save with add_") + id +
                         QStringLiteral(" once they agree."));
    }
    // With reception alone, a skill for everything would add nothing. grantSkills counts on its
    // absence: without that row it grants nothing.
    if (!takes)
        return skills;

    // The wording for both, narrowed below when one list is empty. They can't both be empty after
    // the return above.
    QString what = QStringLiteral("bookings and orders");
    if (orders.empty())
        what = QStringLiteral("bookings");
    else if (bookings.empty())
        what = QStringLiteral("orders");
    // The skill for everything takes bookings and orders itself, so it leaves out reception's warning
    // that they cannot be taken.
    skills.push_back(AppSkill{
        .kind = kAll,
        .name = QStringLiteral("Everything"),
        .description = QStringLiteral("Everything ") + name +
                       QStringLiteral("’s website lets callers do: questions, ") + what + QLatin1Char('.'),
        .instructions = questionsOnly + QLatin1Char(' ') + sentences.join(QLatin1Char(' ')) +
                        QStringLiteral(" Nothing is booked or ordered until it’s saved.")});
    return skills;
}

// Reads the table afresh, so after a sync the ids of newly inserted rows are included.
std::vector<AppSkills::SkillRow> AppSkills::skillRows(qint64 appId) {
    using namespace skillparts;
    std::vector<SkillRow> rows;
    for (const DbRow& row : _db.query(kSkills, DbQuery{.where = QStringLiteral("app_id = ?"),
                                               .args = {appId},
                                               .orderBy = QStringLiteral("id")}))
        rows.push_back(
            SkillRow{.id = row.integer(QStringLiteral("id")), .kind = row.text(QStringLiteral("app_kind"))});
    return rows;
}

// Rows are matched by kind and changed in place. Deleting and inserting them again would give them
// new ids, and the lists in the agents' access would no longer point at them.
void AppSkills::syncSkills(qint64 appId) {
    using namespace skillparts;
    const std::optional<BuiltApp> app = _apps.app(appId);
    if (!app)
        return;
    const QString appName = platform::toQString(app->name());
    // Worked out before the first write, so a layout that can't be read throws while the rows are
    // still untouched.
    const std::vector<AppSkill> wanted = skillsFor(app->spec());

    // Newest first, so the oldest row of a kind is the one left standing for it.
    std::map<QString, DbRow> present;
    for (const DbRow& row :
         _db.query(kSkills, DbQuery{.where = QStringLiteral("app_id = ?"), .args = {appId}}))
        present[row.text(QStringLiteral("app_kind"))] = row;

    QSet<QString> kinds;
    for (const AppSkill& skill : wanted) {
        kinds.insert(skill.kind);
        // The row's name starts with the app's own name, as in "Rosa: Reception", while the texts
        // use the name from the layout.
        const QString name = appName + QStringLiteral(": ") + skill.name;
        const auto found = present.find(skill.kind);
        if (found == present.end()) {
            // A new row starts switched on. The update further down leaves `enabled` out, which is
            // why an owner's choice lasts.
            _db.insert(kSkills, DbRow{{QStringLiteral("name"), name},
                                      {QStringLiteral("description"), skill.description},
                                      {QStringLiteral("instructions"), skill.instructions},
                                      {QStringLiteral("enabled"), 1},
                                      {QStringLiteral("app_id"), appId},
                                      {QStringLiteral("app_kind"), skill.kind}});
            continue;
        }
        const DbRow& row = found->second;
        // Writes only when a text differs, so syncing an unchanged app updates nothing.
        if (row.text(QStringLiteral("name")) != name ||
            row.text(QStringLiteral("description")) != skill.description ||
            row.text(QStringLiteral("instructions")) != skill.instructions)
            _db.update(kSkills, row.integer(QStringLiteral("id")),
                       DbRow{{QStringLiteral("name"), name},
                             {QStringLiteral("description"), skill.description},
                             {QStringLiteral("instructions"), skill.instructions}});
    }
    // Removes kinds the layout no longer yields, such as "book:tables" once that table is gone or
    // customers may no longer add to it.
    for (const auto& [kind, row] : present)
        if (!kinds.contains(kind))
            _db.deleteById(kSkills, row.integer(QStringLiteral("id")));
}

void AppSkills::grantSkills(qint64 appId) {
    using namespace skillparts;
    syncSkills(appId);
    const std::vector<SkillRow> rows = skillRows(appId);
    const auto all =
        std::find_if(rows.begin(), rows.end(), [](const SkillRow& row) { return row.kind == kAll; });
    // There is no such row when the layout takes neither bookings nor orders; reception alone is
    // not granted from here.
    if (all == rows.end())
        return;
    // Holding any one of the app's skills counts as granted, so an agent given just reception is
    // not widened. With rows 11 (reception), 12 (a booking skill) and 13 (everything), a list of
    // [4, 11] stays as it is and [4] becomes [4, 13].
    QSet<qint64> own;
    for (const SkillRow& row : rows)
        own.insert(row.id);

    for (const DbRow& agent : _db.query(kAgents, DbQuery{.where = QStringLiteral("handles = 'incoming'"),
                                                 .orderBy = QStringLiteral("id")})) {
        std::optional<Json> access = accessOf(agent);
        // Unreadable access stays as stored here, unlike in migrateSkills, which rewrites it.
        if (!access)
            continue;
        // Indexing a missing key adds a null to this local copy; the array test then skips the
        // agent, so nothing is written back.
        Json& list = (*access)["appSkills"];
        if (!list.is_array())
            continue;
        const bool granted = std::any_of(list.begin(), list.end(), [&own](const Json& entry) {
            return entry.is_number() && own.contains(platform::fields::truncatedInteger(entry));
        });
        if (granted)
            continue;
        list.push_back(all->id);
        writeAccess(_db, agent.integer(QStringLiteral("id")), *access);
    }
}

// The setting is stored last on either path, so an error that isn't caught leaves the old state
// and the next call starts over. Repeating is harmless: syncing matches existing rows, and agents
// already served are skipped.
void AppSkills::migrateSkills() {
    using namespace skillparts;
    const std::optional<QString> layout = _db.getSetting(kLayoutKey);
    if (layout == QStringLiteral("1")) {
        // Coming from "1", only apps linked to the assistant are synced and granted.
        for (const BuiltApp& app : _apps.apps())
            if (_apps.hasMcpServers(app.id())) {
                try {
                    grantSkills(app.id());
                } catch (const platform::RecordError& error) {
                    // One app's unreadable layout must not hold back the others.
                    qCWarning(lcAppSkills).noquote()
                        << "The skills of app" << app.id() << "were left as they were:" << error.message();
                }
            }
        _db.setSetting(kLayoutKey, QStringLiteral("2"));
        return;
    }
    if (layout)
        return;

    // Only syncs; the grants follow in one pass over the agents, once the apps' rows have their
    // ids.
    for (const BuiltApp& app : _apps.apps()) {
        try {
            syncSkills(app.id());
        } catch (const platform::RecordError& error) {
            qCWarning(lcAppSkills).noquote()
                << "The skills of app" << app.id() << "were left as they were:" << error.message();
        }
    }
    std::vector<qint64> everything;
    std::vector<qint64> receptions;
    QSet<qint64> appsWithAll;
    const QList<DbRow> rows = _db.query(
        kSkills, DbQuery{.where = QStringLiteral("app_id IS NOT NULL AND app_kind IN ('all', 'reception')"),
                         .orderBy = QStringLiteral("id")});
    for (const DbRow& row : rows)
        if (row.text(QStringLiteral("app_kind")) == kAll) {
            everything.push_back(row.integer(QStringLiteral("id")));
            appsWithAll.insert(row.integer(QStringLiteral("app_id")));
        }
    // Needs a second pass, because whether an app has a skill for everything is known only after
    // the first. If app 1 has just reception (row 1) and app 2 has reception (2), an order skill
    // (3) and everything (4), the list becomes [4, 1].
    for (const DbRow& row : rows)
        if (row.text(QStringLiteral("app_kind")) == kReception &&
            !appsWithAll.contains(row.integer(QStringLiteral("app_id"))))
            receptions.push_back(row.integer(QStringLiteral("id")));
    everything.insert(everything.end(), receptions.begin(), receptions.end());
    const Json list = idList(everything);

    for (const DbRow& agent :
         _db.query(kAgents, DbQuery{.where = QStringLiteral("handles IN ('incoming', 'handoff')"),
                            .orderBy = QStringLiteral("id")})) {
        std::optional<Json> access = accessOf(agent);
        if (!access) {
            // Damaged access allows the agent nothing; the rewrite keeps it so apart from the app skills,
            // rather than open every connected system, skill and document to it.
            qCWarning(lcAppSkills)
                << "Access of agent" << agent.integer(QStringLiteral("id"))
                << "is not a JSON object; it is rewritten with only the app skills allowed";
            access = Json{{"tools", Json::array()}, {"skills", Json::array()}, {"docs", Json::array()}};
        } else if (access->contains("appSkills")) {
            // A list that is already there, even an empty one, is kept as the agent's setting.
            continue;
        }
        (*access)["appSkills"] = list;
        writeAccess(_db, agent.integer(QStringLiteral("id")), *access);
    }
    _db.setSetting(kLayoutKey, QStringLiteral("2"));
}

} // namespace harlune
