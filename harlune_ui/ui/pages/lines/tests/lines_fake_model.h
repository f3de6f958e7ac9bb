#pragma once

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/calls/tests/calls_fixture.h"
#include "platform/async/wakeup.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QStringList>

#include <map>
#include <memory>
#include <stdexcept>

namespace harlune::ui::testing {

// The lines page's engine: the "lines" table in scripted rows, the SIP sign-in states and gateway rows a
// test sets, and every line change recorded in `lineCalls`. A change answers `answer`, fails with
// `failWith` when set, and waits for `gate` while `holding`.
class LinesFakeModel : public FakeAppModel {
public:
    ScriptedData data;
    bool hosted = false;
    std::map<qint64, SipLineStatus> sip{};
    QList<QPair<QString, QString>> gateway{};
    QStringList lineCalls{};
    QString answer = QStringLiteral("Done.");
    QString failWith{};
    bool holding = false;
    // Changes that gave their answer or failed.
    int settled = 0;
    std::shared_ptr<platform::Wakeup> gate = std::make_shared<platform::Wakeup>();

    LinesFakeModel() { dataService = &data; }

    void putLines(QList<Json> rows) {
        data.tables["lines"] = std::move(rows);
        notifyListeners();
    }

    bool isHosted() const override { return hosted; }
    std::map<qint64, SipLineStatus> sipStatus() const override { return sip; }
    QList<QPair<QString, QString>> gatewaySteps(const Json&) const override { return gateway; }

    QCoro::Task<QString> setLineAnswer(qint64 id, AnswerMode mode, std::optional<int> seconds) override {
        lineCalls << QStringLiteral("answer %1 %2 %3")
                         .arg(id)
                         .arg(answerModeName(mode))
                         .arg(seconds ? QString::number(*seconds) : QStringLiteral("-"));
        auto task = settle();
        QString reply = co_await std::move(task);
        co_return reply;
    }
    QCoro::Task<QString> setInbound(qint64 id, bool on) override {
        lineCalls << QStringLiteral("inbound %1 %2").arg(id).arg(on ? "on" : "off");
        auto task = settle();
        QString reply = co_await std::move(task);
        co_return reply;
    }
    QCoro::Task<void> removeLine(qint64 id) override {
        lineCalls << QStringLiteral("remove %1").arg(id);
        QList<Json>& rows = data.tables["lines"];
        rows.removeIf([id](const Json& row) { return row.value("id", 0) == id; });
        notifyListeners();
        co_return;
    }

private:
    QCoro::Task<QString> settle() {
        if (holding) {
            auto waiting = gate;
            co_await waiting->wait();
        }
        ++settled;
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        // Copied: a co_return of a member would move it away.
        QString reply = answer;
        co_return reply;
    }
};

inline Json lineRow(qint64 id, const char* provider, const char* label, const char* number, Json config,
                    const char* status = "saved") {
    return Json{{"id", id},
                {"provider", provider},
                {"label", label},
                {"number", number},
                {"config", config.is_string() ? config : Json(platform::dumpJson(config))},
                {"status", status}};
}

} // namespace harlune::ui::testing
