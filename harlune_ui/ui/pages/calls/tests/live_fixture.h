/*
 * Stands in for the app model in tests of the live calls panel. Reads return public fields that a
 * test fills directly, while actions are written to the inherited calls log as text and have no
 * other effect. Setting a field notifies nobody, so a test that changes one while the panel is
 * shown calls notifyListeners() afterwards.
 */
#pragma once

#include "harlune_ui/state/testing/fake_app_model.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace harlune::ui::testing {

// The fake engine model with a live-call state a test sets, and the voice test operations recorded.
class LiveFakeModel : public FakeAppModel {
    Q_OBJECT
public:
    using FakeAppModel::FakeAppModel;

    std::map<QString, LiveCallInfo> live{};
    std::map<QString, QList<LiveLine>> text{};
    QList<RecentLiveCall> recent{};
    std::map<QString, RingingCall> ringingCalls{};
    std::map<QString, QString> asCaller{};
    std::map<QString, QString> taken{};
    QSet<QString> speaking{};
    bool tests = false;
    bool voiceTests = false;
    // The panel's button counts these: one port gives "Voice test call (1 on)".
    QList<int> ports{};
    QList<Json> personas{};
    QList<VoiceTestAgent> agents{};
    QString owner = QStringLiteral("Sam");
    // Not owned. While this or rooms is null, the matching accessor throws, because a reference
    // cannot say that nothing is there.
    CallMonitor* monitor = nullptr;
    harlune::CallRoomsApi* rooms = nullptr;
    // Set: voicePersonas() fails with it.
    std::optional<QString> personasFailure{};

    std::map<QString, LiveCallInfo> liveCalls() const override { return live; }
    std::map<QString, QList<LiveLine>> liveText() const override { return text; }
    QList<RecentLiveCall> recentLive() const override { return recent; }
    std::map<QString, RingingCall> ringing() const override { return ringingCalls; }
    std::map<QString, QString> callerAs() const override { return asCaller; }
    std::map<QString, QString> takenOver() const override { return taken; }
    QSet<QString> ownerSpeaking() const override { return speaking; }
    bool testsRunning() const override { return tests; }
    bool canVoiceTest() const override { return voiceTests; }
    QList<int> voiceTestPorts() const override { return ports; }
    QString ownerName() const override { return owner; }
    void releaseCall(const QString& room) override { calls << QStringLiteral("releaseCall=") + room; }
    QCoro::Task<QList<VoiceTestAgent>> voiceTestAgents() override { co_return agents; }
    QCoro::Task<QList<Json>> voicePersonas() override {
        // Thrown inside a coroutine, the error reaches whoever awaits the task and not the plain
        // call.
        if (personasFailure)
            throw std::runtime_error(personasFailure->toStdString());
        co_return personas;
    }
    QCoro::Task<void> startVoiceTest(Json persona, std::optional<qint64> agentId) override {
        // The persona is logged as JSON, so a string id keeps its quotes: "cut" with agent 7 gives
        // startVoiceTest="cut",7. Without an agent the entry ends in "none".
        calls << QStringLiteral("startVoiceTest=%1,%2")
                     .arg(platform::dumpJsonQ(persona),
                          agentId ? QString::number(*agentId) : QStringLiteral("none"));
        co_return;
    }
    void stopVoiceTests() override { calls << QStringLiteral("stopVoiceTests"); }
    CallMonitor& callMonitor() override {
        if (!monitor)
            throw std::logic_error("no call monitor in this test");
        return *monitor;
    }
    harlune::CallRoomsApi& callRooms() override {
        if (!rooms)
            throw std::logic_error("no call rooms in this test");
        return *rooms;
    }
};

} // namespace harlune::ui::testing
