#pragma once

#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "platform/async/wakeup.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace harlune::ui::testing {

// One db().all() as it was asked for.
struct AskedRows {
    QString table;
    std::optional<QString> where;
    std::optional<QList<Json>> args;
    std::optional<QString> orderBy;
};

// Rows for a view test: every table answers `answer` (or its own entry in `tables`), fails while `fails`,
// and holds each answer until the test wakes that query's entry in `holds` while `hold` is set. The
// answer is the one set when the query was asked.
class ScriptedData : public DataApi {
public:
    QList<Json> answer{};
    std::map<QString, QList<Json>> tables{};
    bool fails = false;
    bool hold = false;
    QList<std::shared_ptr<platform::Wakeup>> holds{};
    QList<AskedRows> asked{};
    QList<QString> updates{};
    // Queries that gave their answer (or failed), held ones included once woken.
    int answered = 0;

    QCoro::Task<QList<Json>> all(QString table, std::optional<QString> where, std::optional<QList<Json>> args,
                                 std::optional<QString> orderBy) override {
        asked.append({table, where, args, orderBy});
        const auto own = tables.find(table);
        QList<Json> rows = own != tables.end() ? own->second : answer;
        const bool failing = fails;
        if (hold) {
            auto wakeup = std::make_shared<platform::Wakeup>();
            holds.append(wakeup);
            co_await wakeup->wait();
        }
        ++answered;
        if (failing)
            throw std::runtime_error("no such table");
        co_return rows;
    }
    QCoro::Task<qint64> count(QString, std::optional<QString>) override { co_return 0; }
    QCoro::Task<qint64> insert(QString, Json) override { co_return 0; }
    QCoro::Task<void> update(QString table, qint64 id, Json values) override {
        updates.append(QStringLiteral("%1/%2=%3").arg(table).arg(id).arg(platform::dumpJsonQ(values)));
        co_return;
    }
    QCoro::Task<void> delete_(QString, qint64) override { co_return; }
    QCoro::Task<std::optional<QString>> setting(QString) override { co_return std::nullopt; }
    QCoro::Task<void> setSetting(QString, QString) override { co_return; }
    QCoro::Task<void> seedDefaults(QString) override { co_return; }
    QCoro::Task<void> unlinkSkills(qint64) override { co_return; }
    QString path() const override { return {}; }
};

// Rows with just an id and a title, in the given order.
inline QList<Json> rowsWithIds(const QList<int>& ids, const QString& title = QStringLiteral("row")) {
    QList<Json> rows;
    for (int id : ids)
        rows.append(Json{{"id", id}, {"title", platform::toStdString(title)}});
    return rows;
}

// The fake engine model with the AI, lines and call settings a test sets; changes are recorded in `calls`
// and applied, deleting a call fails while `deleteFails`.
class CallsFakeModel : public FakeAppModel {
    Q_OBJECT
public:
    using FakeAppModel::FakeAppModel;

    bool ready = true;
    QString label = QStringLiteral("Llama 3.2");
    bool cloud = false;
    bool server = false;
    int linesValue = 1;
    int maxLinesValue = 4;
    bool record = false;
    bool deleteFails = false;

    bool aiReady() const override { return ready; }
    QString modelLabel() const override { return label; }
    bool usingCloud() const override { return cloud; }
    bool usingServer() const override { return server; }
    int lines() const override { return linesValue; }
    int maxLines() const override { return maxLinesValue; }
    bool recordCalls() const override { return record; }
    QCoro::Task<void> setLines(int count) override {
        calls << QStringLiteral("setLines=%1").arg(count);
        linesValue = count;
        notifyListeners();
        co_return;
    }
    QCoro::Task<void> setRecordCalls(bool on) override {
        calls << QStringLiteral("setRecordCalls=%1").arg(on ? 1 : 0);
        record = on;
        notifyListeners();
        co_return;
    }
    QCoro::Task<void> deleteCall(qint64 id) override {
        calls << QStringLiteral("deleteCall=%1").arg(id);
        if (deleteFails)
            throw std::runtime_error("database is locked");
        co_return;
    }
};

} // namespace harlune::ui::testing
