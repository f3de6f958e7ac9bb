#pragma once

#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_apps/app_server/site_domains.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/manager/app_photos.h"
#include "harlune_apps/manager/app_versions.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/table_chat/table_chat.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_core/services/voice_engine/lan_ip.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/templates/template_creation.h"
#include "harlune_model/llm/ask_for_json.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class ClockTimers;
} // namespace platform
// Stock pictures of template apps are fetched over HTTP.
namespace platform::http {
class HttpClient;
}

namespace harlune {

class AppData;
class AppServer;
class AppSkills;
class AssistantLink;
class Db;
class Deliveries;
class LockHold;
class DeliveryServices;
class McpManager;
class RowStore;
class SiteImaging;
class SqliteOAuthStore;
class SqlitePrintJobStore;
class SqliteRowStore;
// Fetches the stock pictures of template apps.
class StockPhotos;
struct BuildJob;
// Pictures in the draft chat work on the draft and answer with a chat message.
struct AppDraft;
struct DraftMessage;
struct RunningApp;
// The business's own details for an app's site, and what the site shows of them now.
struct BusinessDetails;
struct CurrentDetails;
// What the owner answered in the setup steps of a template.
struct SetupAnswers;

// One of the engine's users as the apps pass them on: (key, name, role).
struct AppStaffUser {
    QString key{};
    QString name{};
    QString role{};
};

// A running app whose template has moved on: what updating it would bring.
struct WebsiteUpdate {
    qint64 id = 0;
    QString name{};
    QStringList notes{};
};

// What the engine gives the apps manager when it makes it.
struct AppsManagerFunctions {
    // The language model for building and changing apps: messages, a JSON flag and a model name.
    AskFunction ask{};
    // Removes the knowledge files kept for an MCP server: (name, row id).
    std::function<QCoro::Task<void>(QString name, qint64 id)> forgetMcpData{};
    // One line of the engine's activity log.
    std::function<QCoro::Task<void>(QString line)> log{};
    // A model that can read pictures, or none.
    std::function<QCoro::Task<std::optional<QString>>()> visionModel{};
};

// This month's AI changes: the limit (none in the local engine) and how many were used.
struct AiChangeCount {
    std::optional<qint64> limit{};
    qint64 used = 0;
};

// The ports the apps' servers take, first to last.
struct AppPortRange {
    quint16 first = 8790;
    quint16 last = 8989;
};

// The engine's one owner of the business's apps: the apps table, the stores every app shares, the
// servers of the started apps, their progress labels and the current build job. Listeners hear of every
// change of an app's status, label or job. Everything runs on the engine's event loop.
class AppsManager : public platform::Notifier {
    Q_OBJECT
public:
    AppsManager(Db& db, McpManager& mcp, AppsManagerFunctions functions, platform::Clock& clock,
                platform::ClockTimers& timers, QObject* parent = nullptr);
    ~AppsManager() override;
    AppsManager(const AppsManager&) = delete;
    AppsManager& operator=(const AppsManager&) = delete;

    // Start-up: the receipt sweeps, the skills migration, then every running or paused app back up.
    QCoro::Task<void> init();
    // Shut-down: every timer cancelled and every server stopped; stored statuses stay as they are.
    QCoro::Task<void> close();
    // Completed by init once the skills migration has run; never reopened.
    bool isReady() const { return _ready; }

    // Queries.
    std::optional<BuiltApp> app(qint64 id);
    // Newest id first. Also recomputes which apps lie beyond the account's room.
    std::vector<BuiltApp> apps();
    QList<McpServer> mcpServersOf(qint64 id);
    bool hasMcpServers(qint64 id);
    // "<database folder>/apps/<id>/files"; not created here.
    QString filesDir(qint64 id) const;
    // The started server's data, else a new AppData over the stored layout; none for an unknown app. An app
    // whose stored layout cannot be read counts as unknown (the reason is logged once per app).
    std::shared_ptr<AppData> dataOf(qint64 id);
    // DeliveryError "No such website." (not_found) for an unknown app.
    std::shared_ptr<Deliveries> deliveriesOf(qint64 id);
    // Receipt photos pruned over all apps; a failing app is skipped.
    QCoro::Task<int> sweepReceipts();
    std::optional<int> maxApps() const { return _maxApps; }
    bool isOverAllowance(qint64 id) const { return _overAllowance.contains(id); }

