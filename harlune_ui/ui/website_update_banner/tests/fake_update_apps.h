#pragma once

#include "harlune_ui/state/testing/stub_apps_api.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::ui::testing {

// An apps service that scripts only the website updates; any other call is a programming error.
class FakeUpdateApps : public StubAppsApi {
public:
    struct Outcome {
        QStringList added{};
        // Thrown as the person's sentence instead of an answer.
        std::optional<QString> failure{};
    };

    std::vector<WebsiteUpdate> list{};
    std::optional<QString> listFailure{};
    int listCalls = 0;
    std::map<qint64, Outcome> outcomes{};
    QList<qint64> updated{};
    // While set, updateWebsite waits for release.wake().
    bool holdUpdates = false;
    platform::Wakeup release{};

    QCoro::Task<std::vector<WebsiteUpdate>> websiteUpdates() override {
        ++listCalls;
        if (listFailure)
            throw platform::UserError(*listFailure);
        std::vector<WebsiteUpdate> answer = list;
        co_return answer;
    }

    QCoro::Task<QStringList> updateWebsite(qint64 id) override {
        updated << id;
        if (holdUpdates) {
            auto waiting = release.wait();
            co_await waiting;
        }
        const auto found = outcomes.find(id);
        const Outcome outcome = found == outcomes.end() ? Outcome{} : found->second;
        if (outcome.failure)
            throw platform::UserError(*outcome.failure);
        // As the engine does: an app that took new things no longer has an update.
        if (!outcome.added.isEmpty())
            std::erase_if(list, [id](const WebsiteUpdate& update) { return update.id == id; });
        QStringList added = outcome.added;
        co_return added;
    }
};

} // namespace harlune::ui::testing
