/*
 * Reads this device's names, link address and appearance straight from the engine and the app
 * state. The model keeps no copies, so a getter gives the current value whenever it is called, and
 * an empty text or false while its source is missing.
 */
#include "harlune/ui/desktop/companion/remote_settings.h"

#include "harlune/state/app_state.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/shared/shown_text.h"

namespace harlune::desk {

RemoteSettingsModel::RemoteSettingsModel(QObject* parent)
    : DeskViewModel(parent) {}

QString RemoteSettingsModel::name() const {
    const AppEngine* app = engine();
    return app ? harlune::ui::shownText(app->hostName(), maxValue) : QString();
}

QString RemoteSettingsModel::computer() const {
    const AppEngine* app = engine();
    return app && app->companionHostName() ? harlune::ui::shownText(*app->companionHostName(), maxValue)
                                           : QString();
}

QString RemoteSettingsModel::address() const {
    const AppEngine* app = engine();
    // The client exists only with a link, so it is tested before its base address is read.
    return app && app->hostClient() ? harlune::ui::shownText(app->hostClient()->base(), maxValue) : QString();
}

bool RemoteSettingsModel::dark() const {
    return state() && state()->darkAppearance();
}

void RemoteSettingsModel::toggleTheme() {
    // Nothing is started before the state is attached or once it no longer is.
    if (state() && state()->attached())
        run(state()->toggleTheme());
}

void RemoteSettingsModel::disconnectDevice() {
    if (engine() && state()->attached())
        run(engine()->unpair());
}

} // namespace harlune::desk

#include "moc_remote_settings.cpp"
