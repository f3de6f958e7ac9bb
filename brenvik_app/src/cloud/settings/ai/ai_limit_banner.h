#pragma once

#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The warning on the business home and the billing page that the month's AI spending nears or reached its
// limit. It reads the billing it is given, else the session's; it shows nothing without a billing or an AI
// notice, and nothing for a plan of the current catalogue (whose pages show the AI allowance themselves).
class AiLimitBannerState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(AiLimitBannerState)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The AI is paused: the red form.
    Q_PROPERTY(bool reached READ reached NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    // Plans of this catalogue version never show the banner.
    static constexpr qint64 kCurrentCatalogue = 20261019;

    explicit AiLimitBannerState(QObject* parent = nullptr);

    // The billing page's own billing; none: the session's.
    void setBilling(std::optional<Billing> billing);

    bool shown() const;
    bool reached() const;
    QString text() const;

private:
    const Billing* billing() const;
    const AiNotice* notice() const;

    std::optional<Billing> _given{};
};

} // namespace brenvik
