#pragma once

#include "brenvik_app/src/root/brenvik_app_state.h"
#include "brenvik_business/startup/app_startup.h"

#include <functional>
#include <memory>

namespace brenvik {

class MainWindow;

// The root view of the window: a root state over the start-up's context and the root page over it. Each run
// makes both afresh, so a restart keeps nothing of the tree it replaces.
class AppRoot {
public:
    static inline const QString rootPage = QStringLiteral("qrc:/Brenvik/Root/BrenvikApp.qml");
    // The options of each new root state (the sign-in's secure storage, peers of tests).
    using StateOptions = std::function<BrenvikAppState::Options()>;

    AppRoot(MainWindow& window, StateOptions options);
    ~AppRoot();

    // Replaces the current root, if any, with a new one over `context`.
    void run(const StartupContext& context);
    BrenvikAppState* state() const { return _state.get(); }
    // How many roots were made so far.
    int generation() const { return _generation; }

private:
    MainWindow& _window;
    StateOptions _options;
    std::unique_ptr<BrenvikAppState> _state;
    int _generation = 0;
};

} // namespace brenvik
