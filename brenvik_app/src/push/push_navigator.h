#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;
class HttpTeamChat;

// The pages a push message opens, on the navigator of the cloud app's window. The program implements it;
// the push service holds one only while that window is up. `api` outlives the page it is handed to.
class PushNavigator {
public:
    virtual ~PushNavigator() = default;

    // Whether the navigator shows pages now; the push service opens nothing otherwise.
    virtual bool hasCurrent() const = 0;
    // The waiting market requests, on this one.
    virtual void openMarketRequests(QString requestId) = 0;
    // The business's side of an order's conversation with its customer, without a call action.
    virtual void openOrderContact(ControlApi& api, QString business, qint64 app, qint64 order) = 0;
    // A team chat without room actions or extra buttons.
    virtual void openTeamChat(std::unique_ptr<HttpTeamChat> chat, QString title, bool orderConversation,
                              std::chrono::seconds longestVoiceNote) = 0;
    // The support conversation of a ticket (none: the list), asked from `page`, for no business.
    virtual void openSupport(ControlApi& api, std::optional<qint64> ticket, QString appKind,
                             QString page) = 0;
    // The call note dialog: the title and the note.
    virtual void openCallNote(QString title, QString note) = 0;
};

} // namespace brenvik
