#include "brenvik_app/src/cloud/mode/email_link_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/email_link_screen.h"
#include "brenvik_app/src/root/brenvik_app_state.h"
#include "brenvik_app/src/root/root_pages.h"

#include <QPointer>
#include <QUrl>

#include <memory>

namespace brenvik {
namespace {

// What the screen needs of the root: its link, a client of its own for the business app, and the root's
// ways back.
std::optional<EmailLinkScreenSetup> setupFromRoot(QObject* appState) {
    auto* root = qobject_cast<BrenvikAppState*>(appState);
    if (!root || !root->pendingLink())
        return std::nullopt;
    ControlApi::Options options;
    options.app = QStringLiteral("business");
    options.client = root->httpClient();
    QPointer<BrenvikAppState> held(root);
    options.language = [held] { return held ? held->locale() : QStringLiteral("en"); };
    EmailLinkScreenSetup setup;
    setup.link = *root->pendingLink();
    setup.api = std::make_shared<ControlApi>(root->apiBaseUrl(), std::move(options));
    setup.onDone = [held] {
        if (held)
            held->linkDone();
    };
    setup.onSignOut = [held] {
        if (held)
            held->signOutFromLink();
    };
    // The desktop keeps no address for the app, so there is no route to report.
    return setup;
}

} // namespace

void registerEmailLinkPage() {
    EmailLinkScreenState::setAppBinding(setupFromRoot);
    RootPages::add(RootPages::emailLinkScreen, QUrl(emailLinkPage));
}

} // namespace brenvik
