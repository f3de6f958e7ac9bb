#pragma once

#include "brenvik_app/src/cloud/drivers/chat/chat_message.h"
#include "brenvik_app/src/cloud/drivers/chat/http_team_chat.h"
#include "brenvik_app/src/cloud/drivers/voice/voice_recorder.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// The title bar's ways to reach the other person; unset ones show nothing.
struct ChatRoomActions {
    std::function<void()> call{};
    std::function<void()> video{};
    std::optional<QString> phone{};
    std::function<void()> onPhone{};
};

// What the opener of a chat page gives it, fixed for the page's life.
struct TeamChatSettings {
    std::shared_ptr<HttpTeamChat> chat{};
    QString title{};
    ChatRoomActions actions{};
    // Set: the About a delivery button offers these references.
    std::function<QCoro::Task<std::vector<OrderRef>>()> deliveriesLoader{};
    bool quickReplies = false;
    // Null: the device's recorder and player.
    std::shared_ptr<VoiceRecorder> recorder{};
    std::shared_ptr<VoicePlayer> player{};
    // Set: the Earlier messages button loads the messages before an id.
    std::function<QCoro::Task<std::vector<ChatMessage>>(qint64 beforeId)> olderLoader{};
    // The kind of content reported from this conversation ("driver_message" or "order_message"); empty: no
    // report menu (the support conversation).
    QString reportKind = QStringLiteral("driver_message");
    std::chrono::microseconds longestVoice = std::chrono::seconds(60);
};

} // namespace brenvik