    // Small operations.
    QCoro::Task<void> removePart(qint64 id, std::optional<QString> table, std::optional<QString> page);
    QCoro::Task<std::optional<QString>> setAddress(qint64 id, QString address);

    // Running apps.
    QCoro::Task<void> start(qint64 id, bool quiet = false, bool restoring = false);
    QCoro::Task<void> pause(qint64 id);
    QCoro::Task<void> stop(qint64 id);
    // Deletes the app with its records, assistant rows, skills, sign-ins, settings and files ("delete" is a
    // C++ keyword).
    QCoro::Task<void> deleteApp(qint64 id);
    void setStatus(qint64 id, AppRun run);
    QCoro::Task<void> setMcpEnabled(qint64 id, bool on);
    // The live state: no listening server is stopped; a paused one is paused.
    AppRun runState(qint64 id) const;
    quint16 freePort();
    QCoro::Task<quint16> movePort(qint64 id, quint16 oldPort);
    QString tableKey(qint64 id);
    void giveAddress(const QString& name);
    QCoro::Task<ReceiptDraft> readReceipt(qint64 id, QStringList photos);
    QCoro::Task<std::optional<Report>> reportFor(qint64 id, QString question);

    // Stores a changed layout and brings the running site, skills and MCP rows in step with it.
    QCoro::Task<void> saveSpec(qint64 id, AppSpec spec, bool fromSite = false);

    // Earlier versions, undo and the small answers the builder pages ask for around changes.
    // Newest first; a stored list that does not read is set aside and counts as none.
    std::vector<AppVersion> versions(qint64 id);
    // Puts the version first; the newest 15 stay.
    void saveVersion(qint64 id, const AppVersion& version);
    // Puts the newest earlier version back (field ids kept); false when there is none or no app.
    QCoro::Task<bool> undo(qint64 id);
    // The app's local site with the draft's preview token.
    static QString previewUrl(const BuiltApp& app, const QString& draftToken);
    AiChangeCount aiChanges();
    // "site.ai_changes.<local yyyy-MM>"
    QString aiChangesKey() const;
    // One more AI change in this month's count.
    void countChange();
    // The local engine manages no web addresses: always empty, always none.
    SiteDomains domains(qint64 id) const;
    std::optional<AddressCheck> checkAddress(const QString& address, qint64 id) const;
    // Where the app's website opens, as (label, address): ("On this computer", "http://localhost:<port>"),
    // then
    // ("On your Wi-Fi (phones)", "http://<address>:<port>") for each of this computer's local addresses.
    // AppStateError when the row's "port" is not a whole number.
    static QCoro::Task<QList<QPair<QString, QString>>>
    siteLinks(BuiltApp app, std::function<QList<InterfaceAddresses>()> interfaces = systemInterfaces);

    // Record text for the assistant during a call: what a caller may hear of one saved record; none for
    // an unknown app, table or record.
    QCoro::Task<std::optional<QString>> recordText(qint64 appId, QString tableId, qint64 recordId);

    // The AI build of a new app: the current job, its builder operations (each keeps its outcome or its
    // failure text in the job) and the build steps that turn an approved plan into a working app.
    std::shared_ptr<BuildJob> newJob();
    // Sets the job's label and clears its error, runs the work, then clears the label; a failure becomes the
    // job's error and false, never an exception.
    QCoro::Task<bool> runJob(std::shared_ptr<BuildJob> job, QString label,
                             std::function<QCoro::Task<void>()> work);
    QCoro::Task<void> askQuestions(std::shared_ptr<BuildJob> job);
    QCoro::Task<void> makePlan(std::shared_ptr<BuildJob> job);
    QCoro::Task<void> changePlan(std::shared_ptr<BuildJob> job, QString change);
    // Marks the current job cancelled (a running build stops before its next step) and forgets it.
    void cancelJob();
    // Why an AI change may not run now; the local engine never refuses.
    std::optional<QString> aiRefusal() const;
    void removePicture(std::shared_ptr<BuildJob> job, int index);
    // BuildError when the job has no plan, or has no app yet and there is no room for one.
    QCoro::Task<void> build(std::shared_ptr<BuildJob> job);
    QCoro::Task<void> retryFrom(std::shared_ptr<BuildJob> job);
    QCoro::Task<void> runSteps(std::shared_ptr<BuildJob> job);
    // The build's own write of its working layout into the app's row: no version, no core check.
    void save(qint64 id, const AppSpec& spec);

