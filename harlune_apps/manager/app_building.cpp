/*
 * Builds an app from its plan as a list of steps. build() writes the app's row if there is none,
 * then lays out closures that design tables and pages, fill in records and start the app. They
 * share one working AppSpec, so later steps see what earlier ones decided. runSteps() takes them
 * in order and stores that spec through onStep after a step that did not fail. A step reports a
 * lesser outcome by throwing: after StepSkipped or StepSimplified the run goes on, while other
 * errors stop it until retryFrom() starts it again.
 */
#include "harlune_apps/manager/app_building.h"
#include "harlune_apps/manager/apps_manager.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/manager/app_photos.h"
#include "harlune_apps/manager/app_secrets.h"
#include "harlune_apps/manager/assistant_link.h"
#include "harlune_apps/store/live_rows.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/builder/design_prompts.h"
#include "harlune_model/apps/builder/record_prompts.h"
#include "harlune_model/apps/core/site_extras.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/build_error.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace harlune {

namespace {

// A step that ended with nothing done; the note says why.
class StepSkipped : public std::exception {
public:
    explicit StepSkipped(std::string text)
        : note(std::move(text)) {}
    const char* what() const noexcept override { return note.c_str(); }
    std::string note;
};

// A step that ended with a plain fallback in place of the model's work.
class StepSimplified : public std::exception {
public:
    explicit StepSimplified(std::string text)
        : note(std::move(text)) {}
    const char* what() const noexcept override { return note.c_str(); }
    std::string note;
};

// Steps are laid out for the parts of the plan, but the working spec is replaced by its cleaned
// form midway, so a step looks its part up again and may find it missing.
const char* const kPartGone = "That part isn’t in the app any more.";
const char* const kNoExamples = "Skipped: add your own in the manager page.";

// Bounds both readings of an answer in namesFromAnswer(): a list stops after 200 names, and a
// count of 5000 gives 200 records.
constexpr int kMostNames = 200;

// Stops silently after `most` items: five names with a most of 4 give "a, b, c, d". The caller
// adds any sign that more follow.
std::string joinedNames(const std::vector<std::string>& items, std::size_t most = SIZE_MAX) {
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < most; ++i) {
        if (i > 0)
            text += ", ";
        text += items[i];
    }
    return text;
}

// A link that is set but empty counts as no link.
bool isLinkField(const FieldSpec& field) {
    return field.link && !field.link->empty();
}

std::size_t linkCount(const TableSpec& table) {
    return static_cast<std::size_t>(std::count_if(table.fields.begin(), table.fields.end(), isLinkField));
}

// The menu text of the job's pictures: what was read from each menu photo, one photo after another.
std::string menuTextOf(const BuildJob& job) {
    QStringList parts;
    // Notes of other kinds and blank ones are passed over, so an empty result means that there is
    // no menu text to work from.
    for (const PictureNotes& notes : pictureNotesOf(job)) {
        if (notes.kind != "menu")
            continue;
        const QString content = QString::fromStdString(notes.content).trimmed();
        if (!content.isEmpty())
            parts << content;
    }
    return parts.join(QLatin1Char('\n')).toStdString();
}

std::string titleOrId(const AppSpec& spec, const std::string& id) {
    if (const TableSpec* table = spec.table(id))
        return table->title;
    // For an id that is no table, underscores become spaces: "opening_hours" reads "opening
    // hours". An id made only of underscores would end up blank and is returned as it is.
    const QString spaced = QString::fromStdString(id).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    return spaced.isEmpty() ? id : spaced.toStdString();
}

