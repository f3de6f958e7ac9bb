/*
 * Keeps hand-over photos on disk and uploads them to the tenant's driver proof endpoint, with one
 * outbox registered per API client. add() waits for the stored queue, writes the photo to the
 * index, then starts flush(), which allows one upload run at a time. Binding an account puts a new
 * outbox in the registry; the old one notices that it is no longer registered and stops, and
 * photos taken before sign-in move to the new one. The item list in memory follows the index, and
 * items leave both once sent or expired. Coroutines hold a shared pointer to their outbox, so it
 * outlives its replacement.
 */
#include "brenvik_app/src/claims/handover/evidence_outbox.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <map>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcEvidenceOutbox, "brenvik.claims.evidence")

struct OutboxSlot {
    std::weak_ptr<const int> apiLife{};
    std::shared_ptr<EvidenceOutbox> outbox{};
};

// By the client's serial, never its address, which a later client may take. An entry goes with its client.
std::map<quint64, OutboxSlot>& outboxSlots() {
    static auto* const outboxRegistry = new std::map<quint64, OutboxSlot>();
    // Entries of clients that have gone are dropped on every access. A new slot starts with an
    // expired lifetime, so apiLife must be set before anything calls this again, or the slot would
    // be erased while in use.
    std::erase_if(*outboxRegistry, [](const auto& slot) { return slot.second.apiLife.expired(); });
    return *outboxRegistry;
}

// The first 32 hexadecimal digits of the SHA-256, which is 128 bits, keep addresses and account
// ids out of the folder names.
QString evidenceHashPart(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// Text comes back without the quotes that dump() would add: "A-7" gives A-7, and the number 42
// gives 42.
QString evidenceOrderText(const Json& order) {
    if (order.is_string())
        return QString::fromStdString(order.get<std::string>());
    return QString::fromStdString(order.dump());
}

} // namespace

std::function<QString()> EvidenceOutbox::dataFolder = [] {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/evidence-outbox");
};

// Gives a folder per server and, below it, one per account. "signed-out" can never equal an
// account's part, which has 32 hexadecimal digits.
QString EvidenceOutbox::folderOf(const QString& apiBase, const std::optional<QString>& account) {
    return dataFolder() + QLatin1Char('/') + evidenceHashPart(apiBase) + QLatin1Char('/') +
           (account ? evidenceHashPart(*account) : QStringLiteral("signed-out"));
}

// The serial and base address are copied so that the registry check and the folder still work
// after the client has gone; _api itself may be used only while apiAlive() holds.
EvidenceOutbox::EvidenceOutbox(ControlApi& api, std::optional<QString> account)
    : _api(&api)
    , _apiLife(api.lifetime())
    , _apiSerial(api.serial())
    , _apiBase(api.baseUri().toString(QUrl::FullyEncoded))
    , _account(std::move(account)) {}

EvidenceOutbox::~EvidenceOutbox() = default;

// Before an account is bound this makes the signed-out outbox; afterwards it returns the
// account's. Callers should ask again rather than hold on to the result, because bindAccount() may
// replace it.
std::shared_ptr<EvidenceOutbox> EvidenceOutbox::forAccount(ControlApi& api) {
    OutboxSlot& slot = outboxSlots()[api.serial()];
    if (!slot.outbox) {
        slot.apiLife = api.lifetime();
        slot.outbox.reset(new EvidenceOutbox(api, std::nullopt));
    }
    return slot.outbox;
}

// Binding the same account again keeps the outbox and only starts a flush. Only a signed-out
// outbox is passed on through _replaced; photos of another account stay in that account's own
// folder.
void EvidenceOutbox::bindAccount(ControlApi& api, QString accountId) {
    OutboxSlot& slot = outboxSlots()[api.serial()];
    if (!slot.outbox || slot.outbox->_account != accountId) {
        std::shared_ptr<EvidenceOutbox> fresh(new EvidenceOutbox(api, accountId));
        if (slot.outbox && !slot.outbox->_account)
            fresh->_replaced = slot.outbox;
        slot.apiLife = api.lifetime();
        slot.outbox = std::move(fresh);
    }
    platform::startGuarded(nullptr, slot.outbox->flush());
}

// A run under way ends at its next registered() check; the stored photos stay on disk.
void EvidenceOutbox::forget(ControlApi& api) {
    outboxSlots().erase(api.serial());
}

