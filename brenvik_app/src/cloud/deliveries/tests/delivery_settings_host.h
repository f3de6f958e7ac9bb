#pragma once

// A deliveries page as its sheets see it, over a scripted api: its board comes from the api's
// "deliveries.board" answers, a change runs as the page runs one (busy, the failure kept as the snack,
// then a refresh of the board) and the error line is kept for the test to read.

#include "brenvik_app/src/cloud/deliveries/deliveries_page_host.h"
#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"

#include <QObject>

namespace brenvik::deliveries_testing {

class DeliverySettingsHost : public QObject, public DeliveriesPageHost {
    Q_OBJECT
public:
    explicit DeliverySettingsHost(ScriptedDeliveriesApi& api, QString wording = QStringLiteral("en"))
        : _api(api)
        , _wording(std::move(wording)) {}

    QObject* notifier() override { return this; }
    const std::optional<DeliveryBoard>& board() const override { return _board; }
    const std::optional<QSet<QString>>& onDuty() const override { return _onDuty; }
    bool busy() const override { return _busy; }
    QString wording() const override { return _wording; }
    DeliveriesApi& api() override { return _api; }
    CloudSession* session() const override { return nullptr; }
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> change) override {
        _busy = true;
        ++runs;
        emit changed();
        try {
            auto changing = change();
            co_await std::move(changing);
        } catch (...) {
            snack = errorText(std::current_exception());
        }
        auto refreshing = refresh();
        co_await std::move(refreshing);
        _busy = false;
        emit changed();
    }
    void showError(const QString& text) override { error = text; }
    bool alive() const override { return shown; }

    // The board as the api answers it now.
    QCoro::Task<void> refresh() {
        auto loading = _api.board();
        _board = co_await std::move(loading);
        emit changed();
    }
    void setBoard(const Json& answer) {
        _board = DeliveryBoard::fromJson(answer);
        emit changed();
    }
    void setBusy(bool busy) {
        _busy = busy;
        emit changed();
    }

    QString snack;
    QString error;
    bool shown = true;
    int runs = 0;

signals:
    void changed();

private:
    ScriptedDeliveriesApi& _api;
    QString _wording;
    std::optional<DeliveryBoard> _board;
    std::optional<QSet<QString>> _onDuty;
    bool _busy = false;
};

} // namespace brenvik::deliveries_testing
