/*
 * Adapts the account text form and the fresh identity check to the callbacks that the transfer
 * panels ask through, so those panels need no direct call to either dialog.
 */
#include "brenvik_app/src/cloud/account/credentials/transfer_dialogs.h"

#include "brenvik_app/src/cloud/account/credentials/account_text_dialog.h"
#include "brenvik_app/src/cloud/account/credentials/fresh_check.h"

#include <utility>

namespace brenvik {

namespace {

QCoro::Task<std::optional<TransferProof>> freshTransferProof(QQuickItem* context, ControlApi& api,
                                                             QString goLabel, QStringList methods,
                                                             QString title) {
    auto checking =
        showFreshCheck(context, api, std::move(goLabel), false, std::move(methods), std::move(title));
    std::optional<FreshCheck> proof = co_await std::move(checking);
    // No result from the check is passed on as no proof, so a caller must test for it before using
    // the code, token, method or password.
    if (!proof)
        co_return std::nullopt;
    co_return TransferProof{std::move(proof->code), std::move(proof->freshToken), std::move(proof->method),
                            std::move(proof->password)};
}

} // namespace

TransferAsks accountTransferAsks() {
    TransferAsks asks;
    asks.askText = [](QQuickItem* context, QString title, QString text, QString goLabel,
                      QList<QPair<QString, QString>> fields,
                      std::function<bool(const QStringList&)> accepts) {
        return askAccountText(context, std::move(title), std::move(text), std::move(goLabel),
                              std::move(fields), std::move(accepts));
    };
    asks.freshCheck = freshTransferProof;
    return asks;
}

void useAccountDialogsForTransfers() {
    // Each AccountPageState constructor gets here, so this test is what keeps the set installed
    // first from being replaced when a later page opens.
    if (!transferAsks().ready())
        setTransferAsks(accountTransferAsks());
}

} // namespace brenvik
