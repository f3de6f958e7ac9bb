#pragma once

#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/core/notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace brenvik {

// One picture the engine is making better. Working until the engine answers; then ready (result) or
// failed (error), exactly once.
struct PhotoJob {
    // Stores the improved picture where it belongs; a failure keeps the job ready for another try.
    using OnUse = std::function<QCoro::Task<void>(QByteArray)>;

    QByteArray picked{};
    QString title{};
    OnUse onUse{};
    std::optional<QByteArray> result{};
    std::optional<QString> error{};
    // The subject and the dish the engine is told about.
    QString subject{};
    QString about{};
    std::optional<QString> item{};

    bool working() const { return !result && !error; }
    bool ready() const { return result.has_value(); }
    bool failed() const { return error.has_value() && !result; }
};

using PhotoJobPtr = std::shared_ptr<PhotoJob>;

// The picture jobs of one business, one improver per engine client: screens come and go, the jobs stay
// with the engine client (the improver is its child) until the owner finishes them. Every change of the
// jobs or of a job's state notifies once (changed(), and jobCountChanged() when the count moved).
class PhotoImprover : public platform::Notifier {
    Q_OBJECT
    Q_PROPERTY(int jobCount READ jobCount NOTIFY jobCountChanged)

public:
    // The improver of `engine` (the engine model the pages talk to), made on first use; null for no engine.
    // The table holds the engines weakly: a gone engine takes its improver and its jobs with it.
    static PhotoImprover* of(QObject* engine);

    RpcBusinessApi api() const;
    const std::vector<PhotoJobPtr>& jobs() const { return _jobs; }
    int jobCount() const { return int(_jobs.size()); }

    // Adds a job, notifies, and sends "business.improvePhoto" without waiting for it. "item" goes only with
    // the subject "dish" and only when known.
    PhotoJobPtr start(PhotoJob::OnUse onUse, QString title, QByteArray picked, QString subject,
                      QString about = {}, std::optional<QString> item = std::nullopt);
    // With `use` and a result, awaits onUse(result) first (its failure reaches the caller and the job
    // stays); then removes the job and notifies. Finishing a job no longer listed does nothing.
    QCoro::Task<void> finish(PhotoJobPtr job, bool use);

signals:
    void jobCountChanged();

private:
    explicit PhotoImprover(QObject* engine);
    QCoro::Task<void> run(PhotoJobPtr job);
    void notifyAll(int countBefore);

    QPointer<QObject> _engine{};
    std::vector<PhotoJobPtr> _jobs{};
};

// The engine's answer of "business.improvePhoto" read as the picture: base64 text, else a UserError.
QByteArray improvedPicture(const Json& answer);

// "business.setPicture" with "use" (the picture kind) and "photo" (base64); the answer as text.
QCoro::Task<QString> setPicture(RpcBusinessApi api, QString use, QString photoBase64);

// The question sheet over the window of `context`: true only for "Make it better"; the dish or the place
// wording by `dish`. False when it cannot be shown.
QCoro::Task<bool> askToImprove(QPointer<QQuickItem> context, bool dish);

} // namespace brenvik
