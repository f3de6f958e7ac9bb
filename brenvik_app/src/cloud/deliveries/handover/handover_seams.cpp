#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QCoroSignal>
#include <QLoggingCategory>

#include <map>
#include <memory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcHandover, "brenvik.deliveries.handover")

QCoro::Task<std::optional<Json>> noPosition() {
    co_return std::nullopt;
}

} // namespace

HandoverFlow::Opener HandoverFlow::open = &HandoverFlow::openUnavailable;

QCoro::Task<std::optional<bool>> HandoverFlow::openUnavailable(QPointer<QQuickItem>, Request) {
    qCWarning(lcHandover) << "The hand-over pages are not part of this build; nothing was handed over.";
    co_return false;
}

namespace {

std::map<quint64, std::unique_ptr<EvidenceOutbox>>& outboxes() {
    // Never destroyed: an upload may still be running while the application shuts down.
    static auto* const made = new std::map<quint64, std::unique_ptr<EvidenceOutbox>>();
    return *made;
}

} // namespace

void EvidenceOutbox::discard(ControlApi& api) {
    const auto found = outboxes().find(api.serial());
    if (found == outboxes().end() || found->second->running())
        return;
    outboxes().erase(found);
}

EvidenceOutbox::EvidenceOutbox(ControlApi& api)
    : _api(&api)
    , _apiLifetime(api.lifetime()) {}

EvidenceOutbox& EvidenceOutbox::forAccount(ControlApi& api) {
    std::unique_ptr<EvidenceOutbox>& outbox = outboxes()[api.serial()];
    if (!outbox)
        outbox.reset(new EvidenceOutbox(api));
    return *outbox;
}

void EvidenceOutbox::add(QString tenant, qint64 app, Json order, QByteArray photo) {
    for (const Entry& entry : _entries) {
        if (entry.photo == photo)
            return;
    }
    if (_apiLifetime.expired())
        return;
    _entries.push_back(
        Entry{std::move(tenant), app, std::move(order), std::move(photo), _api->clock().nowMs()});
    platform::startGuarded(this, flush());
}

QCoro::Task<void> EvidenceOutbox::flush() {
    if (_running) {
        co_await qCoro(this, &EvidenceOutbox::flushed);
        co_return;
    }
    _running = true;
    auto sending = sendAll();
    co_await std::move(sending);
    _running = false;
    emit flushed();
}

QCoro::Task<void> EvidenceOutbox::sendAll() {
    if (_apiLifetime.expired())
        co_return;
    const qint64 now = _api->clock().nowMs();
    std::erase_if(_entries, [now](const Entry& entry) { return now - entry.addedAt > kKeepMs; });
    // Photos added during the run wait for the next one (add starts it).
    const std::vector<Entry> pending = _entries;
    for (const Entry& entry : pending) {
        if (_apiLifetime.expired())
            co_return;
        try {
            RequestOptions options;
            options.body = Json{{"app", entry.app},
                                {"order", entry.order},
                                {"kind", "evidence"},
                                {"photo", entry.photo.toBase64().toStdString()}};
            auto posting =
                _api->send(QByteArrayLiteral("POST"),
                           tenantPath(entry.tenant, QStringLiteral("/driver/proof")), std::move(options));
            co_await std::move(posting);
            std::erase_if(_entries, [&entry](const Entry& kept) { return kept.photo == entry.photo; });
        } catch (const std::exception& failure) {
            qCInfo(lcHandover) << "A hand-over photo was not sent; it waits for the next try:"
                               << failure.what();
        }
    }
}

DutyPositionSource dutyPosition = &noPosition;

} // namespace brenvik