std::string loweredTitle(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

// Returns a pointer into spec.tables, or null. It goes stale when the vector changes or the spec
// is assigned anew, so the steps fetch it after their await and use it at once.
TableSpec* tableIn(AppSpec& spec, const std::string& id) {
    for (TableSpec& table : spec.tables) {
        if (table.id == id)
            return &table;
    }
    return nullptr;
}

PageSpec* pageIn(AppSpec& spec, const std::string& id) {
    for (PageSpec& page : spec.pages) {
        if (page.id == id)
            return &page;
    }
    return nullptr;
}

Json tablesJson(const AppSpec& spec) {
    Json tables = Json::array();
    for (const TableSpec& table : spec.tables)
        tables.push_back(table.toJson());
    return tables;
}

// The record without the keys that name one of the fields.
Json recordWithout(Json record, const QSet<QString>& keys, bool bySlug) {
    Json kept = Json::object();
    for (auto it = record.begin(); it != record.end(); ++it) {
        // With bySlug the key is slugged for the comparison only, to match field names the model
        // spelled in its own way; the record keeps the key as written.
        const std::string key = bySlug ? slugIdOf(it.key(), "") : it.key();
        if (!keys.contains(QString::fromStdString(key)))
            kept[it.key()] = it.value();
    }
    return kept;
}

// Adds a record as the manager; a refused one is tried once more without the given fields, then passed
// over. True when it was added.
QCoro::Task<bool> addWithRetry(AppData& data, QString table, Json record, QSet<QString> dropped,
                               bool bySlug) {
    AddOptions options;
    options.manager = true;
    try {
        co_await data.add(table, record, options);
        co_return true;
    } catch (const AppDataError&) {
    }
    // The second try stands outside the handler because C++ does not allow co_await inside a catch
    // block. With nothing to drop it would only send the same record again. Errors other than
    // AppDataError are not caught and end the calling step.
    if (dropped.isEmpty())
        co_return false;
    Json fewer = recordWithout(std::move(record), dropped, bySlug);
    try {
        co_await data.add(table, std::move(fewer), options);
        co_return true;
    } catch (const AppDataError&) {
    }
    co_return false;
}

// The table's records that are not soft-deleted.
QCoro::Task<qint64> liveRecordCount(RowStore& rows, qint64 appId, QString table) {
    // The view, scope and filter are named locals, so they live in the coroutine's frame until the
    // awaited count is done.
    LiveRows live(rows);
    const std::optional<QString> scope = std::move(table);
    const RowFilter all;
    co_return co_await live.count(appId, scope, all);
}

} // namespace

