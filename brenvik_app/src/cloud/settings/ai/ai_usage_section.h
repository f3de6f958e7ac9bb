#pragma once

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/ai/ai_records.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The AI usage section of the billing page: the month's AI spending against the free amount and the
// limit, what it was used for and what earlier months cost. Only for a person with the "billing"
// permission in the current workspace. It loads when it first gets its session and again whenever the
// page's reload count changes; while nothing is loaded, and after any failure, it shows nothing.
class AiUsageSectionState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(AiUsageSectionState)
    // The billing page's reload count: a new value starts a new load.
    Q_PROPERTY(int reloadCount READ reloadCount WRITE setReloadCount NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString used READ used NOTIFY changed)
    // 0..1.
    Q_PROPERTY(double meterValue READ meterValue NOTIFY changed)
    Q_PROPERTY(QString meterColor READ meterColor NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    // The three rows under the meter: "key", "label", "value".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // What the AI was used for, as purposeRowTexts gives them.
    Q_PROPERTY(QVariantList purposes READ purposes NOTIFY changed)
    // One map per earlier month: "month", "detail", "end", "failed".
    Q_PROPERTY(QVariantList past READ past NOTIFY changed)

public:
    explicit AiUsageSectionState(QObject* parent = nullptr);

    int reloadCount() const { return _reloadCount; }
    void setReloadCount(int count);
    // A person with "billing" in the current workspace.
    bool allowed() const;
    bool shown() const { return allowed() && _usage.has_value(); }
    const std::optional<AiUsage>& usage() const { return _usage; }
    bool loading() const { return _loading; }
    QVariantMap words() const;
    QString title() const;
    QString used() const;
    double meterValue() const;
    QString meterColor() const;
    QString line() const;
    QVariantList rows() const;
    QVariantList purposes() const;
    QVariantList past() const;

    QCoro::Task<void> _load();

protected:
    void sessionSet() override;
    void sessionMoved() override;

private:
    QString word(const char* name) const;
    QString money(double pence) const;
    QString tenant() const;
    void startLoad();

    std::optional<AiUsage> _usage{};
    int _reloadCount = 0;
    bool _loading = false;
    bool _started = false;
    // Counts the loads: an answer a later load overtook is dropped.
    int _run = 0;
    QString _loadedTenant{};
};

} // namespace brenvik