bool EvidenceOutbox::registered() const {
    const auto& outboxRegistry = outboxSlots();
    const auto found = outboxRegistry.find(_apiSerial);
    // The pointer is compared as well, because a replaced outbox shares its serial with its
    // successor.
    return found != outboxRegistry.end() && found->second.outbox.get() == this;
}

bool EvidenceOutbox::apiAlive() const {
    return !_apiLife.expired();
}

// The first caller starts the load; the others, during or after it, wait on the same result, so
// the index is opened once per outbox.
QCoro::Task<void> EvidenceOutbox::loaded() {
    if (!_loading) {
        _loading = std::make_shared<platform::OnceResult>();
        _loading->markStarted();
        platform::startGuarded(nullptr, load(shared_from_this(), _loading));
    }
    const std::shared_ptr<platform::OnceResult> loading = _loading;
    co_await loading->wait();
}

QCoro::Task<void> EvidenceOutbox::load(std::shared_ptr<EvidenceOutbox> self,
                                       std::shared_ptr<platform::OnceResult> done) {
    try {
        self->_index = claims::EvidenceIndex::open(folderOf(self->_apiBase, self->_account));
        if (self->_account) {
            // Adoption comes before items() is read, so the adopted photos are in the list of the
            // first run.
            auto adopting = self->adoptSignedOutPhotos();
            co_await std::move(adopting);
        }
        self->_items = self->_index->items();
        done->finish();
    } catch (...) {
        qCWarning(lcEvidenceOutbox) << "[evidence] The stored photo queue could not be opened:"
                                    << platform::failureMessage(std::current_exception());
        done->finish(std::current_exception());
    }
}

// Photos taken before the account was known were kept under the server alone; they are the signed-in
// person's, so the account's outbox takes them over once, after the old outbox's run has ended.
QCoro::Task<void> EvidenceOutbox::adoptSignedOutPhotos() {
    // Taken out of the member so that the old outbox is released when adoption ends. Waiting for
    // its run keeps a photo it is just sending from being copied and sent a second time.
    const std::shared_ptr<EvidenceOutbox> replaced = std::exchange(_replaced, nullptr);
    if (replaced && replaced->_running && !replaced->_running->done()) {
        const std::shared_ptr<platform::OnceResult> run = replaced->_running;
        co_await run->wait();
    }
    const QString signedOut = folderOf(_apiBase, std::nullopt);
    // Checked first because open() would create the folder.
    if (!QDir(signedOut).exists())
        co_return;
    std::unique_ptr<claims::EvidenceIndex> theirs = claims::EvidenceIndex::open(signedOut);
    int taken = 0;
    for (const claims::EvidenceItem& item : theirs->items()) {
        const std::optional<QByteArray> photo = theirs->photo(item.id);
        if (photo && !_index->contains(item.id)) {
            // Copied here before it is removed there: after a stop in between, the photo is in
            // both queues, and the next adoption finds it with contains() and only removes the old
            // copy.
            _index->insert(item, *photo);
            ++taken;
        }
        theirs->remove(item.id);
    }
    if (taken > 0)
        qCInfo(lcEvidenceOutbox) << "[evidence]" << taken
                                 << "photo(s) kept before sign-in joined the account's queue.";
}

QCoro::Task<void> EvidenceOutbox::add(QString tenant, qint64 app, Json order, QByteArray photo) {
    const std::shared_ptr<EvidenceOutbox> self = shared_from_this();
    try {
        auto loading = loaded();
        co_await std::move(loading);
    } catch (const EvidenceStoreError&) {
        throw;
    } catch (const std::exception& failure) {
        // The driver is told the photo was not kept; the cause is for the log.
        qCWarning(lcEvidenceOutbox) << "[evidence] The kept photos could not be loaded:" << failure.what();
        throw EvidenceStoreError();
    }
    claims::EvidenceItem item;
    // For tenant "t1", app 7 and order 42 the id is "t1/7/42/" and 64 hexadecimal digits. The same
    // photo for the same order therefore gets the same id and is queued once. The id is built
    // before tenant and order are moved away.
    item.id = tenant + QLatin1Char('/') + QString::number(app) + QLatin1Char('/') + evidenceOrderText(order) +
              QLatin1Char('/') +
              QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Sha256).toHex());
    const bool known =
        std::any_of(self->_items.begin(), self->_items.end(),
                    [&item](const claims::EvidenceItem& queued) { return queued.id == item.id; });
    if (!known) {
        item.tenant = std::move(tenant);
        item.app = app;
        item.order = std::move(order);
        item.at =
            self->_api && self->apiAlive() ? self->_api->clock().nowMs() : platform::systemClock().nowMs();
        try {
            // Stored before it joins the list, so a photo that could not be written is reported to
            // the caller and never counts as queued.
            self->_index->insert(item, photo);
        } catch (const std::exception& failure) {
            qCWarning(lcEvidenceOutbox) << "[evidence] A photo could not be stored:" << failure.what();
            throw EvidenceStoreError();
        }
        self->_items.push_back(std::move(item));
    }
    // Not awaited: add() returns once the photo is stored, whether or not the network answers. A
    // known photo also starts a flush.
    platform::startGuarded(nullptr, self->flush());
}

