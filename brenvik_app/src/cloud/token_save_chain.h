#pragma once

#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/cloud/tokens.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brenvik {

// Writes the signed-in person's tokens one save after the other, in the order of the calls, so the stored
// tokens always end as the latest ones. A save that fails reports it to its own caller only: the next save
// still runs once it has finished.
class TokenSaveChain {
public:
    explicit TokenSaveChain(std::shared_ptr<StoredSignIn> stored);

    // Stores the tokens, or removes them for none.
    QCoro::Task<void> saveTokens(std::optional<Tokens> tokens);
    // A save is pending.
    bool saving() const;

private:
    struct Step;
    struct State;
    static QCoro::Task<void> runStep(std::shared_ptr<State> state, std::shared_ptr<Step> previous,
                                     std::shared_ptr<Step> self, std::optional<Tokens> tokens);

    std::shared_ptr<State> _state;
};

} // namespace brenvik