    // Apps made from templates, the account's room for apps, and bringing apps up to their template.
    // A new app from the template and the owner's setup answers (their examples switch; linked to the
    // assistant unless "duz" is off); answers its id. BuildError when there is no room; a creation that
    // fails leaves no row and no folder behind.
    QCoro::Task<qint64> createFromTemplate(AppTemplate from, SetupAnswers answers);
    // BuildError "You have as many apps as your account allows." when no app may be added.
    QCoro::Task<void> checkRoom();
    // Whether one more app is allowed: always, unless a room is set and the apps fill it.
    QCoro::Task<bool> hasRoom();
    // The template the app was made from (by its stored summary, else its core's template), or null.
    const AppTemplate* templateOf(const BuiltApp& app);
    // The notes of bringing the app up to the template; with apply false nothing changes.
    QCoro::Task<QStringList> upgradeToTemplate(qint64 id, AppTemplate from, bool apply);
    // Carries the upgrade out; true when it gave any note.
    QCoro::Task<bool> upgradeApp(qint64 id, AppTemplate from);
    // What updating the app would bring: its template's news, then site extras it lacks.
    QCoro::Task<QStringList> updateNotes(qint64 id);
    // Updates the app to its template and extras after saving a version; the notes of what was done.
    QCoro::Task<QStringList> updateWebsite(qint64 id);
    // Every running app that has updates, in the apps list's order.
    QCoro::Task<std::vector<WebsiteUpdate>> websiteUpdates();
    // The one fetcher of stock pictures (made on first use).
    StockPhotos& stockPhotos();

    // Photos and menus brought into an app, and the pictures of the draft chat.
    // Stores a JPG, PNG, GIF or WebP photo (12 MiB at most) under a new random name; never throws for bad
    // input.
    SavedPhoto savePhoto(qint64 appId, const QByteArray& bytes) const;
    // Dishes (MenuDish JSON maps) read from at most 4 page pictures (base64) and pasted text.
    QCoro::Task<std::vector<Json>> readMenu(QStringList pages, QString text, int firstPage, int totalPages);
    // Saves the approved dishes into the app's menu table; gives how many were added.
    QCoro::Task<int> saveMenu(qint64 appId, std::vector<Json> dishes, bool replace);
    // Puts records into the live app's table, matching those already there by first field and category.
    // Replace takes the table's other records off (soft-deleted; ones other records link to are kept).
    QCoro::Task<AddedRows> addRows(qint64 appId, AppSpec spec, QString tableId, std::vector<Json> records,
                                   bool replace = false);
    // Places a stored photo ("hero", "logo" or "gallery"); none when there is no page for a gallery.
    static std::optional<PlacedPhoto> placePhoto(const AppSpec& spec, const QString& reference,
                                                 const QString& use);
    // Applies the owner's request to the draft's pending picture; none when the request did not use it.
    // Records read from a menu photo are added live and noted in the draft's added and keepOnly, which the
    // caller stores. The draft must outlive the call.
    QCoro::Task<std::optional<PictureChange>> usePicture(AppDraft& draft, QString request, qint64 appId);
    // A photo (base64) sent into the draft chat for one use: "hero", "logo", "gallery" or "ai".
    QCoro::Task<DraftMessage> draftPicture(qint64 appId, QString picture, QString use);
    // Records for one table read from a picture (base64); NoVision without a vision model.
    QCoro::Task<std::vector<Json>> rowsFromPicture(qint64 appId, QString tableId, QString picture);
    // Adds a picture (base64) to a build job and reads it: "novision", the job's error text, or none.
    QCoro::Task<std::optional<QString>> addPicture(std::shared_ptr<BuildJob> job, QString picture);

