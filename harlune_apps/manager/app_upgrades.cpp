/*
 * Brings an app's layout up to the template it came from while keeping the owner's own tables,
 * fields and labels. planUpgrade works on plain JSON and stores nothing: it returns the merged
 * tables and pages, the notes for the owner and the template pages it placed. upgradeToTemplate
 * either returns those notes (a dry run) or fetches pictures, plans again over the live layout,
 * saves it and adds sample rows. updateNotes uses the dry run, and updateWebsite saves a version
 * before it applies the upgrade and then the extras. Since other changes can land during a wait,
 * rows are read again after waits and before layouts are written.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/stock_photos.h"
#include "harlune_apps/manager/without_parts.h"
#include "harlune_model/apps/core/keep_core.h"
#include "harlune_model/apps/core/site_extras.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/templates/app_template.h"
#include "platform/async/clock.h"

#include <QLoggingCategory>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The category is defined in apps_manager.cpp; defining it here as well would give the program two
// definitions of one function.
Q_DECLARE_LOGGING_CATEGORY(lcAppsManager)

namespace harlune {

namespace {

// These limits stop additions only. An app that already holds more tables or pages keeps them, and
// its existing ones are still brought up to date.
constexpr std::size_t kUpgradeMostTables = 12;
constexpr std::size_t kUpgradeMostPages = 10;

std::set<std::string> upgradeIds(const Json& list) {
    std::set<std::string> ids;
    for (const Json& entry : list)
        ids.insert(textOf(at(entry, "id")));
    return ids;
}

// The result points into `list`, so it holds only while that list lives and is not changed.
const Json* upgradeEntry(const Json& list, const std::string& id) {
    for (const Json& entry : list)
        if (textOf(at(entry, "id")) == id)
            return &entry;
    return nullptr;
}

// One entry per block, in page order and with repeats, so the size of the result is also the
// page's block count, which planUpgrade compares.
std::vector<std::string> blockTypesOf(const Json& page) {
    std::vector<std::string> types;
    for (const Json& block : objectsOf(at(page, "blocks")))
        types.push_back(textOf(at(block, "type")));
    return types;
}

bool hasBlockType(const std::vector<std::string>& types, std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

QString noteText(const std::string& text) {
    return QString::fromStdString(text);
}

// What bringing one layout up to a template does. Template pages are placed as the template has them; the
// caller fetches their pictures before anything is stored.
struct UpgradeWork {
    // Lines for the owner, in the order the changes were worked out: fields, new tables, then
    // pages.
    QStringList notes;
    // Decides whether there is anything to save; upgradeToTemplate stops early while it is false.
    bool changed = false;
    // Both lists start as the app's own and are edited in place, so whatever the template does not
    // mention stays where it was.
    Json tables = Json::array();
    Json pages = Json::array();
    // Where a template page went in `pages`, and that page.
    std::vector<std::pair<std::size_t, Json>> placed;
    // The template's sample rows of the tables new to the app.
    std::vector<std::pair<std::string, Json>> samples;
};

// Template fields come first in the template's order, the owner's own fields after them in theirs; a field
// both have keeps the owner's label and takes everything else from the template.
void upgradeFields(const Json& templateTable, Json& appTable, UpgradeWork& work) {
    const Json templateFields = objectsOf(at(templateTable, "fields"));
    const Json appFields = objectsOf(at(appTable, "fields"));
    const std::set<std::string> templateIds = upgradeIds(templateFields);
    const std::set<std::string> appIds = upgradeIds(appFields);
    // Starting from a copy of the template's fields means entry n of `merged` is template field n
    // for the whole template part, which the label loop below relies on. With template fields a, b
    // and owner fields b, x the result is a, b, x.
    Json merged = templateFields;
    for (const Json& field : appFields)
        if (!templateIds.contains(textOf(at(field, "id"))))
            merged.push_back(field);
    // Compared as text, so a different order of the fields counts as a difference too.
    if (merged.dump() == at(appTable, "fields").dump())
        return;

    std::vector<std::string> gained;
    for (const Json& field : templateFields)
        if (!appIds.contains(textOf(at(field, "id"))))
            gained.push_back(textOf(at(field, "label")));
    // The note has the app's title for the table and the template's labels for the fields, such as
    // "Orders: Phone, Note". Fields that were only reordered or redefined give no note.
    if (!gained.empty())
        work.notes.append(noteText(textOf(at(appTable, "title")) + ": " + joinTexts(gained, ", ")));
    for (std::size_t n = 0; n < templateFields.size(); ++n) {
        // `own` points into `appFields`, a separate list, so writing to `merged` cannot disturb
        // it. A field without a label, or with a null one, takes the template's.
        const Json* own = upgradeEntry(appFields, textOf(at(merged[n], "id")));
        if (own && own->contains("label") && !(*own)["label"].is_null())
            merged[n]["label"] = (*own)["label"];
    }
    appTable["fields"] = std::move(merged);
    work.changed = true;
}

// Works on copies of the app's lists and has no side effects, so it can be run again whenever the
// live layout may have changed. Tables are settled before pages, because a page is placed only if
// its tables are there.
UpgradeWork planUpgrade(const Json& specJson, const Json& templateSpec, const Json& examples) {
    UpgradeWork work;
    work.tables = objectsOf(at(specJson, "tables"));
    work.pages = objectsOf(at(specJson, "pages"));
    const Json templateTables = objectsOf(at(templateSpec, "tables"));

    // Tables the app already has are merged before any are added, so a table taken whole from the
    // template does not pass through the field merge.
    for (const Json& table : templateTables) {
        const std::string id = textOf(at(table, "id"));
        for (Json& own : work.tables)
            if (textOf(at(own, "id")) == id) {
                upgradeFields(table, own, work);
                break;
            }
    }
    for (const Json& table : templateTables) {
        const std::string id = textOf(at(table, "id"));
        // The size is checked again for each table, so the template's order decides who gets the
        // last places: with 11 tables in the app and three new in the template, the first goes in
        // and the other two are skipped.
        if (upgradeEntry(work.tables, id) || work.tables.size() >= kUpgradeMostTables)
            continue;
        work.tables.push_back(table);
        // Samples are noted for added tables only, so the rows of a table the app already had are
        // not mixed with examples.
        if (examples.is_object() && examples.contains(id))
            work.samples.emplace_back(id, examples.at(id));
        work.notes.append(noteText("New: " + textOf(at(table, "title"))));
        work.changed = true;
    }

    // A template page over a table the app did not get (its room was full) would lose those blocks when the
    // layout is cleaned, and be offered again at every look: it waits until the app has the table.
    const std::set<std::string> tableIds = upgradeIds(work.tables);
    for (const Json& page : objectsOf(at(templateSpec, "pages"))) {
        const Json blocks = objectsOf(at(page, "blocks"));
        // A block that names no table fits anywhere, and so does a page without blocks.
        const bool fits = std::all_of(blocks.begin(), blocks.end(), [&tableIds](const Json& block) {
            const std::string table = textOf(at(block, "table"));
            return table.empty() || tableIds.contains(table);
        });
        if (!fits)
            continue;
        const std::string id = textOf(at(page, "id"));
        const std::vector<std::string> templateTypes = blockTypesOf(page);
        // The list's size stands for "not found". It is also the index a page gets when it is
        // appended, so `place` is right in both cases.
        std::size_t place = work.pages.size();
        for (std::size_t n = 0; n < work.pages.size(); ++n)
            if (textOf(at(work.pages[n], "id")) == id)
                place = n;
        if (place == work.pages.size()) {
            // A dry run places the page too, so its notes count pages exactly as the update will.
            if (work.pages.size() >= kUpgradeMostPages)
                continue;
            work.notes.append(noteText("New page: " + textOf(at(page, "title"))));
            work.pages.push_back(page);
            work.placed.emplace_back(place, page);
            work.changed = true;
            continue;
        }
        const Json& own = work.pages[place];
        const std::vector<std::string> ownTypes = blockTypesOf(own);
        const bool ownFeatures = hasBlockType(ownTypes, "features");
        // Counts the template's blocks the app's page is measured against, leaving out "features"
        // when the app's page has none. A template page of hero, features and contact counts 2 for
        // an app page of hero and contact, which is then full enough and left alone.
        std::size_t counted = 0;
        for (const std::string& type : templateTypes)
            if (ownFeatures || type != "features")
                ++counted;
        if (ownTypes.size() >= counted)
            continue;
        // A page holding a block of its owner's that the template page lacks is never replaced.
        const bool foreign = std::any_of(ownTypes.begin(), ownTypes.end(), [&](const std::string& type) {
            // An "info" block is accepted as the counterpart of the template's "contact" block, so
            // it does not protect the page from being replaced.
            if (type == "info" && hasBlockType(templateTypes, "contact"))
                return false;
            return !hasBlockType(templateTypes, type);
        });
        if (foreign)
            continue;
        // `own` refers to the entry that is overwritten below, so the title has to be copied out
        // before that.
        std::string title = textOf(at(own, "title"));
        if (title.empty())
            title = textOf(at(page, "title"));
        work.notes.append(noteText("A fuller “" + title + "” page"));
        // The whole page is exchanged, not merged block by block; the checks above are what keep
        // an owner's different blocks from being lost here.
        work.pages[place] = page;
        work.placed.emplace_back(place, page);
        work.changed = true;
    }
    return work;
}

// The parts of the app's core the owner switched off, as the template's cut takes them.
FeatureSwitches switchedOffParts(const AppSpec& spec) {
    // Holds entries only for parts that are off, so an empty result means the template can be used
    // uncut.
    FeatureSwitches off;
    if (const std::optional<CoreSpec> core = appCore(spec))
        for (const std::string& part : core->off)
            off[part] = false;
    return off;
}

} // namespace

// The stored request is tried first because it needs no readable layout; only when no summary
// equals it is the template id in the layout's core used. Null when neither leads to a template.
const AppTemplate* AppsManager::templateOf(const BuiltApp& app) {
    const std::vector<AppTemplate>& all = appTemplates();
    const std::string request = app.request();
    for (const AppTemplate& each : all)
        if (each.summary == request)
            return &each;
    const std::optional<AppSpec> spec = specOf(app);
    if (!spec)
        return nullptr;
    const std::optional<CoreSpec> core = appCore(*spec);
    if (!core)
        return nullptr;
    for (const AppTemplate& each : all)
        if (each.id == core->templateId)
            return &each;
    return nullptr;
}

// `from` is taken by value because the coroutine goes on using it after its waits, when a caller's
// object might be gone.
QCoro::Task<QStringList> AppsManager::upgradeToTemplate(qint64 id, AppTemplate from, bool apply) {
    std::optional<BuiltApp> row = app(id);
    std::optional<AppSpec> spec = row ? specOf(*row) : std::nullopt;
    if (!spec)
        co_return QStringList();
    FeatureSwitches off = switchedOffParts(*spec);
    // Parts the owner switched off are cut from the template first, otherwise the plan would bring
    // them back as new tables and pages.
    const Json templateSpec = off.empty() ? from.plan : withoutParts(from.plan, off).plan;
    Json specJson = spec->toJson();
    UpgradeWork work = planUpgrade(specJson, templateSpec, from.example);
    // A dry run ends here, before any picture is fetched or anything is written.
    if (!work.changed || !apply)
        co_return work.changed ? work.notes : QStringList();

    // The pictures of the placed pages are fetched first. The layout is then read again and the upgrade
    // worked out afresh over it, so a change the owner saved while the pictures came is kept.
    const QString files = filesDir(id);
    const std::string templateName = textOf(at(from.plan, "name"));
    // One cache serves the pages and the sample rows of this upgrade.
    StockPhotoCache cache;
    std::map<std::string, Json> prepared; // template page id -> the page with its pictures
    // Each round fetches the pages not yet prepared and then plans again. Normally the first round
    // fetches, and the second finds nothing to do and leaves the loop. If the new plan places one
    // more page, the second round fetches it and the third ends. The limit keeps an app that
    // changes during each fetch from holding the upgrade forever.
    for (int round = 0; round < 5; ++round) {
        bool fetched = false;
        for (const auto& [where, page] : work.placed) {
            const std::string pageId = textOf(at(page, "id"));
            if (prepared.contains(pageId))
                continue;
            const QString appName = QString::fromStdString(row->name());
            const QString sampleName = QString::fromStdString(templateName);
            QCoro::Task<Json> preparing =
                stockPhotos().pageWithPhotos(page, files, cache, sampleName, appName);
            prepared[pageId] = co_await std::move(preparing);
            fetched = true;
        }
        if (!fetched)
            break;
        // The name used for this round's pages, kept because `row` is replaced on the next line.
        const std::string preparedFor = row->name();
        row = app(id);
        spec = row ? specOf(*row) : std::nullopt;
        if (!spec)
            co_return QStringList();
        // Pages carry the app's name: a renamed app has them prepared again, from the pictures at hand.
        if (row->name() != preparedFor)
            prepared.clear();
        // The owner may have switched parts on or off during the fetch, so the cut is made again
        // as well.
        off = switchedOffParts(*spec);
        const Json cut = off.empty() ? from.plan : withoutParts(from.plan, off).plan;
        specJson = spec->toJson();
        work = planUpgrade(specJson, cut, from.example);
        // The live layout may have caught up in the meantime; then there is nothing left to save.
        if (!work.changed)
            co_return QStringList();
    }
    // The indexes come from the latest plan and match its `pages`. A page still unprepared after
    // the last round is stored as the template has it.
    for (const auto& [where, page] : work.placed) {
        const auto found = prepared.find(textOf(at(page, "id")));
        if (found != prepared.end())
            work.pages[where] = found->second;
    }

    specJson["tables"] = work.tables;
    specJson["pages"] = work.pages;
    AppSpec upgraded = AppSpec::fromJson(specJson);
    const std::optional<CoreSpec> liveCore = appCore(*spec);
    const std::vector<std::string> offParts = liveCore ? liveCore->off : std::vector<std::string>{};
    // The core is built again from the merged layout, so that it covers the added tables and
    // pages, with the live list of switched-off parts carried over. A layout whose core names
    // another template, or that has none, keeps what it has.
    if (const std::optional<CoreSpec> core = appCore(upgraded); core && core->templateId == from.id)
        upgraded.core = CoreSpec::of(from.id, upgraded, offParts);
    QCoro::Task<void> saving = saveSpec(id, upgraded);
    co_await std::move(saving);

    // Sample rows only for the tables the app did not have; one that does not go in is passed over.
    if (!work.samples.empty()) {
        // Asked for only after the save, because the new tables are not part of the layout before
        // it.
        if (std::shared_ptr<AppData> data = dataOf(id)) {
            for (const auto& [table, rows] : work.samples) {
                if (!rows.is_array())
                    continue;
                const QString tableId = QString::fromStdString(table);
                for (const Json& sample : rows) {
                    if (!sample.is_object())
                        continue;
                    // The guard is around a single row, so a failing picture or a refused row
                    // costs that row and the rest still go in.
                    try {
                        Json record = Json::object();
                        for (const auto& [key, value] : sample.items()) {
                            QCoro::Task<Json> fetching = stockPhotos().stockPhoto(files, cache, value);
                            Json stored = co_await std::move(fetching);
                            // A value that comes back null leaves its field out of the record
                            // instead of storing a null.
                            if (!stored.is_null())
                                record[key] = std::move(stored);
                        }
                        AddOptions options;
                        options.manager = true;
                        QCoro::Task<qint64> adding =
                            data->add(tableId, std::move(record), std::move(options));
                        co_await std::move(adding);
                    } catch (const std::exception& error) {
                        qCInfo(lcAppsManager) << "a sample row was left out of an upgrade:" << error.what();
                    }
                }
            }
        }
    }

    const QString line = QStringLiteral("Updated ") + QString::fromStdString(row->name()) +
                         QStringLiteral(" to the latest ") + QString::fromStdString(from.name) +
                         QStringLiteral(" template (data kept)");
    co_await log(line);
    co_return work.notes;
}

QCoro::Task<bool> AppsManager::upgradeApp(qint64 id, AppTemplate from) {
    QCoro::Task<QStringList> upgrading = upgradeToTemplate(id, std::move(from), true);
    const QStringList notes = co_await std::move(upgrading);
    co_return !notes.isEmpty();
}

QCoro::Task<QStringList> AppsManager::updateNotes(qint64 id) {
    // The notes join two sources: what the template would change and which extras the layout
    // lacks. An app without a template can therefore still have updates.
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        co_return QStringList();
    QStringList notes;
    if (const AppTemplate* from = templateOf(*row)) {
        QCoro::Task<QStringList> dryRun = upgradeToTemplate(id, *from, false);
        notes = co_await std::move(dryRun);
    }
    if (const std::optional<AppSpec> spec = specOf(*row))
        for (const std::string& note : newExtrasNotes(*spec))
            notes.append(QString::fromStdString(note));
    co_return notes;
}

QCoro::Task<QStringList> AppsManager::updateWebsite(qint64 id) {
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        co_return QStringList();
    const AppTemplate* from = templateOf(*row);
    QCoro::Task<QStringList> checking = updateNotes(id);
    // Checked before the version is saved, so an update with nothing to do leaves no entry in the
    // app's history.
    const QStringList planned = co_await std::move(checking);
    if (planned.isEmpty())
        co_return QStringList();

    // The version and the layout it holds are read and written with no wait in between.
    const std::optional<BuiltApp> before = app(id);
    const std::optional<AppSpec> current = before ? specOf(*before) : std::nullopt;
    if (!current)
        co_return QStringList();
    // Saved ahead of both changes below, so one undo step covers the template upgrade and the
    // extras together.
    AppVersion version;
    version.spec = *current;
    version.at = _clock.nowMs();
    version.note = QStringLiteral("Before the update");
    if (from)
        version.note += QStringLiteral(" to the latest ") + QString::fromStdString(from->name);
    saveVersion(id, version);

    QStringList notes;
    if (from) {
        QCoro::Task<QStringList> upgrading = upgradeToTemplate(id, *from, true);
        notes = co_await std::move(upgrading);
    }
    // The upgrade has just saved a new layout. The extras must be added to that one; adding them
    // to `current` would write the old layout back over it.
    const std::optional<BuiltApp> after = app(id);
    const std::optional<AppSpec> upgraded = after ? specOf(*after) : std::nullopt;
    if (upgraded) {
        const std::vector<std::string> extras = newExtras(*upgraded);
        if (!extras.empty()) {
            for (const std::string& note : newExtrasNotes(*upgraded))
                notes.append(QString::fromStdString(note));
            QCoro::Task<void> saving = saveSpec(id, withExtras(*upgraded, extras));
            co_await std::move(saving);
        }
    }
    co_return notes;
}

QCoro::Task<std::vector<WebsiteUpdate>> AppsManager::websiteUpdates() {
    std::vector<WebsiteUpdate> updates;
    const std::vector<BuiltApp> all = apps();
    for (const BuiltApp& each : all) {
        // Paused and stopped apps are passed over; only running ones are checked.
        if (each.run() != AppRun::running)
            continue;
        QCoro::Task<QStringList> checking = updateNotes(each.id());
        QStringList notes = co_await std::move(checking);
        if (notes.isEmpty())
            continue;
        updates.push_back(WebsiteUpdate{each.id(), QString::fromStdString(each.name()), std::move(notes)});
    }
    co_return updates;
}

} // namespace harlune
