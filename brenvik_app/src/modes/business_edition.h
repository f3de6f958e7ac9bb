#pragma once

#include "brenvik_app/src/local_ai/menu_on_device.h"
#include "brenvik_app/src/modes/app_mode.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <optional>

namespace brenvik {

class Edition;

// The business application as an edition: its edition object, the process-wide hooks it installs, and the
// home each app mode gives.
class BusinessEdition {
public:
    // The first-run chooser, the cloud client, or the engine on this computer (local and pair mode).
    enum class Home { chooser, cloud, local };

    // The menu import's on-device reader: a chat function on this device's own model, or none.
    using MenuReader = std::function<QCoro::Task<std::optional<DeviceChat>>()>;

    // Edition::business(): id "business", name "Brenvik Business".
    static Edition* edition();

    // Installs the edition's process-wide hooks: the on-device menu reader. The call services and push
    // stay idle until the cloud side's calls exist.
    static void install();
    // The installed menu reader; null before install().
    static const MenuReader& menuReader();

    static Home homeFor(std::optional<AppMode> mode);
    // The view of that home in this module; empty for the cloud client, which the root finds by name.
    static QUrl homeView(Home home);
};

} // namespace brenvik
