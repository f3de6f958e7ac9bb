/*
 * Keeps one pending draft per app beside its live layout and carries it from first change to
 * confirmation or discard. A draft lives in three places that must agree: a settings row, the
 * _drafts map and the copy held by a running app server. Confirming merges it with the live layout
 * as it is by then and stores everything in one transaction. Discarding removes the records it
 * added, unless others link to them. Both then delete picture files nobody uses and drop the draft
 * last.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/manager/app_server_wiring.h"
#include "harlune_apps/manager/app_versions.h"
#include "harlune_apps/manager/apps_manager.h"
#include "harlune_apps/manager/busy_label.h"
#include "harlune_apps/manager/set_aside.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/core/keep_core.h"
#include "harlune_model/apps/site_choices.h"
#include "harlune_model/llm/build_error.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"
#include "platform/text/random_base36.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace harlune {

namespace {

// Newest chat messages that survive a save; older ones are cut from the front.
constexpr int kDraftChatKept = 80;
// Row limit for the whole-table reads that look for links and for records to drop.
constexpr qint64 kDraftScanLimit = 100000;

// Loading, saving and deleting must all build the key here; app 7 gives "app.7.draft".
QString draftKeyOf(qint64 id) {
    return QStringLiteral("app.%1.draft").arg(id);
}

// 24 characters, each drawn on its own from the 36 digits and small letters.
QString newPreviewToken() {
    return platform::randomBase36(24);
}

// The pointer reaches into site, so it holds only while site lives unchanged. Null means the key
// is absent, which differs from a present but empty value.
const std::string* draftSiteValue(const SiteSettings& site, const std::string& key) {
    for (const auto& [name, value] : site)
        if (name == key)
            return &value;
    return nullptr;
}

// Gives absence a value of its own, so the merge can compare "not set" with "set" using plain ==.
std::optional<std::string> draftSiteCopy(const SiteSettings& site, const std::string& key) {
    const std::string* value = draftSiteValue(site, key);
    if (!value)
        return std::nullopt;
    return *value;
}

QString draftAppName(const BuiltApp& app) {
    return QString::fromStdString(app.name());
}

// Per key: a change made in the draft wins, a change made only on the live site since the draft began is
// taken over, and the site's extras always come from the live site.
SiteSettings mergeDraftSite(const SiteSettings& draft, const SiteSettings& live,
                            const std::optional<SiteSettings>& base) {
    SiteSettings merged = draft;
    // Without a base there is no telling which side changed a key, so the draft's values stand,
    // apart from the extras.
    if (base) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : *base)
            keys.push_back(key);
        // Keys added live since the draft began are missing from the base and need a visit too.
        // Keys found only in the draft don't: merged started as its copy.
        for (const auto& [key, value] : live)
            if (!draftSiteValue(*base, key))
                keys.push_back(key);
        for (const std::string& key : keys) {
            const std::optional<std::string> liveValue = draftSiteCopy(live, key);
            const std::optional<std::string> baseValue = draftSiteCopy(*base, key);
            if (liveValue == baseValue)
                continue;
            // With base "blue" and live "green", a draft still at "blue" takes "green", while a
            // draft at "red" keeps "red".
            if (draftSiteCopy(draft, key) != baseValue)
                continue;
            putSiteValue(merged, key, liveValue);
        }
    }
    putSiteValue(merged, "extras", draftSiteCopy(live, "extras"));
    return merged;
}

} // namespace

std::optional<AppDraft> AppsManager::draft(qint64 id) {
    // Memory answers first; the settings row is read only until a draft has been parsed once. A
    // missing or unreadable one is not remembered, so the next call looks in the database again.
    if (const auto held = _drafts.find(id); held != _drafts.end())
        return held->second;
    const QString key = draftKeyOf(id);
    const std::optional<QString> text = _db.getSetting(key);
    if (!text)
        return std::nullopt;
    // A value nobody can read would block the chat, confirming and undo for good: it is kept under another
    // key and the app goes on without a draft.
    const std::optional<Json> parsed = platform::parseJson(*text);
    const QString then = QStringLiteral("the app has no draft");
    if (!parsed) {
        setSettingAside(_db, key, *text, QStringLiteral("is not JSON"), then);
        return std::nullopt;
    }
    std::optional<AppDraft> read = AppDraft::fromJson(*parsed, _clock.nowMs());
    if (!read) {
        setSettingAside(_db, key, *text, QStringLiteral("is not a draft"), then);
        return std::nullopt;
    }
    _drafts[id] = *read;
    return read;
}

// Calling it again is harmless: an existing draft comes back unchanged, with its token and base.
// Throws BuildError when the app is gone or its layout does not read.
AppDraft AppsManager::startDraft(qint64 id) {
    if (std::optional<AppDraft> existing = draft(id))
        return std::move(*existing);
    const std::optional<BuiltApp> row = app(id);
    if (!row)
        throw BuildError(QStringLiteral("The app is gone."));
    std::optional<AppSpec> live = specOf(*row);
    if (!live)
        throw BuildError(QStringLiteral("The layout of this app cannot be read."));
    AppDraft made;
    made.token = newPreviewToken();
    // Copied before the next line moves the layout away. This snapshot is what later tells a draft
    // change from a live one.
    made.baseSite = live->site;
    made.spec = std::move(*live);
    made.started = _clock.nowMs();
    saveDraft(id, made);
    return made;
}

// Trims the caller's own draft as well, since it is taken by reference.
void AppsManager::saveDraft(qint64 id, AppDraft& draft) {
    // With 83 messages the first 3 go. The size check must come first, as end() - 80 on a shorter
    // chat would point before its start.
    if (draft.chat.size() > static_cast<std::size_t>(kDraftChatKept))
        draft.chat.erase(draft.chat.begin(), draft.chat.end() - kDraftChatKept);
    // Stored first, so a refused write leaves memory as the database has it.
    _db.setSetting(draftKeyOf(id), platform::dumpJsonQ(draft.toJson()));
    _drafts[id] = draft;
    if (AppServer* server = serverOf(id))
        server->draft = draft;
    notifyListeners();
}

// Saving "no draft" removes the row first and then the copies in memory.
void AppsManager::saveDraft(qint64 id, std::nullopt_t) {
    deleteSettings({draftKeyOf(id)});
    forgetDraft(id);
}

// Clears memory only. The settings row must already be deleted, or the next draft() call would
// load it again.
void AppsManager::forgetDraft(qint64 id) {
    _drafts.erase(id);
    if (AppServer* server = serverOf(id))
        server->draft.reset();
    notifyListeners();
}

// One statement per key with no transaction of its own; a caller that needs all or nothing must
// open one, as confirmDraft does.
void AppsManager::deleteSettings(const QStringList& keys) {
    for (const QString& key : keys)
        _db.execute(QStringLiteral("DELETE FROM settings WHERE key = ?"), {key});
}

QCoro::Task<void> AppsManager::confirmDraft(qint64 id) {
    std::optional<AppDraft> pending = draft(id);
    const std::optional<BuiltApp> row = app(id);
    if (!pending || !row)
        co_return;
    // Checked before the label below is set, because that label marks this same app as busy. No
    // wait lies between the two, so no other task on this thread can slip in.
    if (busy.contains(id))
        throw BuildError(QStringLiteral("I’m still working on the last change: confirm in a moment."));
    // Held until the draft is gone, so a change started meanwhile cannot land in a draft about to be dropped.
    const BusyLabel working(busy, id, QStringLiteral("Saving your changes…"), [this] { notifyListeners(); });
    const QString name = draftAppName(*row);
    std::shared_ptr<AppData> data = dataOf(id);
    if (!data) // a layout that does not read has no tables to keep records of
        data = std::make_shared<AppData>(_rowStore, _db, id, AppSpec{}, _clock);

    // The version, the layout, the records kept and the draft's end are stored in one transaction: all of
    // them or, when a step fails, none. The layout is read and written before any wait in it.
    std::optional<AppSpec> stored;
    std::optional<QString> keptLine;
    qsizetype count = 0;
    const LockHold* held = nullptr;
    auto inside = [&](AppData& tx) -> QCoro::Task<void> {
        // A draft at revision 0 has no layout change to store: stored stays empty, so the steps
        // after the transaction are skipped, yet its row still goes and its record choices still
        // apply.
        if (pending->rev > 0) {
            // Read afresh, since the layout may have changed while this waited for the lock; the
            // version saved and the merge must both start from the current one.
            const std::optional<BuiltApp> now = app(id);
            std::optional<AppSpec> live = now ? specOf(*now) : std::nullopt;
            if (!live)
                throw BuildError(QStringLiteral("The layout of this app cannot be read."));
            QStringList asked;
            for (const DraftMessage& message : pending->chat)
                if (message.mine)
                    asked.append(message.text);
            count = asked.size();
            // The outgoing layout is saved before storeSpec replaces it, labelled with the owner's
            // own chat messages.
            saveVersion(id, AppVersion{*live, _clock.nowMs(), asked.join(QStringLiteral(" · "))});
            AppSpec incoming = pending->spec;
            incoming.site = mergeDraftSite(pending->spec.site, live->site, pending->baseSite);
            // Both steps compare with the live layout: keepFields adjusts the incoming one first,
            // and keepCore then works on that result and returns notes on it.
            KeptCore kept = keepCore(*live, keepFields(*live, incoming));
            if (!kept.notes.empty()) {
                QStringList notes;
                for (const std::string& note : kept.notes)
                    notes.append(QString::fromStdString(note));
                keptLine = QStringLiteral("Kept the core of ") + name + QStringLiteral(": ") +
                           notes.join(QLatin1Char(' '));
            }
            storeSpec(id, kept.spec);
            stored = std::move(kept.spec);
        }
        // Deleted inside the transaction, so a failure brings the row back; the copy in memory
        // stays until forgetDraft at the end.
        deleteSettings({draftKeyOf(id)});
        for (const auto& [table, ids] : pending->keepOnly) {
            QSet<qint64> keep(ids.begin(), ids.end());
            co_await keepOnlyRowsOf(tx, table, std::move(keep), held);
        }
    };
    // Under the app's lock, taken before the transaction: the record changes inside would take it, and one
    // who holds it may be waiting for the transaction to end.
    auto locked = [&](const LockHold& hold) -> QCoro::Task<void> {
        // The hold is handed on to the record updates inside. Both lambdas are named locals
        // because a running coroutine lambda still uses its captures, so they must outlive the
        // wait below.
        held = &hold;
        co_await data->inTransaction(inside);
    };
    co_await data->locked(locked);

    // Reached only after the transaction has succeeded and the lock is released.
    if (stored) {
        co_await specStored(id, std::move(*stored), false, std::move(keptLine));
        const QString changedLine =
            QStringLiteral("Changed app %1: %2 %3 confirmed")
                .arg(name)
                .arg(count)
                .arg(count == 1 ? QStringLiteral("change") : QStringLiteral("changes"));
        co_await log(changedLine);
    }
    QStringList files = pending->files;
    // Files can't be rolled back, so they go only after the commit, when the stored layout shows
    // which pictures the confirmed app uses.
    co_await cleanDraftFiles(id, std::move(files));
    forgetDraft(id);
}

QCoro::Task<void> AppsManager::discardDraft(qint64 id) {
    std::optional<AppDraft> pending = draft(id);
    if (!pending)
        co_return;
    if (busy.contains(id))
        throw BuildError(QStringLiteral("I’m still working on the last change: one moment."));
    const BusyLabel working(busy, id, QStringLiteral("Taking back your changes…"),
                            [this] { notifyListeners(); });
    if (std::shared_ptr<AppData> data = dataOf(id)) {
        const AppSpec live = data->spec();
        for (const auto& [table, ids] : pending->added) {
            // A table that exists only in the draft's layout is unknown to the live one, so its
            // records are skipped.
            if (!live.table(platform::toStdString(table)))
                continue;
            // Records that others point at stay, so no link is left dangling. If 5 and 6 were
            // added and some record links to 5, only 6 is removed.
            const QSet<qint64> linked = co_await linkedIds(id, live, table);
            for (const qint64 recordId : ids) {
                if (linked.contains(recordId))
                    continue;
                try {
                    co_await data->remove(table, recordId);
                } catch (const std::exception&) {
                    // A record already gone or refused stays as it is; the rest are still taken back.
                }
            }
        }
    }
    QStringList files = pending->files;
    // Runs before the draft is dropped, so if it throws, the draft and its file list are still
    // there for another try.
    co_await cleanDraftFiles(id, std::move(files));
    saveDraft(id, std::nullopt);
}

QCoro::Task<QSet<qint64>> AppsManager::linkedIds(qint64 id, AppSpec spec, QString tableId) {
    co_return co_await linkedIdsIn(_rowStore, id, std::move(spec), std::move(tableId));
}

// Collects the ids in one table that records of any table, itself included, link to. The row store
// is a parameter so that a caller inside a transaction can read through that transaction's store.
// The layout and table id are taken by value, as a coroutine may outlive its caller's arguments.
QCoro::Task<QSet<qint64>> AppsManager::linkedIdsIn(RowStore& rows, qint64 id, AppSpec spec, QString tableId) {
    QSet<qint64> linked;
    const std::string target = platform::toStdString(tableId);
    AppData data(rows, _db, id, spec, _clock);
    for (const TableSpec& table : spec.tables) {
        std::vector<std::string> fields;
        for (const FieldSpec& field : table.fields)
            if (field.link == target && (field.type == "link" || field.type == "links"))
                fields.push_back(field.id);
        // Tables with no link field to the target are never read.
        if (fields.empty())
            continue;
        AppData::RowsOptions options;
        options.limit = kDraftScanLimit;
        options.manager = true;
        const QString from = QString::fromStdString(table.id);
        const std::vector<Json> records = co_await data.rows(from, options);
        for (const Json& record : records) {
            for (const std::string& field : fields) {
                // A link may be a bare id, a list of ids or a list of objects with an id: 12, [12,
                // 15] and [{"id": 12}] all yield 12. Other shapes are ignored.
                const Json& value = platform::fields::member(record, field.c_str());
                if (value.is_number_integer()) {
                    linked.insert(value.get<qint64>());
                    continue;
                }
                if (!value.is_array())
                    continue;
                for (const Json& element : value) {
                    if (element.is_number_integer()) {
                        linked.insert(element.get<qint64>());
                        continue;
                    }
                    const Json& inner = platform::fields::member(element, "id");
                    if (inner.is_number_integer())
                        linked.insert(inner.get<qint64>());
                }
            }
        }
    }
    co_return linked;
}

// For use outside a transaction: it passes no lock hold along. An app without readable data is
// left alone.
QCoro::Task<void> AppsManager::keepOnlyRows(qint64 id, QString tableId, QSet<qint64> keep) {
    std::shared_ptr<AppData> data = dataOf(id);
    if (!data)
        co_return;
    co_await keepOnlyRowsOf(*data, std::move(tableId), std::move(keep));
}

QCoro::Task<void> AppsManager::keepOnlyRowsOf(AppData& data, QString tableId, QSet<qint64> keep,
                                              const LockHold* held) {
    // An empty set means "no choice made", not "keep nothing"; without this check the whole table
    // would be cleared.
    if (keep.isEmpty())
        co_return;
    // A copy kept for the whole run, because table points into it across the waits below.
    const AppSpec live = data.spec();
    const TableSpec* table = live.table(platform::toStdString(tableId));
    if (!table)
        co_return;
    // Taken once before any removal, so a link from a record that is itself dropped in this run
    // still counts.
    const QSet<qint64> linked = co_await linkedIdsIn(data.rowStore(), data.appId(), live, tableId);
    // Matches anywhere in a field id, in small letters only; the first yes/no field that fits is
    // used.
    static const QRegularExpression availability(QStringLiteral("availab|in_stock"));
    std::optional<std::string> available;
    for (const FieldSpec& field : table->fields) {
        if (field.type == "yesno" && availability.match(QString::fromStdString(field.id)).hasMatch()) {
            available = field.id;
            break;
        }
    }
    AppData::RowsOptions options;
    options.limit = kDraftScanLimit;
    options.manager = true;
    const std::vector<Json> records = co_await data.rows(tableId, options);
    for (const Json& record : records) {
        const Json& idValue = platform::fields::member(record, "id");
        if (!idValue.is_number_integer())
            continue;
        const qint64 recordId = idValue.get<qint64>();
        if (keep.contains(recordId))
            continue;
        // With keep {1, 2}, records 1 to 4 and a link to 3, record 4 is removed and 3 is only
        // marked unavailable.
        if (!linked.contains(recordId)) {
            co_await data.remove(tableId, recordId);
            continue;
        }
        // Linked, but with no field to switch off: the record stays as it is.
        if (!available)
            continue;
        Json changes = Json::object();
        changes[*available] = false;
        co_await data.update(tableId, recordId, std::move(changes), false, held);
    }
}

QCoro::Task<void> AppsManager::cleanDraftFiles(qint64 id, QStringList files) {
    const std::optional<BuiltApp> row = app(id);
    if (!row || files.isEmpty())
        co_return;
    // The stored layout as text; when it does not read, its raw column still names what it uses.
    QString specText;
    if (const std::optional<AppSpec> live = specOf(*row))
        specText = platform::dumpJsonQ(live->toJson());
    else
        specText = platform::fields::textForm(platform::fields::member(row->row, "spec"));
    // Admits only small letters and digits before one extension. The name can thus hold no slash
    // to leave the folder and no % or _ that would act as a wildcard in the LIKE search below.
    static const QRegularExpression photoName(QStringLiteral("^[a-z0-9]+\\.(jpg|jpeg|png|webp|gif)$"));
    const QString folder = filesDir(id);
    files.removeDuplicates();
    for (const QString& path : std::as_const(files)) {
        // Without a slash lastIndexOf gives -1, so mid(0) takes the whole text.
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        // A plain substring test that errs towards keeping: "b1.png" also stays when the layout
        // uses "ab1.png".
        if (!photoName.match(name).hasMatch() || specText.contains(name))
            continue;
        RowQuery query;
        query.filter = RowMatch{RowValue{RowColumn::data}, RowComparison::like,
                                QVariant(QLatin1Char('%') + name + QLatin1Char('%'))};
        // One record that mentions the name is enough to keep the file.
        query.limit = 1;
        const QList<DbRow> users = co_await _rowStore.query(id, std::move(query));
        if (!users.isEmpty())
            continue;
        // Only the file itself: a link is removed, never what it points at.
        const QString file = folder + QLatin1Char('/') + name;
        const QFileInfo info(file);
        // isFile follows links, so a link with a missing target would fail it; isSymLink catches
        // that case.
        if (info.isFile() || info.isSymLink())
            QFile::remove(file);
    }
}

} // namespace harlune