    // Drafts: the owner's pending changes of an app with their chat, confirmed or discarded as a whole. The
    // draft is read once from its setting and then kept in memory; these never wait, so a caller's
    // read-change-save of a draft cannot interleave with another.
    // None when the app has none; a stored value that is not JSON is set aside and counts as none.
    std::optional<AppDraft> draft(qint64 id);
    // The app's draft, made from the live layout when there is none; BuildError "The app is gone."
    AppDraft startDraft(qint64 id);
    // Stores the draft (its chat cut to the newest 80, also in `draft` itself) or, with none, deletes it;
    // the running server shows it and the listeners hear of it.
    void saveDraft(qint64 id, AppDraft& draft);
    void saveDraft(qint64 id, std::nullopt_t);
    // Drops the draft from memory, the running server and the listeners' view (its setting already gone).
    void forgetDraft(qint64 id);
    // Makes the draft live: a version of the live layout, the three-way site merge, the template's core and
    // field ids kept, its record and file clean-ups, then the draft gone. BuildError while a change runs.
    QCoro::Task<void> confirmDraft(qint64 id);
    // Takes back the records the draft added (unless others link to them) and its unused photos.
    QCoro::Task<void> discardDraft(qint64 id);
    // One delete per key, in order.
    void deleteSettings(const QStringList& keys);
    // The ids of the table's records that link or links fields of any table of `spec` point at.
    QCoro::Task<QSet<qint64>> linkedIds(qint64 id, AppSpec spec, QString tableId);
    QCoro::Task<QSet<qint64>> linkedIdsIn(RowStore& rows, qint64 id, AppSpec spec, QString tableId);
    // Reduces the live table to `keep`: others go, except linked ones, which are marked unavailable.
    QCoro::Task<void> keepOnlyRows(qint64 id, QString tableId, QSet<qint64> keep);
    // The same through `data` (inside its transaction, say), with the app's lock when held.
    QCoro::Task<void> keepOnlyRowsOf(AppData& data, QString tableId, QSet<qint64> keep,
                                     const LockHold* held = nullptr);
    // Deletes the draft's uploaded photos that neither the live layout nor any record names.
    QCoro::Task<void> cleanDraftFiles(qint64 id, QStringList files);

    // Change requests: the draft chat (changes the draft only) and change runs on the live app. One change
    // runs per app at a time (its label in busy); a run gives nothing when saved, else the text to show.
    QCoro::Task<DraftMessage> changeDraft(qint64 id, QString request);
    QCoro::Task<std::optional<QString>> runChange(qint64 id, QString label,
                                                  std::function<QCoro::Task<AppSpec>(AppSpec)> step);
    QCoro::Task<std::optional<QString>> changeAnything(qint64 id, QString request);
    QCoro::Task<std::optional<QString>> changePage(qint64 id, QString pageId, QString request);
    QCoro::Task<std::optional<QString>> changeTable(qint64 id, QString tableId, QString request);
    // A look taken from a picture (base64).
    QCoro::Task<std::optional<QString>> changeLook(qint64 id, QString request, QString picture);
    // Sets the job's planned layout (cleaned) and tells the listeners; no model, guard or count.
    void editPlan(std::shared_ptr<BuildJob> job, AppSpec spec);
    // Routing a change request to the part it is about: word rules first, then the model.
    QCoro::Task<AppSpec> changeSpec(AppSpec spec, QString request);
    // kind "look", "site", "table", "page", anything else adds a part; target names the table or page.
    QCoro::Task<AppSpec> changePart(AppSpec spec, QString request, QString kind,
                                    std::optional<QString> target);

    // The look picked by hand (a style preset and an accent colour, none for the preset's own), saved at
    // once; BuildError with the design check's problems when it would be unreadable.
    QCoro::Task<void> setStyle(qint64 id, QString styleId, std::optional<QString> accent);
    // The business's own details written into the app's site and records: one sentence per change, never
    // none.
    QCoro::Task<QStringList> fillDetails(qint64 id, BusinessDetails details);
    // What the app's site shows of the business now, and which template examples it still holds.
    QCoro::Task<CurrentDetails> currentDetails(qint64 id);

    // The started app's server, or null.
    AppServer* serverOf(qint64 id) const;
    AppSkills& skills() const { return *_skills; }
    AssistantLink& link() const { return *_link; }

