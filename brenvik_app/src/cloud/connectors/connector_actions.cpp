#include "brenvik_app/src/cloud/connectors/connector_actions.h"

#include "brenvik_app/src/cloud/connectors/connector_help.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace brenvik {

QCoro::Task<void> DesktopClipboard::setText(QString text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw ClipboardRefused();
    clipboard->setText(text);
    // A clipboard that did not take the text reads back something else.
    if (clipboard->text() != text)
        throw ClipboardRefused();
    co_return;
}

bool DesktopOpener::openInApp(const QUrl& /*address*/) {
    return false;
}

bool DesktopOpener::openInBrowser(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}

SystemConnectorActions::SystemConnectorActions(std::shared_ptr<ClipboardSeam> clipboard,
                                               std::shared_ptr<OpenerSeam> opener) {
    setSeams({std::move(clipboard), std::move(opener)});
}

SystemConnectorActions& SystemConnectorActions::instance() {
    static SystemConnectorActions actions(nullptr, nullptr);
    return actions;
}

SystemConnectorActions::Seams SystemConnectorActions::setSeams(Seams seams) {
    if (!seams.clipboard)
        seams.clipboard = std::make_shared<DesktopClipboard>();
    if (!seams.opener)
        seams.opener = std::make_shared<DesktopOpener>();
    std::swap(seams, _seams);
    return seams;
}

QCoro::Task<void> SystemConnectorActions::copy(QString text) {
    // The seam stays alive for the copy even if it is replaced meanwhile.
    const std::shared_ptr<ClipboardSeam> clipboard = _seams.clipboard;
    co_await clipboard->setText(std::move(text));
}

QCoro::Task<bool> SystemConnectorActions::open(QString address, bool browser) {
    if (!isHttpsAddress(address))
        co_return false;
    const QUrl url(address, QUrl::StrictMode);
    const std::shared_ptr<OpenerSeam> opener = _seams.opener;
    // A refusal of the assistant's application falls through to the browser; other failures pass on.
    if (!browser && opener->openInApp(url))
        co_return true;
    co_return opener->openInBrowser(url);
}

} // namespace brenvik
