#pragma once

// What the calls tests stand in for: the engine's calls front, its database for the callers' messages, and
// an engine model with a settable call state.

#include "brenvik_app/src/cloud/business/engine/calls_api.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "platform/core/user_error.h"
#include "platform/testing/scripted_media_room.h"

#include <QList>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::calls_testing {

// A call row as the engine lists it.
inline Json callJson(qint64 id, Json extra = Json::object()) {
    Json row{{"id", id},         {"who", "Sam"},       {"number", "+447700900123"}, {"at", 1767225600000},
             {"duration_s", 65}, {"outcome", "order"}, {"line", "Two pizzas"}};
    row.update(extra);
    return row;
}

// The next `count` calls below `first`, newest first.
inline QList<CallRow> callPage(qint64 first, int count) {
    QList<CallRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append(CallRow::fromJson(callJson(first - i)));
    return rows;
}

// The calls front with answers the test queues: each recent() takes the next page (or failure); a closed
// gate holds the answer. What was asked is kept.
class ScriptedCalls : public CallsApi {
public:
    struct Script {
        std::deque<QList<CallRow>> pages;
        std::deque<std::optional<QString>> failures; // none: answers
        std::vector<std::optional<qint64>> befores;
        std::vector<qint64> details;
        std::optional<CallDetail> detail;
        std::optional<QString> detailFailure;
        platform::testing::ScriptedGate gate;
    };
    explicit ScriptedCalls(std::shared_ptr<Script> script)
        : _script(std::move(script)) {}

    QCoro::Task<QList<CallRow>> recent(std::optional<qint64> before) const override {
        const std::shared_ptr<Script> script = _script;
        script->befores.push_back(before);
        std::optional<QString> failure;
        if (!script->failures.empty()) {
            failure = script->failures.front();
            script->failures.pop_front();
        }
        QList<CallRow> page;
        if (!failure && !script->pages.empty()) {
            page = script->pages.front();
            script->pages.pop_front();
        }
        co_await script->gate.pass();
        if (failure)
            throw platform::UserError(*failure);
        co_return page;
    }
    QCoro::Task<CallDetail> detail(qint64 id) const override {
        const std::shared_ptr<Script> script = _script;
        script->details.push_back(id);
        co_await script->gate.pass();
        if (script->detailFailure)
            throw platform::UserError(*script->detailFailure);
        co_return script->detail.value_or(CallDetail{});
    }

private:
    std::shared_ptr<Script> _script;
};

// The "requests" table of the engine as the data calls see it: a condition must keep its values apart as
// "?" arguments, as the link's dispatcher takes them.
class RequestsData : public harlune::ui::DataApi {
public:
    QList<Json> requests;
    std::vector<QString> wheres;
    std::vector<QList<Json>> argsSeen;
    std::vector<std::pair<qint64, Json>> updates;

    QCoro::Task<QList<Json>> all(QString table, std::optional<QString> where, std::optional<QList<Json>> args,
                                 std::optional<QString> orderBy) override {
        wheres.push_back(where.value_or(QString()));
        argsSeen.push_back(args.value_or(QList<Json>{}));
        if (table != u"requests" || where != u"status = ? AND kind = ?" || !args || args->size() != 2 ||
            orderBy != u"id DESC")
            throw platform::UserError(QStringLiteral("That query isn’t allowed."));
        QList<Json> out;
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->value("status", Json()) == (*args)[0] && it->value("kind", Json()) == (*args)[1])
                out.append(*it);
        }
        co_return out;
    }
    QCoro::Task<qint64> count(QString, std::optional<QString>) override { co_return 0; }
    QCoro::Task<qint64> insert(QString, Json) override { co_return 0; }
    QCoro::Task<void> update(QString table, qint64 id, Json values) override {
        updates.emplace_back(id, values);
        for (Json& row : requests) {
            if (table == u"requests" && row.value("id", Json()) == Json(id))
                row.update(values);
        }
        co_return;
    }
    QCoro::Task<void> delete_(QString, qint64) override { co_return; }
    QCoro::Task<std::optional<QString>> setting(QString) override { co_return std::nullopt; }
    QCoro::Task<void> setSetting(QString, QString) override { co_return; }
    QCoro::Task<void> seedDefaults(QString) override { co_return; }
    QCoro::Task<void> unlinkSkills(qint64) override { co_return; }
    QString path() const override { return {}; }
};

// The engine model with the call settings and live calls a test sets; a setting change waits at `gate`
// and fails with `failure` when set.
class CallsFakeModel : public harlune::ui::testing::FakeAppModel {
    Q_OBJECT
public:
    using FakeAppModel::FakeAppModel;

    bool record = false;
    int linesValue = 1;
    int maxLinesValue = 10;
    std::optional<QString> failure{};
    platform::testing::ScriptedGate gate;

    std::map<QString, harlune::ui::LiveCallInfo> live{};
    std::map<QString, QList<harlune::LiveLine>> text{};
    std::map<QString, harlune::ui::RingingCall> ringingCalls{};
    std::map<QString, QString> asCaller{};
    std::map<QString, QString> taken{};
    QSet<QString> speaking{};
    bool tests = false;
    QString owner = QStringLiteral("Sam");
    harlune::ui::CallMonitor* monitor = nullptr;

    bool recordCalls() const override { return record; }
    int lines() const override { return linesValue; }
    int maxLines() const override { return maxLinesValue; }
    QCoro::Task<void> setRecordCalls(bool on) override {
        calls << QStringLiteral("setRecordCalls=%1").arg(int(on));
        co_await gate.pass();
        if (failure)
            throw platform::UserError(*failure);
        record = on;
        notifyListeners();
    }
    QCoro::Task<void> setLines(int count) override {
        calls << QStringLiteral("setLines=%1").arg(count);
        co_await gate.pass();
        if (failure)
            throw platform::UserError(*failure);
        linesValue = count;
        notifyListeners();
    }

    std::map<QString, harlune::ui::LiveCallInfo> liveCalls() const override { return live; }
    std::map<QString, QList<harlune::LiveLine>> liveText() const override { return text; }
    std::map<QString, harlune::ui::RingingCall> ringing() const override { return ringingCalls; }
    std::map<QString, QString> callerAs() const override { return asCaller; }
    std::map<QString, QString> takenOver() const override { return taken; }
    QSet<QString> ownerSpeaking() const override { return speaking; }
    bool testsRunning() const override { return tests; }
    QString ownerName() const override { return owner; }
    void releaseCall(const QString& room) override { calls << QStringLiteral("releaseCall=") + room; }
    harlune::ui::CallMonitor& callMonitor() override {
        if (!monitor)
            throw std::logic_error("no call monitor in this test");
        return *monitor;
    }
    // Tests tell the views that the state changed.
    void changedNow() { notifyListeners(); }
};

} // namespace brenvik::calls_testing