    // The progress label of the long step now running on each app.
    QHash<qint64, QString> busy;
    // Failed draft-chat requests per app since such failures last counted as an AI change.
    QHash<qint64, int> failedRequests;
    // The current build job, or none.
    std::shared_ptr<BuildJob> job;

    // Set by the engine after construction and handed to every app server made from then on.
    SiteImaging* imaging = nullptr;
    ChatAsk tableChat{};
    AppAsk complete{};
    std::function<std::optional<QString>()> agentLanguage{};
    std::function<QCoro::Task<QList<AppStaffUser>>()> staff{};
    // Told of every tool call the assistant endpoints of every app server answered or refused (the test
    // bench listens here); empty by default. Servers read it at each call, so a change reaches running ones.
    ToolObserver testHook{};

    // Where the servers listen and which ports they take (tests narrow the range).
    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    AppPortRange ports{};

    Db& db() const { return _db; }
    McpManager& mcp() const { return _mcp; }
    SqliteRowStore& rowStore() const { return _rowStore; }
    const AppsManagerFunctions& functions() const { return _functions; }
    platform::Clock& clock() const { return _clock; }
    std::shared_ptr<DeliveryServices> deliveryServices();
    // Pending offers re-syncs, by "<app>|<table>|<record>".
    qsizetype pendingRecordTimers() const { return _recordTimers.size(); }

signals:
    void becameReady();

private:
    friend struct RunningApp;

    void recordChanged(qint64 appId, std::optional<QString> table, std::optional<qint64> recordId);
    void queueOfferSync(qint64 appId, QString table, qint64 recordId);
    QCoro::Task<void> syncOffers(qint64 appId, QString table, qint64 recordId);
    void armMaintenance();
    QCoro::Task<void> maintenanceTick();
    QCoro::Task<void> restore(BuiltApp app);
    // Removes what a crash can leave in the apps folder: unfinished new apps and folders of apps without
    // a row.
    void sweepFolders();
    QCoro::Task<void> deleteRows(RowStore& rows, qint64 id);
    QCoro::Task<void> log(QString line);
    // The watcher told that the app changed (no table), which raises its server's revision.
    void notifyApp(qint64 id);
    std::unique_ptr<RunningApp> buildServer(const BuiltApp& app);
    QCoro::Task<void> listen(RunningApp& running, qint64 id, quint16 port);
    // The stored layout, or none with one log line when the column holds none that reads.
    std::optional<AppSpec> specOf(const BuiltApp& app);
    // Saving a layout in two halves, so an undo can store it and drop its version in one transaction:
    // the row written (no await), then the site, watchers, skills, MCP rows and listeners brought along.
    void storeSpec(qint64 id, const AppSpec& spec);
    QCoro::Task<void> specStored(qint64 id, AppSpec spec, bool fromSite, std::optional<QString> keptLine);

    Db& _db;
    McpManager& _mcp;
    AppsManagerFunctions _functions;
    platform::Clock& _clock;
    platform::ClockTimers& _timers;
    SqliteRowStore& _rowStore;
    std::shared_ptr<SqlitePrintJobStore> _printJobs;
    std::unique_ptr<SqliteOAuthStore> _oauth;
    std::unique_ptr<AppSkills> _skills;
    std::unique_ptr<AssistantLink> _link;
    std::shared_ptr<DeliveryServices> _deliveryServices;
    std::map<qint64, std::unique_ptr<RunningApp>> _servers;
    QHash<QString, quint64> _recordTimers;
    std::optional<quint64> _maintenanceTimer;
    bool _ready = false;
    std::optional<int> _maxApps;
    QSet<qint64> _overAllowance;
    // Apps whose unreadable layout was already reported, so a bad row logs one line, not one per read.
    QSet<qint64> _badSpecLogged;
    // The stock-picture fetcher and its client, made on first use (the fetcher goes first).
    std::shared_ptr<platform::http::HttpClient> _photoHttp;
    std::shared_ptr<StockPhotos> _stockPhotos;
    // Drafts read or stored, by app id: the settings row is read only when none is held here.
    std::map<qint64, AppDraft> _drafts;
};

} // namespace harlune
