/*
 * Stands in for the deliveries api by turning each method into a recorded call with a scripted
 * reply. An override builds its params and passes them through ask to respond, which stores the
 * call, picks the reply, waits if calls are held, and then returns or throws; the override
 * converts what comes back into its own result type. Replies are picked when the call arrives, so
 * a test queues them beforehand.
 */
#pragma once

// A DeliveriesApi whose answers the test gives: each call is recorded ({"method", "params"} as the remote
// api would send them) and answered from a queue per method (a Json answer, or a failure), optionally held
// until released, for what the real engine cannot be made to do on cue (answers out of order, late answers,
// failures of one call).

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"

#include <QCoroSignal>
#include <QObject>

#include <deque>
#include <map>
#include <variant>
#include <vector>

namespace brenvik::deliveries_testing {

// QObject comes first among the bases, as moc requires, and is there for the released signal that
// held calls wait on.
class ScriptedDeliveriesApi : public QObject, public DeliveriesApi {
    Q_OBJECT
public:
    struct Call {
        QString method;
        Json params;
    };
    // An answer, or the message of an RpcFailure the call fails with.
    using Answer = std::variant<Json, QString>;

    // In order of arrival over all methods. The position plus one is the number release() takes,
    // so emptying this list would start the numbering again.
    std::vector<Call> calls;
    // Per method, answered oldest first; a method without answers left answers null (or the board below).
    std::map<QString, std::deque<Answer>> answers;
    // "deliveries.board" answers this while its queue is empty.
    Json boardAnswer =
        Json{{"app", 1}, {"drivers", Json::array()}, {"orders", Json::array()}, {"done", Json::array()}};
    // Held calls wait for release(n), n counting every call from 1.
    bool hold = false;
    // Goes up once a held call has been recorded and down when that call resumes, so a test can
    // wait for it before checking or releasing.
    int waiting = 0;

    // The type of the answer decides the outcome: a QString is a failure message, so a plain text
    // meant as a successful answer has to be wrapped in Json.
    void answer(const QString& method, Answer answer) { answers[method].push_back(std::move(answer)); }
    void fail(const QString& method, const QString& message) { answer(method, message); }
    // Reaches only calls already waiting. A release sent before its call arrives is not
    // remembered, and that call would go on waiting.
    void release(int call) { emit released(call); }
    int count(const QString& method) const {
        int n = 0;
        for (const Call& call : calls)
            n += call.method == method ? 1 : 0;
        return n;
    }
    // The params of the nth call of the method; null when there is none.
    Json sent(const QString& method, int nth = 0) const {
        // nth goes down only on a matching method, because the name is tested first. With the
        // calls board, photo, photo and nth = 1, the board is passed over, the first photo lowers
        // nth to 0 and the second is returned.
        for (const Call& call : calls) {
            if (call.method == method && nth-- == 0)
                return call.params;
        }
        return Json();
    }

