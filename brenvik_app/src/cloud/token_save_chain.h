#pragma once

#include "brenvik_app/src/cloud/stored_sign_in.h"
#include "brenvik_app/src/cloud/tokens.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brenvik {

// Writes the signed-in person's tokens one save after the other, in the order of the calls, so the stored
// tokens always end as the latest ones. A save that fails reports it to its own caller only: the next save
// still runs once it has finished. Every chain on the same stored sign-in in this process (the running
// keeper's, an answer sent with the saved sign-in) keeps this one order.
class TokenSaveChain {
public:
    explicit TokenSaveChain(std::shared_ptr<StoredSignIn> stored);

    // Stores the tokens, or removes them for none.
    QCoro::Task<void> saveTokens(std::optional<Tokens> tokens);
    // Ends once the saves started before it on this stored sign-in have finished, whatever became of them.
    QCoro::Task<void> settled();
    // A save is pending.
    bool saving() const;

private:
    struct Step;
    struct State;
    struct Work;
    static QCoro::Task<void> runStep(std::shared_ptr<State> state, std::shared_ptr<Step> previous,
                                     std::shared_ptr<Step> self, std::shared_ptr<StoredSignIn> stored,
                                     std::optional<Work> work);
    static std::shared_ptr<State> sharedState(const QString& key);

    std::shared_ptr<StoredSignIn> _stored;
    std::shared_ptr<State> _state;
};

} // namespace brenvik
