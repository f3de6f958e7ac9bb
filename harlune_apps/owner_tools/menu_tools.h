#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/order_apps/menu_dietary.h"
#include "harlune_apps/owner_tools/owner_tools.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace harlune {

class AppData;
class AppServer;

// The owner's tools that keep the menu right: what dishes still lack, their allergens and diets (shown
// first, stored only after the owner's yes, all or nothing), and taking dishes off the menu for a while.
// Allergy facts are the business's own: nothing here makes any up.
class MenuTools {
public:
    static AppTool needsFixingTool(AppServer& server);
    static AppTool setDietaryTool(AppServer& server);
    static AppTool setAvailableTool(AppServer& server);

    static QCoro::Task<QString> needsFixing(AppServer& server);
    static QCoro::Task<QString> setDietary(AppServer& server, Json args, bool confirm);
    static QCoro::Task<QString> setAvailable(AppServer& server, Json args, QString by);

    // The preview line of one answer: the dish, its allergens and its diets as they would be stored.
    static QString previewLine(const DishAnswer& answer);
    // Stores every answer in one transaction under the app's lock: all of them or, on any failure, none.
    static QCoro::Task<void> saveAll(AppData& data, std::vector<DishAnswer> answers);
};

} // namespace harlune