    QCoro::Task<DeliveryBoard> board() override {
        // A QCoro task starts running when it is created, so the call is recorded on this line,
        // before the co_await.
        auto asking = ask(QStringLiteral("deliveries.board"), Json::object());
        const Json answer = co_await std::move(asking);
        co_return DeliveryBoard::fromJson(asJsonMap(answer));
    }
    QCoro::Task<Json> history(std::optional<Json> before) override {
        Json params = Json::object();
        // A missing value and a null one both leave the key out.
        if (before && !before->is_null())
            params["before"] = *before;
        auto asking = ask(QStringLiteral("deliveries.history"), std::move(params));
        const Json answer = co_await std::move(asking);
        co_return asJsonMap(answer);
    }
    QCoro::Task<Delivery> assign(Json order, std::optional<QString> driver) override {
        // Without a driver the key is still sent, with null as its value.
        Json params{{"order", order}, {"driver", driver ? Json(driver->toStdString()) : Json()}};
        auto asking = ask(QStringLiteral("deliveries.assign"), std::move(params));
        const Json answer = co_await std::move(asking);
        co_return Delivery::fromJson(asJsonMap(answer));
    }
    QCoro::Task<std::vector<Delivery>> reorder(QString driver, std::vector<Json> orders) override {
        Json params{{"driver", driver.toStdString()}, {"orders", Json(orders)}};
        auto asking = ask(QStringLiteral("deliveries.reorder"), std::move(params));
        const Json answer = co_await std::move(asking);
        co_return deliveries(answer);
    }
    QCoro::Task<std::vector<Delivery>> optimise(QString driver) override {
        Json params{{"driver", driver.toStdString()}};
        auto asking = ask(QStringLiteral("deliveries.optimise"), std::move(params));
        const Json answer = co_await std::move(asking);
        co_return deliveries(answer);
    }
    QCoro::Task<Delivery> locate(Json order, double lat, double lng) override {
        Json params{{"order", order}, {"lat", lat}, {"lng", lng}};
        auto asking = ask(QStringLiteral("deliveries.locate"), std::move(params));
        const Json answer = co_await std::move(asking);
        co_return Delivery::fromJson(asJsonMap(answer));
    }
    QCoro::Task<void> complete(Json order) override {
        Json params{{"order", order}};
        auto asking = ask(QStringLiteral("deliveries.complete"), std::move(params));
        // The answer is not used, but awaiting it is what brings a scripted failure to the caller.
        co_await std::move(asking);
    }
    QCoro::Task<void> evidence(Json order, qint64 app) override {
        Json params{{"order", order}, {"app", app}};
        auto asking = ask(QStringLiteral("deliveries.evidence"), std::move(params));
        co_await std::move(asking);
    }
    QCoro::Task<Json> handover(Json order, std::optional<Json> record = std::nullopt) override {
        Json params{{"order", order}};
        // Only a missing record leaves the key out; a record that holds null is sent as null.
        if (record)
            params["handover"] = *record;
        auto asking = ask(QStringLiteral("deliveries.handover"), std::move(params));
        const Json answer = co_await std::move(asking);
        co_return asJsonMap(answer);
    }
    QCoro::Task<bool> setShare(bool on) override {
        Json params{{"on", on}};
        auto asking = ask(QStringLiteral("deliveries.setShare"), std::move(params));
        const Json answer = asJsonMap(co_await std::move(asking));
        // Anything but an explicit false counts as sharing, including an answer without the key.
        co_return answer.value("share_driver_location", Json(true)) != Json(false);
    }
    QCoro::Task<bool> setTake(bool take) override {
        Json params{{"take", take}};
        auto asking = ask(QStringLiteral("deliveries.setTake"), std::move(params));
        const Json answer = asJsonMap(co_await std::move(asking));
        // The opposite default to setShare: only an explicit true counts, and a missing key reads
        // as false.
        co_return answer.value("drivers_take", Json(false)) == Json(true);
    }
    QCoro::Task<void> setAssignment(QString mode, std::optional<qint64> capacity = std::nullopt,
                                    std::optional<qint64> prepMinutes = std::nullopt) override {
        Json params{{"mode", mode.toStdString()}};
        if (capacity)
            params["capacity"] = *capacity;
        if (prepMinutes)
            params["prep_minutes"] = *prepMinutes;
        auto asking = ask(QStringLiteral("deliveries.setAssignment"), std::move(params));
        co_await std::move(asking);
    }
    QCoro::Task<Json> platformReport() override {
        auto asking = ask(QStringLiteral("deliveries.platformReport"), Json::object());
        const Json answer = co_await std::move(asking);
        co_return asJsonMap(answer);
    }
    QCoro::Task<QString> receiptPhoto(Json order, qint64 n) override {
        Json params{{"order", order}, {"n", n}};
        auto asking = ask(QStringLiteral("receipts.photo"), std::move(params));
        const Json answer = asJsonMap(co_await std::move(asking));
        const Json data = answer.value("data", Json());
        // Missing data or data that is not text gives an empty string without an error, the same
        // result as a scripted empty text.
        co_return data.is_string() ? QString::fromStdString(data.get<std::string>()) : QString();
    }
    QCoro::Task<ReceiptDraft> readReceipt(QStringList photos) override {
        Json params{{"photos", photoList(photos)}};
        auto asking = ask(QStringLiteral("receipts.read"), std::move(params));
        const Json answer = asJsonMap(co_await std::move(asking));
        // The draft is read from under "draft", so a scripted answer has to nest it there.
        co_return ReceiptDraft::fromJson(asJsonMap(answer.value("draft", Json())));
    }
    QCoro::Task<Json> saveReceipt(ReceiptDraft draft, QStringList photos) override {
        Json params{{"draft", draft.toJson()}, {"photos", photoList(photos)}};
        auto asking = ask(QStringLiteral("receipts.save"), std::move(params));
        const Json answer = asJsonMap(co_await std::move(asking));
        // Handed back as Json, so a number or a text id keeps its type; null when the answer has
        // no "order".
        co_return answer.value("order", Json());
    }

signals:
    // Heard by every held call, each of which compares the number with its own.
    void released(int call);

private:
    static Json photoList(const QStringList& photos) {
        Json list = Json::array();
        for (const QString& photo : photos)
            list.push_back(photo.toStdString());
        return list;
    }
    static std::vector<Delivery> deliveries(const Json& answer) {
        std::vector<Delivery> list;
        for (const Json& item : asJsonList(answer))
            list.push_back(Delivery::fromJson(item));
        return list;
    }
    // The call as a task made before it is awaited.
    QCoro::Task<Json> ask(QString method, Json params) {
        // Not a coroutine itself: it returns the task respond has already begun. The arguments are
        // moved into respond's own parameters, which live as long as its task, so they last
        // through a wait.
        return respond(std::move(method), std::move(params));
    }
    QCoro::Task<Json> respond(QString method, Json params) {
        calls.push_back(Call{method, params});
        // Taken now, because later calls lengthen the list while this one waits.
        const int mine = static_cast<int>(calls.size());
        Answer reply = method == QStringLiteral("deliveries.board") ? Answer(boardAnswer) : Answer(Json());
        auto queued = answers.find(method);
        // A queued reply goes before the default, even for the board. Taking it here, before any
        // wait, ties replies to the order of the calls, whatever order they are released in.
        if (queued != answers.end() && !queued->second.empty()) {
            reply = queued->second.front();
            queued->second.pop_front();
        }
        // Read once per call: clearing hold later does not free calls that are already waiting.
        if (hold) {
            ++waiting;
            // Each release wakes all the held calls. With calls 1, 2 and 3 held, release(2) lets 2
            // go on, while 1 and 3 see a number that is not theirs and wait again.
            while (true) {
                const int released = co_await qCoro(this, &ScriptedDeliveriesApi::released);
                if (released == mine)
                    break;
            }
            --waiting;
        }
        // Thrown after the wait, so a held failure also arrives only on its release, and waiting
        // has already been lowered by then.
        if (const QString* failure = std::get_if<QString>(&reply))
            throw RpcFailure::answer(*failure);
        co_return std::get<Json>(reply);
    }
};

} // namespace brenvik::deliveries_testing
