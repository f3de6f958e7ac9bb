#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/owner_tools/owner_tools.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppServer;

// The owner's tools for the website: its settings, its look within the design system, taking it offline
// and back, and template updates. A change becomes the running layout at once and is then stored; when
// storing fails the layout before comes back.
class WebsiteTools {
public:
    static AppTool websiteSettingsTool(AppServer& server);
    static AppTool websiteChangeTool(AppServer& server);
    static AppTool websiteLookTool(AppServer& server);
    static AppTool websitePublishTool(AppServer& server);
    static AppTool websiteUpdateTool(AppServer& server);

    static QCoro::Task<QString> websiteSettings(OwnerCall call);
    static QCoro::Task<QString> websiteChange(OwnerCall call);
    static QCoro::Task<QString> websiteLook(OwnerCall call);
    static QCoro::Task<QString> websitePublish(OwnerCall call);
    static QCoro::Task<QString> websiteUpdate(OwnerCall call);
};

} // namespace harlune
