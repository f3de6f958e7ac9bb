#pragma once

#include "harlune_ui/state/testing/stub_apps_api.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::ui::testing {

// An apps service that scripts only the website-address check and set; any other call is a programming
// error. Each call is recorded; a held call waits until the test releases it, so answers can be made to
// arrive in any order.
class FakeSiteApps : public StubAppsApi {
public:
    struct Check {
        QString name{};
        qint64 id{0};
    };

    // The answer for each name; a name not listed gets none.
    std::map<QString, std::optional<AddressCheck>> answers{};
    // Thrown as the person's sentence instead of an answer.
    std::optional<QString> checkFailure{};
    QList<Check> checks{};
    bool holdChecks = false;

    // The set's answer: none when the name was set, else the sentence.
    std::optional<QString> setAnswer{};
    bool setFails = false;
    QList<QPair<qint64, QString>> sets{};
    bool holdSets = false;

    // The n-th held call (in the order asked) goes on.
    void releaseCheck(int n) { _heldChecks.at(std::size_t(n))->wake(); }
    void releaseSet(int n) { _heldSets.at(std::size_t(n))->wake(); }
    int heldChecks() const { return int(_heldChecks.size()); }
    int heldSets() const { return int(_heldSets.size()); }

    QCoro::Task<std::optional<AddressCheck>> checkAddress(QString address, qint64 id) override {
        checks.append({address, id});
        const auto found = answers.find(address);
        const std::optional<AddressCheck> answer = found == answers.end() ? std::nullopt : found->second;
        const std::optional<QString> failure = checkFailure;
        if (holdChecks) {
            _heldChecks.push_back(std::make_unique<platform::Wakeup>());
            auto waiting = _heldChecks.back()->wait();
            co_await waiting;
        }
        if (failure)
            throw platform::UserError(*failure);
        co_return answer;
    }

    QCoro::Task<std::optional<QString>> setAddress(qint64 id, QString address) override {
        sets.append({id, address});
        const std::optional<QString> answer = setAnswer;
        const bool fails = setFails;
        if (holdSets) {
            _heldSets.push_back(std::make_unique<platform::Wakeup>());
            auto waiting = _heldSets.back()->wait();
            co_await waiting;
        }
        if (fails)
            throw platform::UserError(QStringLiteral("The engine is not running."));
        co_return answer;
    }

private:
    std::vector<std::unique_ptr<platform::Wakeup>> _heldChecks{};
    std::vector<std::unique_ptr<platform::Wakeup>> _heldSets{};
};

} // namespace harlune::ui::testing
