#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

class AppServer;

// One owner tool call as its executor gets it: the arguments without the hidden "_by" and "_picture", who
// acts, the owner's picture and whether the owner said yes (only the JSON value true counts).
struct OwnerCall {
    AppServer& server;
    QString name{};
    Json args = Json::object();
    QString by{};
    std::optional<QString> picture{};
    bool confirm = false;
};

// Runs one owner tool: the text the model reads; a refusal is thrown as AppDataError with its sentence.
using OwnerExecutor = QCoro::Task<QString> (*)(OwnerCall call);

// The business owner's tools of one app, built again for every request from the app's current layout.
class OwnerTools {
public:
    // The tools this app offers, in catalogue order.
    static std::vector<AppTool> tools(AppServer& server);
    // Runs one owner tool call (arguments: a JSON object, hidden arguments included).
    static QCoro::Task<QString> run(AppServer& server, QString name, Json arguments);
    // The call an executor gets: the hidden arguments taken out of a copy of the arguments.
    static OwnerCall callOf(AppServer& server, QString name, Json arguments);
    // Runs the executor; a delivery refusal reaches the caller as an AppDataError with its sentence alone.
    static QCoro::Task<QString> hand(OwnerExecutor executor, OwnerCall call);

    // The answer of a changing tool called without the owner's yes; nothing was changed.
    static QString askFirst(const QString& action);
    // One activity-log line for a change an owner tool made: action + " in " + the site name.
    static QCoro::Task<void> audit(AppServer& server, QString action);

    // The menu tools as one group (none without a menu table) and their executor.
    static std::vector<AppTool> menuTools(AppServer& server);
    static QCoro::Task<QString> runMenuTool(OwnerCall call);

    // The shared "confirm" property; the dietary tool's own text when `exactValues`.
    static Json confirmProperty(bool exactValues = false);
    // The shared "person" property of the team tools.
    static Json personProperty();
    // The answer as it may be shown or logged outside the chat: a new member's password is left out.
    static QString forObservers(const QString& name, const QString& answer);
    // The app's site name, as every description embeds it.
    static QString siteName(const AppServer& server);
};

} // namespace harlune
