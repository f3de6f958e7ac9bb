#pragma once

#include "harlune_apps/app_data/customer.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/reports/report.h"
#include "harlune_apps/site_services/marketing/marketing_writer.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/menu_dish.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace harlune {

// Told of every tool call that ended with an answer or a tool error: the app's name, the tool, the
// arguments without "_heard" and "_picture", the text, and whether it was an error.
using ToolObserver = std::function<void(const QString& app, const QString& tool, const Json& arguments,
                                        const QString& text, bool error)>;

// What the apps manager does for one running app on the site's behalf. Each is empty until the apps
// manager fills it in.
struct AppServerHooks {
    // On starts the app quietly, off pauses it.
    std::function<QCoro::Task<void>(bool on)> setRunning;
    // Accepts or declines an order or booking waiting for it; gives a refusal sentence or nothing.
    std::function<QCoro::Task<std::optional<QString>>(QString table, qint64 id, bool accepted, QString reason,
                                                      QString who)>
        decideOrder;
    // Called after offers or records were changed from the site.
    std::function<void()> onSiteChanged;
    // What a website update would bring, and making it.
    std::function<QCoro::Task<QStringList>()> updateNotes;
    std::function<QCoro::Task<QStringList>()> updateWebsite;
    // A report definition for an owner's question, or none.
    std::function<QCoro::Task<std::optional<Report>>(QString question)> askReport;
    // Stores a layout the manager changed on the site.
    std::function<QCoro::Task<void>(AppSpec spec)> saveSiteSpec;
    // Records read from a picture of a table's data.
    std::function<QCoro::Task<std::vector<Json>>(QString table, QByteArray picture)> rowsFromPicture;
    // Dishes read from menu pages (pictures) or pasted text, and saving the approved ones.
    std::function<QCoro::Task<std::vector<MenuDish>>(QStringList pages, QString text, int firstPage,
                                                     int totalPages)>
        readMenu;
    std::function<QCoro::Task<int>(std::vector<MenuDish> dishes, bool replace)> saveMenu;
    // A delivery platform's receipt read from photos.
    std::function<QCoro::Task<ReceiptDraft>(QStringList photos)> readReceipt;
    // A better version of an uploaded photo.
    std::function<QCoro::Task<QByteArray>(QByteArray picture, QString subject, QString about)>
        improvePhotoWith;
    // Told before an upload is stored.
    std::function<QCoro::Task<void>(Json details)> beforeUpload;
    // Switches the assistant's audiences (customers, staff) and withdraws the grants of one switched off.
    std::function<QCoro::Task<void>(bool customers, bool team)> setOnlineTools;
    // Told after a customer's consent to hear about offers was stored: (customer, on, source).
    std::function<QCoro::Task<void>(Customer customer, bool on, QString source)> consentHook;
    // The engine's language model for the owner's insights and marketing texts; empty without a model.
    AppAsk appAsk;
    // The language the owner's AI texts are written in, when the engine has one set.
    std::function<std::optional<QString>()> language;
};

} // namespace harlune