// Reads an answer in one of two ways. A bare whole number asks for that many numbered names made
// from the title: "3" for "Our Tables" gives Table 1, Table 2 and Table 3. Other text is a list
// split at line breaks, commas and semicolons, so "12 chairs" is one name. An empty answer gives
// no names.
QStringList namesFromAnswer(const QString& text, const QString& title) {
    static const QRegularExpression whole(QStringLiteral("^[-+]?\\d+$"));
    static const QRegularExpression separators(QStringLiteral("[\\n,;]+"));
    static const QRegularExpression owner(QStringLiteral("^(our|your)\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ies(QStringLiteral("ies$"));
    static const QRegularExpression plural(QStringLiteral("(?<!s)s$"));

    const QString answer = text.trimmed();
    QStringList names;
    if (!whole.match(answer).hasMatch()) {
        QSet<QString> seen;
        const QStringList entries = answer.split(separators);
        for (const QString& entry : entries) {
            const QString name = entry.trimmed();
            // Repeats are matched exactly, so "Bar" and "bar" both stay. The first one keeps its
            // place in the order.
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen.insert(name);
            names << name;
            if (names.size() >= kMostNames)
                break;
        }
        return names;
    }

    bool fits = false;
    // A number too long for 64 bits leaves `fits` false and is settled by its sign: none for a
    // negative one, the most allowed for a positive one. Smaller negative numbers are clamped to 0
    // below.
    qint64 count = answer.toLongLong(&fits);
    if (!fits)
        count = answer.startsWith(QLatin1Char('-')) ? 0 : kMostNames;
    count = std::clamp<qint64>(count, 0, kMostNames);
    QString base = title;
    base.remove(owner);
    // Must come before the plural "s" is taken off: "Categories" becomes "Category", where the
    // other order would leave "Categorie". The plural pattern spares a double s, so "Glass" stays
    // whole.
    base.replace(ies, QStringLiteral("y"));
    base.remove(plural);
    // A title that is empty, or just "s", leaves nothing to number, so the names become "# 1", "#
    // 2" and so on. The check also guards the access to base[0].
    if (base.isEmpty())
        base = QStringLiteral("#");
    else
        base[0] = base[0].toUpper();
    for (qint64 i = 1; i <= count; ++i)
        names << base + QLatin1Char(' ') + QString::number(i);
    return names;
}

// Makes a page without the model: a heading with the purpose, up to two tables that visitors may
// see, and one form. The tables come in the order of the spec.
std::vector<Block> simplePageBlocks(const AppSpec& spec, const PageSpec& page) {
    std::vector<Json> maps;
    maps.push_back(Json{{"type", "text"}, {"text", "# " + page.title + "\n" + page.purpose}});
    int shown = 0;
    for (const TableSpec& table : spec.tables) {
        if (shown == 2)
            break;
        if (!table.access.see)
            continue;
        // A single table's block shows its one record: there is nothing to search.
        if (table.single)
            maps.push_back(Json{{"type", "info"}, {"table", table.id}});
        else
            maps.push_back(Json{{"type", "list"}, {"table", table.id}, {"search", true}});
        ++shown;
    }
    // A loop of its own, since the table for the form need not be among those shown: one that
    // visitors can add to but not see still gets it. Only the first match is used.
    for (const TableSpec& table : spec.tables) {
        if (table.single || !table.access.add)
            continue;
        maps.push_back(Json{{"type", "form"}, {"table", table.id}, {"title", table.title}});
        break;
    }
    // In the form a stored page reads back in.
    std::vector<Block> blocks;
    // A map that fromJson() cannot read gives no block and is left out, so the page may come out
    // shorter but holds only readable blocks.
    for (const Json& map : maps) {
        if (std::optional<Block> block = Block::fromJson(map))
            blocks.push_back(std::move(*block));
    }
    return blocks;
}

// The name is stored in its own column as well as inside the spec, so both are written in one
// update to stay in step.
void AppsManager::save(qint64 id, const AppSpec& spec) {
    _db.update(QStringLiteral("apps"), id,
               DbRow{{QStringLiteral("spec"), QString::fromStdString(spec.toJson().dump())},
                     {QStringLiteral("name"), QString::fromStdString(spec.name)},
                     {QStringLiteral("updated_at"), _clock.nowMs()}});
}

QCoro::Task<void> AppsManager::build(std::shared_ptr<BuildJob> buildJob) {
    if (!buildJob->plan)
        throw BuildError(QStringLiteral("Make a plan before building the app."));
    if (!buildJob->appId)
        co_await checkRoom();
    // The room check awaited: the job is read again as it stands now, so a build that raced this one and
    // wrote the row first is not given a second.
    if (!buildJob->plan)
        throw BuildError(QStringLiteral("Make a plan before building the app."));
    // There is no await from here until appId is set, so another build of the same job cannot slip
    // in between the check and the insert and write a second row.
    const bool isNew = !buildJob->appId;
    // A copy, held by the step closures and onStep together. The design steps fill in this one and
    // leave the job's plan as it was.
    auto working = std::make_shared<AppSpec>(*buildJob->plan);
    if (isNew) {
        // Only a first build passes the list of known extras to withExtras(). A later build of the
        // same app takes the plan as it stands.
        std::vector<std::string> keys;
        for (const KnownExtra& extra : knownExtras())
            keys.emplace_back(extra.key);
        *working = withExtras(*working, keys);
        const qint64 now = _clock.nowMs();
        const qint64 id =
            _db.insert(QStringLiteral("apps"),
                       DbRow{{QStringLiteral("name"), QString::fromStdString(working->name)},
                             {QStringLiteral("request"), QString::fromStdString(buildJob->request)},
                             {QStringLiteral("spec"), QString::fromStdString(working->toJson().dump())},
                             {QStringLiteral("port"), freePort()},
                             {QStringLiteral("pin"), randomPin()},
                             {QStringLiteral("status"), QStringLiteral("stopped")},
                             {QStringLiteral("created_at"), now},
                             {QStringLiteral("updated_at"), now}});
        // Set as soon as the row exists. If something fails further on, the next build finds the
        // id and reuses the row.
        buildJob->appId = id;
    }
    const qint64 appId = *buildJob->appId;
    giveAddress(QString::fromStdString(working->name));

    // The steps reach the job through a plain pointer: it owns them, and only a run holding the job runs
    // them.
    BuildJob* const owner = buildJob.get();
    // Read only while the steps are being laid out. The closures copy ids and not references into
    // it, because the design and cleaning steps change the spec before later steps run.
    const AppSpec& laidOut = *working;
    std::vector<BuildStep> steps;
    auto addStep = [&steps](std::string title, std::function<QCoro::Task<std::string>()> action) {
        BuildStep step;
        step.title = std::move(title);
        step.action = std::move(action);
        steps.push_back(std::move(step));
    };

    for (const TableSpec& table : laidOut.tables) {
        const std::string tableId = table.id;
        addStep("Design “" + table.title + "”",
                [this, owner, working, tableId]() -> QCoro::Task<std::string> {
                    // Checked before the model is asked, which spares a call for a table that is
                    // no longer there.
                    if (!working->table(tableId))
                        throw StepSkipped(kPartGone);
                    std::vector<FieldSpec> fields;
                    bool simple = false;
                    try {
                        AskFunction ask = _functions.ask;
                        // The model is given the spec as it stands now, with the fields already
                        // designed for the tables before this one.
                        AppSpec spec = *working;
                        std::string id = tableId;
                        std::vector<PictureNotes> notes = pictureNotesOf(*owner);
                        fields = co_await AppBuilder::designTable(std::move(ask), std::move(spec),
                                                                  std::move(id), std::move(notes));
                    } catch (const BuildError&) {
                        // Only noted here. The simple fields still have to be stored in the spec
                        // before the step can end by throwing.
                        simple = true;
                    }
                    if (simple) {
                        FieldSpec name;
                        name.id = "name";
                        name.label = "Name";
                        name.type = "text";
                        name.required = true;
                        FieldSpec details;
                        details.id = "details";
                        details.label = "Details";
                        details.type = "longtext";
                        fields = {name, details};
                    }
                    TableSpec* target = tableIn(*working, tableId);
                    if (!target)
                        throw StepSkipped(kPartGone);
                    // Must come before the throw below: StepSimplified ends the step, and
                    // runSteps() then saves the working spec, which has to hold the fallback
                    // fields by then.
                    target->fields = fields;
                    if (simple)
                        throw StepSimplified(
                            "The AI struggled here, so it got a simple version (name and details). "
                            "Change it later with “Change”.");
                    std::vector<std::string> labels;
                    for (const FieldSpec& field : fields)
                        labels.push_back(field.label);
                    co_return std::to_string(fields.size()) + " fields: " + joinedNames(labels);
                });
    }

    // Stands after the table steps and before the page steps, so the pages are designed against
    // the cleaned tables. The note comes from comparing the tables as JSON before and after.
    addStep("Check the tables fit together", [working]() -> QCoro::Task<std::string> {
        const Json before = tablesJson(*working);
        *working = working->cleaned();
        if (tablesJson(*working) == before)
            co_return std::string("All good.");
        co_return std::string("Fixed a few links between tables.");
    });

    for (const PageSpec& page : laidOut.pages) {
        const std::string pageId = page.id;
        addStep("Design page “" + page.title + "”", [this, working, pageId]() -> QCoro::Task<std::string> {
            if (!working->page(pageId))
                throw StepSkipped(kPartGone);
            std::vector<Block> blocks;
            bool simple = false;
            try {
                AskFunction ask = _functions.ask;
                AppSpec spec = *working;
                std::string id = pageId;
                blocks = co_await AppBuilder::designPage(std::move(ask), std::move(spec), std::move(id));
            } catch (const BuildError&) {
                simple = true;
            }
            PageSpec* target = pageIn(*working, pageId);
            if (!target)
                throw StepSkipped(kPartGone);
            // Built from the working spec and not from the plan, so the fallback layout follows
            // the tables as they were cleaned.
            if (simple)
                blocks = simplePageBlocks(*working, *target);
            target->blocks = blocks;
            if (simple)
                throw StepSimplified("The AI struggled here, so the page got a simple layout.");
            std::vector<std::string> parts;
            for (const Block& block : blocks)
                parts.push_back(block.describe(*working));
            co_return std::to_string(blocks.size()) + " parts: " + joinedNames(parts);
        });
    }

    QSet<QString> ownLists;
    // A blank answer is not put into ownLists, so that table can still get example records further
    // down. An id that is no table still gets a step, which then ends as skipped.
    for (const auto& [tableId, text] : owner->setup) {
        const QString answer = QString::fromStdString(text).trimmed();
        if (answer.isEmpty())
            continue;
        ownLists.insert(QString::fromStdString(tableId));
        const std::string id = tableId;
        addStep("Add your " + loweredTitle(titleOrId(laidOut, tableId)),
                [this, working, appId, id, answer]() -> QCoro::Task<std::string> {
                    const TableSpec* table = working->table(id);
                    if (!table)
                        throw StepSkipped(kPartGone);
                    const QString tableName = QString::fromStdString(id);
                    // Keeps the step from adding to a table that is already filled, for instance
                    // when a retry runs it after it had stored records, or when an existing app is
                    // built again.
                    const qint64 already = co_await liveRecordCount(_rowStore, appId, tableName);
                    if (already > 0)
                        co_return std::string("Already has records.");
                    // Read again after the await: only this run changes the working layout, but stay safe.
                    table = working->table(id);
                    if (!table)
                        throw StepSkipped(kPartGone);
                    const QStringList names = namesFromAnswer(answer, QString::fromStdString(table->title));
                    const std::string label = SpecQueries::labelField(*table);
                    AppData data(_rowStore, _db, appId, *working, _clock);
                    int added = 0;
                    for (const QString& name : names) {
                        Json record = Json::object();
                        record[label] = name.toStdString();
                        // The record holds nothing but the label, so there is no field to drop for
                        // a second try: a refused name is passed over at once.
                        const QSet<QString> none;
                        const bool kept =
                            co_await addWithRetry(data, tableName, std::move(record), none, false);
                        if (kept)
                            ++added;
                    }
                    std::vector<std::string> shown;
                    for (const QString& name : names)
                        shown.push_back(name.toStdString());
                    std::string note = "Added " + std::to_string(added) + ": " + joinedNames(shown, 4);
                    // joinedNames() above stops after four names, so the ellipsis belongs to
                    // answers of five or more.
                    if (names.size() >= 5)
                        note += "…";
                    co_return note;
                });
    }

    const std::string menuText = menuTextOf(*owner);
    const TableSpec* menu = menuTableOf(laidOut);
    // Remembered so that the example steps leave this table alone. It is set while laying out, so
    // the table gets no invented records even if the photo step later adds nothing.
    std::optional<std::string> menuId;
    if (menu && !menuText.empty()) {
        menuId = menu->id;
        const std::string id = menu->id;
        addStep("Add your " + loweredTitle(menu->title) + " from your photo",
                [this, working, appId, id, menuText]() -> QCoro::Task<std::string> {
                    AskFunction ask = _functions.ask;
                    AppSpec spec = *working;
                    std::string tableId = id;
                    std::string text = menuText;
                    // A BuildError is not caught here, unlike in the design steps: there is no
                    // fallback for unread text, so it goes on to runSteps().
                    const std::vector<Json> rows = co_await AppBuilder::rowsFromText(
                        std::move(ask), std::move(spec), std::move(tableId), std::move(text));
                    // The fields to give up when a row is refused. Text from a photo can hold a
                    // value that a choice field does not accept, and the item is then tried once
                    // more without its choices.
                    QSet<QString> choices;
                    if (const TableSpec* table = working->table(id)) {
                        for (const FieldSpec& field : table->fields) {
                            if (field.type == "choice")
                                choices.insert(QString::fromStdString(field.id));
                        }
                    }
                    AppData data(_rowStore, _db, appId, *working, _clock);
                    const QString tableName = QString::fromStdString(id);
                    int added = 0;
                    for (const Json& row : rows) {
                        const bool kept = co_await addWithRetry(data, tableName, row, choices, false);
                        if (kept)
                            ++added;
                    }
                    if (added == 0)
                        throw StepSkipped("Couldn’t read items from the photo: add them in “Your details”.");
                    co_return "Added " + std::to_string(added) + " from your photo.";
                });
    }

    if (owner->exampleData) {
        std::vector<const TableSpec*> ordered;
        for (const TableSpec& table : laidOut.tables)
            ordered.push_back(&table);
        // Tables with fewer links are filled first, so a table that links to others is more likely
        // to find records to point at: with Shifts linking to Staff, Staff comes first. The stable
        // sort keeps the plan's order among equals.
        std::stable_sort(ordered.begin(), ordered.end(), [](const TableSpec* a, const TableSpec* b) {
            return linkCount(*a) < linkCount(*b);
        });
        for (const TableSpec* table : ordered) {
            // Customers' own records (orders, bookings, messages) are never invented.
            if (table->access.add && !table->access.see)
                continue;
            if (ownLists.contains(QString::fromStdString(table->id)))
                continue;
            if (menuId && *menuId == table->id)
                continue;
            const std::string id = table->id;
            addStep("Add example " + loweredTitle(table->title),
                    [this, owner, working, appId, id]() -> QCoro::Task<std::string> {
                        const QString tableName = QString::fromStdString(id);
                        const qint64 already = co_await liveRecordCount(_rowStore, appId, tableName);
                        if (already > 0)
                            co_return std::string("Already has data.");
                        AppData data(_rowStore, _db, appId, *working, _clock);
                        // Pairs the id of each linked table with the labels of the records it
                        // holds now. The model gets them so that the links it writes can name
                        // records that exist.
                        std::vector<std::pair<std::string, std::vector<std::string>>> names;
                        QSet<QString> links;
                        std::vector<FieldSpec> linkFields;
                        if (const TableSpec* current = working->table(id)) {
                            for (const FieldSpec& field : current->fields) {
                                if (!isLinkField(field))
                                    continue;
                                // Slugged because the rows below are compared by slugged key. This
                                // set holds the fields a refused row may lose.
                                links.insert(QString::fromStdString(slugIdOf(field.id, "")));
                                // A copy, since the loop below awaits between fields and a
                                // reference into the working spec might not last that long.
                                linkFields.push_back(field);
                            }
                        }
                        for (const FieldSpec& field : linkFields) {
                            const TableSpec* linked = working->table(*field.link);
                            if (!linked)
                                continue;
                            const std::string label = SpecQueries::labelField(*linked);
                            AppData::RowsOptions options;
                            options.manager = true;
                            const QString linkedName = QString::fromStdString(linked->id);
                            const std::string linkedId = linked->id;
                            const std::vector<Json> rows = co_await data.rows(linkedName, options);
                            std::vector<std::string> texts;
                            for (const Json& row : rows) {
                                // Only a label that is a non-empty string can be named in a link.
                                // A linked table without any still goes in, with an empty list.
                                const auto value = row.find(label);
                                if (value != row.end() && value->is_string() &&
                                    !value->get<std::string>().empty())
                                    texts.push_back(value->get<std::string>());
                            }
                            names.emplace_back(linkedId, std::move(texts));
                        }
                        std::vector<Json> rows;
                        bool none = false;
                        try {
                            AskFunction ask = _functions.ask;
                            AppSpec spec = *working;
                            std::string tableId = id;
                            std::vector<PictureNotes> notes = pictureNotesOf(*owner);
                            rows = co_await AppBuilder::exampleRows(std::move(ask), std::move(spec),
                                                                    std::move(tableId), std::move(notes),
                                                                    std::move(names));
                        } catch (const BuildError&) {
                            none = true;
                        }
                        // Examples are an extra, so a model that fails here ends the step as
                        // skipped and the build goes on.
                        if (none)
                            throw StepSkipped(kNoExamples);
                        int added = 0;
                        for (const Json& row : rows) {
                            // A row refused with its links is added without them, so a link that
                            // matches no record costs the link and not the whole row.
                            const bool kept = co_await addWithRetry(data, tableName, row, links, true);
                            if (kept)
                                ++added;
                        }
                        if (added == 0)
                            throw StepSkipped(kNoExamples);
                        co_return "Added " + std::to_string(added) + ".";
                    });
        }
    }

    addStep("Start the app", [this, working, appId]() -> QCoro::Task<std::string> {
        // start() is given only the id, so the finished spec is stored first.
        save(appId, *working);
        co_await start(appId);
        // Read after the await, since the app may have been removed while it was starting. The
        // port in the note comes from this row.
        const std::optional<BuiltApp> row = app(appId);
        if (!row)
            throw BuildError(QStringLiteral("The app is gone."));
        co_return "Running on port " + std::to_string(row->port()) + ".";
    });

    // Laid out last: a failed start ends the run, so this step is not reached unless the app has
    // started.
    if (laidOut.features.duz) {
        addStep("Connect it to Duz (chat and phone calls)", [this, appId]() -> QCoro::Task<std::string> {
            co_await _link->connectDuz(appId);
            co_return std::string("Duz can now use it.");
        });
    }

    // The steps are put together in a local vector and moved in whole. The move changes
    // steps.data(), which is how an older run of this job notices that its steps were replaced.
    buildJob->steps = std::move(steps);
    buildJob->stage = "build";
    // Saves the shared spec after each step that did not fail, so what was designed so far is
    // stored even if a later step stops the run.
    buildJob->onStep = [this, appId, working] { save(appId, *working); };
    notifyListeners();
    co_await runSteps(buildJob);
}

// Only failed steps go back to waiting. Done, simplified and skipped ones keep their state, so
// runSteps() passes over them and takes up the work at the step that failed, with the same working
// spec.
QCoro::Task<void> AppsManager::retryFrom(std::shared_ptr<BuildJob> buildJob) {
    for (BuildStep& step : buildJob->steps) {
        if (step.state == BuildState::failed)
            step.state = BuildState::waiting;
    }
    co_await runSteps(buildJob);
}

QCoro::Task<void> AppsManager::runSteps(std::shared_ptr<BuildJob> buildJob) {
    // Goes by index and reads the size anew each time round, because the vector may be replaced
    // while a step is awaited and an iterator would not survive that.
    for (std::size_t i = 0; i < buildJob->steps.size(); ++i) {
        // Looked at between steps only: a step already under way runs to its end before a cancel
        // takes effect.
        if (buildJob->cancelled)
            co_return;
        if (buildJob->steps[i].state != BuildState::waiting)
            continue;
        buildJob->steps[i].state = BuildState::working;
        notifyListeners();
        // A copy: the job's steps may be laid out afresh while this one runs.
        const std::function<QCoro::Task<std::string>()> action = buildJob->steps[i].action;
        const BuildStep* const layout = buildJob->steps.data();
        BuildState state = BuildState::done;
        std::optional<std::string> note;
        try {
            note = co_await action();
        } catch (const StepSimplified& simple) {
            // This handler and the next come before the one for std::exception, which both classes
            // derive from. In the other order a simplified or skipped step would count as failed.
            state = BuildState::simple;
            note = simple.note;
        } catch (const StepSkipped& skipped) {
            state = BuildState::skipped;
            note = skipped.note;
        } catch (const platform::UserError& error) {
            state = BuildState::failed;
            note = error.message().toStdString();
        } catch (const std::exception& error) {
            state = BuildState::failed;
            note = std::string(error.what());
        }
        // Laid out afresh meanwhile: the new layout has a run of its own.
        if (buildJob->steps.data() != layout)
            co_return;
        // Taken only now that the layout is known to be the same. A reference from before the
        // await could point into a vector that is gone.
        BuildStep& step = buildJob->steps[i];
        step.state = state;
        step.note = std::move(note);
        // Returns without calling onStep, so changes by a failed step are not stored here. The
        // steps after it stay waiting and the stage stays as it is, ready for retryFrom().
        if (state == BuildState::failed) {
            notifyListeners();
            co_return;
        }
        // A step whose outcome could not be stored counts as failed: a retry runs it again.
        try {
            // An empty std::function throws when called, so a job without onStep has to be let
            // through here.
            if (buildJob->onStep)
                buildJob->onStep();
        } catch (const std::exception& error) {
            step.state = BuildState::failed;
            step.note = std::string(error.what());
            notifyListeners();
            co_return;
        }
        notifyListeners();
    }
    // Reached only when the loop has run to its end; a cancelled, failed or replaced run returns
    // earlier and leaves the stage alone.
    buildJob->stage = "done";
    QString name;
    // The name comes from the stored row. If the app was removed meanwhile it stays empty, and the
    // run still ends normally.
    if (buildJob->appId) {
        if (const std::optional<BuiltApp> row = app(*buildJob->appId))
            name = QString::fromStdString(row->name());
    }
    const QString line = QStringLiteral("Built app ") + name;
    co_await log(line);
    notifyListeners();
}

} // namespace harlune
