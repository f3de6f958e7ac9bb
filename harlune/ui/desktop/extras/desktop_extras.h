#pragma once

class QObject;
class QQmlEngine;

namespace harlune::ui {
class UiExtras;
}

namespace harlune::desk {

// The desktop application's additions to the engine UI: the pages that only make sense on the computer that
// runs the engine (talk, models, voice & hearing, this computer, voice server, paired devices), its panels
// for the shared pages' slots, and the companion pairing screen. Views are made in `engine`, the engine of
// the window that shows them; each page is made afresh every time it opens. A new record on each call, owned
// by `parent`.
harlune::ui::UiExtras* desktopExtras(QQmlEngine& engine, QObject* parent = nullptr);

} // namespace harlune::desk
