#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/block.h"
#include "platform/json/json.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>

namespace harlune {

// What an edit of the website works out: the status and answer object, and on success the layout to make
// live.
struct SiteEditResult {
    int status = 200;
    Json answer = Json::object();
    std::optional<AppSpec> spec{};
};

// The manager's edit of the website ("PUT _site"): site settings, name, theme colour and pages with their
// blocks, merged into the live layout, checked, made live at once and then stored.
class SiteRoutes {
public:
    // The live layout of the app and its replacement; the store, which throws when it fails.
    using LiveSpec = std::function<const AppSpec&()>;
    using MakeLive = std::function<void(AppSpec)>;
    using SaveSiteSpec = std::function<QCoro::Task<void>(AppSpec)>;
    // Told, after a stored edit that sets the assistant's audiences, which of them are on, so the grants
    // of an audience switched off are withdrawn.
    using OnlineTools = std::function<QCoro::Task<void>(bool customers, bool team)>;

    SiteRoutes(LiveSpec live, MakeLive makeLive, SaveSiteSpec saveSiteSpec, OnlineTools onlineTools = {},
               int publicPageLimit = 10);

    // Answers "PUT _site" and gives true; false for any other request (nothing written).
    QCoro::Task<bool> siteRoutes(ApiRequest call);

    // Applies one edit body: makes the result live, then awaits the store. When the store fails the layout
    // before the edit comes back, unless a later edit has replaced it meanwhile, and the failure is thrown.
    QCoro::Task<SiteEditResult> edit(Json body);

    // The edit worked out against `current`, without waiting and without changing anything.
    static SiteEditResult merged(const Json& body, const AppSpec& current, int publicPageLimit);

    static std::optional<Block> newBlock(const Json& value);
    static Block editBlock(const Block& block, const Json& edits);

    // The sentence that refuses card payments while no card-payment set-up exists.
    static const char* const cardPaymentsRefusal;

private:
    LiveSpec _live;
    MakeLive _makeLive;
    SaveSiteSpec _saveSiteSpec;
    OnlineTools _onlineTools;
    int _publicPageLimit;
    // Counts the layouts this route made live, so a failed store restores only its own.
    std::uint64_t _generation = 0;
};

} // namespace harlune