QCoro::Task<void> EvidenceOutbox::flush() {
    // A call during a run joins that run instead of starting another, which could send the same
    // photos twice.
    if (!_running || _running->done()) {
        _running = std::make_shared<platform::OnceResult>();
        _running->markStarted();
        platform::startGuarded(nullptr, upload(shared_from_this(), _running));
    }
    const std::shared_ptr<platform::OnceResult> run = _running;
    co_await run->wait();
}

QCoro::Task<void> EvidenceOutbox::upload(std::shared_ptr<EvidenceOutbox> self,
                                         std::shared_ptr<platform::OnceResult> done) {
    try {
        auto sending = uploadItems(self);
        co_await std::move(sending);
    } catch (...) {
        qCInfo(lcEvidenceOutbox) << "[evidence] The upload run ended early:"
                                 << platform::failureMessage(std::current_exception());
    }
    // Reached after a failure too; without it _running would never be done and no later run could
    // start.
    done->finish();
}

// The client must be alive, as its clock gives the time. An item exactly kKeepMs old is kept, and
// so is one whose time lies ahead because the clock was set back.
void EvidenceOutbox::dropExpired() {
    const qint64 now = _api->clock().nowMs();
    std::vector<claims::EvidenceItem> kept;
    for (claims::EvidenceItem& item : _items) {
        if (now - item.at <= kKeepMs) {
            kept.push_back(std::move(item));
            continue;
        }
        qCInfo(lcEvidenceOutbox).noquote()
            << "[evidence] A hand-over photo of order" << evidenceOrderText(item.order) << "(app" << item.app
            << ") was kept more than 7 days and was dropped unsent.";
        _index->remove(item.id);
    }
    _items = std::move(kept);
}

QCoro::Task<void> EvidenceOutbox::uploadItems(std::shared_ptr<EvidenceOutbox> self) {
    auto loading = self->loaded();
    co_await std::move(loading);
    // A replaced outbox stops: the registered one (or, for photos kept before sign-in, the account's) sends
    // what it kept, so each photo goes once.
    if (!self->registered() || !self->apiAlive())
        co_return;
    self->dropExpired();
    // A copy, because _items can change while a request is awaited.
    const std::vector<claims::EvidenceItem> pending = self->_items;
    for (const claims::EvidenceItem& item : pending) {
        // Checked again for each photo, since the account or client may have changed during the
        // previous request.
        if (!self->registered() || !self->apiAlive())
            co_return;
        const std::optional<QByteArray> photo = self->_index->photo(item.id);
        try {
            if (!photo)
                throw std::runtime_error("the photo file is gone");
            RequestOptions options;
            options.body = Json{{"app", item.app},
                                {"order", item.order},
                                {"kind", "evidence"},
                                {"photo", photo->toBase64().toStdString()}};
            options.askStepUp = false;
            options.signedIn = true;
            auto posting = self->_api->_request(QByteArrayLiteral("POST"),
                                                tenantPath(item.tenant, QStringLiteral("/driver/proof")),
                                                std::move(options));
            co_await std::move(posting);
            // Off the queue even when replaced meanwhile: a sent photo is never sent again.
            const auto sent =
                std::find_if(self->_items.begin(), self->_items.end(),
                             [&item](const claims::EvidenceItem& queued) { return queued.id == item.id; });
            if (sent != self->_items.end())
                self->_items.erase(sent);
            self->_index->remove(item.id);
        } catch (const std::exception& failure) {
            // One failure does not stop the rest: the loop goes on, and the item stays in the
            // queue and on disk.
            qCInfo(lcEvidenceOutbox)
                << "[evidence] A hand-over photo was not sent; it waits for the next run:" << failure.what();
        }
    }
}

} // namespace brenvik
