#pragma once

// The owners' frame over a fake engine model and the cloud side's gate on a workspace of the test's own.

#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/team_scope.h"
#include "brenvik_app/src/cloud/ui/owner_frame.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/page_registry.h"

#include "platform/async/wakeup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace brenvik::owner_frame_testing {

// Every permission a workspace role can hold.
inline QSet<QString> allPermissions() {
    QSet<QString> all;
    for (const PermissionEntry& entry : permissionCatalogue())
        all << entry.key;
    return all;
}

// The cloud side's host additions: its own pages (each a titled panel), the engine's stand-ins for the
// rest, and the gate of the workspace in `workspace` (none: no workspace is open).
class FrameHost {
public:
    explicit FrameHost(QQmlEngine& engine) {
        harlune::ui::registerStandInPages();
        for (const char* page : {"home", "calls", "settings", "management"}) {
            auto component = std::make_unique<QQmlComponent>(&engine);
            component->setData(QByteArray("import QtQuick\nRectangle { objectName: \"page-") + page +
                                   "\"; implicitHeight: 220; radius: 8; color: \"#00000010\"\n"
                                   " Text { x: 16; y: 16; text: \"" +
                                   page + "\" } }\n",
                               QUrl(QStringLiteral("qrc:/frame-test/%1.qml").arg(QLatin1String(page))));
            extras.pages.insert(QLatin1String(page), QVariant::fromValue<QObject*>(component.get()));
            _components.push_back(std::move(component));
        }
        extras.gate = [this](const QString& key) -> std::optional<bool> {
            if (refused.contains(key))
                return false;
            return canOpen(workspace ? &*workspace : nullptr, key);
        };
    }

    // A workspace of the person with exactly these permissions.
    void holding(QSet<QString> permissions) {
        Workspace open;
        open.id = QStringLiteral("biz_test");
        open.role = QStringLiteral("admin");
        open.permissions = std::move(permissions);
        workspace = open;
    }

    harlune::ui::UiExtras extras;
    std::optional<Workspace> workspace{};
    // Keys the gate refuses whatever the workspace allows.
    QStringList refused{};

private:
    std::vector<std::unique_ptr<QQmlComponent>> _components{};
};

// A phone check a test answers: every ask is recorded with its workspace and waits until answered.
class PhoneChecks {
public:
    OwnerFrame::PhoneReady check() {
        return [this](CloudSession& session, harlune::ui::AppModel&) { return wait(session.workspaceId()); };
    }

    void answer(int ask, bool ready) {
        Ask& pending = *_asks.at(std::size_t(ask));
        if (pending.answered)
            return;
        pending.answered = true;
        pending.ready = ready;
        pending.wakeup.wake();
    }

    QStringList asked{};

private:
    struct Ask {
        platform::Wakeup wakeup;
        bool answered = false;
        bool ready = false;
    };

    QCoro::Task<bool> wait(QString workspace) {
        asked << workspace;
        _asks.push_back(std::make_unique<Ask>());
        Ask* pending = _asks.back().get();
        co_await pending->wakeup.wait();
        co_return pending->ready;
    }

    std::vector<std::unique_ptr<Ask>> _asks{};
};

// The process-wide phone check for the life of a test.
class InstalledPhoneCheck {
public:
    explicit InstalledPhoneCheck(OwnerFrame::PhoneReady check) {
        OwnerFrame::setPhoneAvailability(std::move(check));
    }
    ~InstalledPhoneCheck() { OwnerFrame::setPhoneAvailability({}); }
};

// Answers every phone check at once.
inline OwnerFrame::PhoneReady phoneAnswer(bool ready) {
    return [ready](CloudSession&, harlune::ui::AppModel&) -> QCoro::Task<bool> { co_return ready; };
}

} // namespace brenvik::owner_frame_testing
