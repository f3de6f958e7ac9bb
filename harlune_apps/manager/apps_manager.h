#pragma once

#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_apps/app_server/site_domains.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/manager/app_versions.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/table_chat/table_chat.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/llm/ask_for_json.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QList>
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
}

namespace harlune {

class AppData;
class AppServer;
class AppSkills;
class AssistantLink;
class ClockTimers;
class Db;
class Deliveries;
class DeliveryServices;
class McpManager;
class RowStore;
class SiteImaging;
class SqliteOAuthStore;
class SqlitePrintJobStore;
class SqliteRowStore;
struct BuildJob;
struct RunningApp;

// One of the engine's users as the apps pass them on: (key, name, role).
struct AppStaffUser {
    QString key{};
    QString name{};
    QString role{};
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
                ClockTimers& timers, QObject* parent = nullptr);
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

    // Record text for the assistant during a call: what a caller may hear of one saved record; none for
    // an unknown app, table or record.
    QCoro::Task<std::optional<QString>> recordText(qint64 appId, QString tableId, qint64 recordId);

    // The started app's server, or null.
    AppServer* serverOf(qint64 id) const;
    AppSkills& skills() const { return *_skills; }
    AssistantLink& link() const { return *_link; }

    // The progress label of the long step now running on each app.
    QHash<qint64, QString> busy;
    // The current build job, or none.
    std::shared_ptr<BuildJob> job;

    // Set by the engine after construction and handed to every app server made from then on.
    SiteImaging* imaging = nullptr;
    ChatAsk tableChat{};
    AppAsk complete{};
    std::function<std::optional<QString>()> agentLanguage{};
    std::function<QCoro::Task<QList<AppStaffUser>>()> staff{};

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
    ClockTimers& _timers;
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
};

} // namespace harlune
