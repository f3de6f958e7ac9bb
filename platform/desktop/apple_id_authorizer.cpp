#include "platform/desktop/apple_id_authorizer.h"

#include <QGuiApplication>
#include <QTimer>

namespace platform {

void UnavailableAppleIdAuthorizer::perform(AppleIdRequest, Done done) {
    // Answered later, as the system's own facility would be, never from inside the call.
    QTimer::singleShot(0, [done = std::move(done)] { done(AppleIdError{true, failedCode}); });
}

QWindow* GuiAppWindowProvider::keyWindow() const {
    return QGuiApplication::focusWindow();
}

QWindow* GuiAppWindowProvider::mainWindow() const {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace platform
