#pragma once

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QStringList>

#include <stdexcept>

namespace harlune::ui::testing {

// The "lines" table as the dialogs write it: inserts and updates recorded in order, a failure on request.
class LinesTable : public DataApi {
public:
    QList<Json> rows{};
    QStringList writes{};
    QString failWith{};
    qint64 nextId = 7;

    const Json* row(qint64 id) const {
        for (const Json& row : rows)
            if (row.value("id", qint64(0)) == id)
                return &row;
        return nullptr;
    }

    QCoro::Task<QList<Json>> all(QString, std::optional<QString>, std::optional<QList<Json>>,
                                 std::optional<QString>) override {
        co_return rows;
    }
    QCoro::Task<qint64> count(QString, std::optional<QString>) override { co_return rows.size(); }
    QCoro::Task<qint64> insert(QString table, Json values) override {
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        values["id"] = nextId;
        rows.append(values);
        writes << QStringLiteral("insert %1 %2").arg(table).arg(nextId);
        co_return nextId++;
    }
    QCoro::Task<void> update(QString table, qint64 id, Json values) override {
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        writes << QStringLiteral("update %1 %2").arg(table).arg(id);
        for (Json& row : rows)
            if (row.value("id", qint64(0)) == id)
                for (const auto& [key, value] : values.items())
                    row[key] = value;
        co_return;
    }
    QCoro::Task<void> delete_(QString, qint64) override { co_return; }
    QCoro::Task<std::optional<QString>> setting(QString) override { co_return std::nullopt; }
    QCoro::Task<void> setSetting(QString, QString) override { co_return; }
    QCoro::Task<void> seedDefaults(QString) override { co_return; }
    QCoro::Task<void> unlinkSkills(qint64) override { co_return; }
    QString path() const override { return {}; }
};

// The engine as the dialogs see it: where it runs, the line table, and what connecting and testing a line
// answer; every such call is recorded in `calls`.
class DialogsFakeModel : public FakeAppModel {
public:
    LinesTable table;
    bool hosted = false;
    QString connectAnswer = QStringLiteral("Connected.");
    SipLineTest testAnswer{true, QStringLiteral("Signed in.")};
    QString answerAnswer = QStringLiteral("Answering changed.");
    Json testedWith{};
    std::optional<qint64> testedLine{};

    DialogsFakeModel() { dataService = &table; }

    bool isHosted() const override { return hosted; }
    QCoro::Task<QString> connectLine(qint64 id) override {
        calls << QStringLiteral("connectLine=%1").arg(id);
        co_return connectAnswer;
    }
    QCoro::Task<SipLineTest> testSipLine(Json details, std::optional<qint64> lineId) override {
        calls << QStringLiteral("testSipLine");
        testedWith = details;
        testedLine = lineId;
        co_return testAnswer;
    }
    QCoro::Task<QString> setLineAnswer(qint64 id, AnswerMode mode, std::optional<int> seconds) override {
        calls << QStringLiteral("setLineAnswer=%1 %2 %3")
                     .arg(id)
                     .arg(answerModeName(mode))
                     .arg(seconds.value_or(-1));
        co_return answerAnswer;
    }
};

} // namespace harlune::ui::testing
