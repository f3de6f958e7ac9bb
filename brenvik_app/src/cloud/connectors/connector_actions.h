#pragma once

#include "platform/core/user_error.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>

namespace brenvik {

// The system's clipboard refused the text.
class ClipboardRefused : public platform::UserError {
public:
    ClipboardRefused()
        : platform::UserError(QStringLiteral("Could not copy. Please try again.")) {}
};

// The two system operations the connector help needs.
class ConnectorActions {
public:
    virtual ~ConnectorActions() = default;
    // Completes once the system clipboard holds `text`; throws when it refuses.
    virtual QCoro::Task<void> copy(QString text) = 0;
    // Opens `address`: unless `browser`, first in the assistant's own application, then in the browser;
    // true once one of them opened it.
    virtual QCoro::Task<bool> open(QString address, bool browser) = 0;
};

// Where copied texts go (a seam so that tests never touch the desktop's clipboard).
class ClipboardSeam {
public:
    virtual ~ClipboardSeam() = default;
    // Throws ClipboardRefused when the clipboard does not take the text.
    virtual QCoro::Task<void> setText(QString text) = 0;
};

// What opens addresses (a seam so that tests never start a browser).
class OpenerSeam {
public:
    virtual ~OpenerSeam() = default;
    // Opens the address in a native application other than the browser; false when the system refuses.
    virtual bool openInApp(const QUrl& address) = 0;
    // Opens the address in the external browser; the system's answer.
    virtual bool openInBrowser(const QUrl& address) = 0;
};

// The application's clipboard, checked after writing.
class DesktopClipboard : public ClipboardSeam {
public:
    QCoro::Task<void> setText(QString text) override;
};

// The desktop's opener: it has no application-only open, so every address goes to the browser.
class DesktopOpener : public OpenerSeam {
public:
    bool openInApp(const QUrl& address) override;
    bool openInBrowser(const QUrl& address) override;
};

// The connector actions over the system's clipboard and opener; every connector view uses the one
// instance(). Only https addresses are opened: anything else is answered false without asking the system.
class SystemConnectorActions : public ConnectorActions {
public:
    SystemConnectorActions(std::shared_ptr<ClipboardSeam> clipboard, std::shared_ptr<OpenerSeam> opener);

    static SystemConnectorActions& instance();
    // Replaces the seams of instance() (null: the desktop's); returns the ones it had.
    struct Seams {
        std::shared_ptr<ClipboardSeam> clipboard{};
        std::shared_ptr<OpenerSeam> opener{};
    };
    Seams setSeams(Seams seams);

    QCoro::Task<void> copy(QString text) override;
    QCoro::Task<bool> open(QString address, bool browser) override;

private:
    Seams _seams{};
};

} // namespace brenvik
