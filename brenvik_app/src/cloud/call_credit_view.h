#pragma once

#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/credit_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the call-credit views share beside the session and the wording: the current workspace's entry in
// callCredits() and whether the person may open billing. Tells changed() whenever the map changes too.
class CallCreditView : public SessionView {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit CallCreditView(QObject* parent = nullptr);
    ~CallCreditView() override;

    // The current workspace's call credit, when one was read.
    std::optional<CallCredit> entry() const;
    // "billing" among the current workspace's permissions; false without a workspace.
    bool billingAllowed() const;
    CreditWording currentWording() const;
};

} // namespace brenvik
