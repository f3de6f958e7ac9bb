#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace harlune::voice {

// How long the agent waits for the servers it talks to, and how it listens; one set for every call.
struct AgentTimings {
    // Between two looks at the media server's rooms.
    std::chrono::milliseconds roomPoll{250};
    // One utterance at a hearing server.
    std::chrono::milliseconds hearing{5'000};
    // The engine's reply stream must open within this; its keep-alive then comes every 2 s.
    std::chrono::milliseconds replyOpen{6'000};
    std::chrono::milliseconds replyIdle{8'000};
    // From the end of the caller's speech, the longest the caller waits without hearing anything before
    // the apology.
    std::chrono::milliseconds silentTurn{6'500};
    // One sentence at the speech program.
    std::chrono::milliseconds render{10'000};
    // Caller speech that stops the agent's reply: this much of it in a row.
    std::chrono::milliseconds bargeIn{60};
    // Turns in a row that failed before the agent ends the call.
    int failedTurnsLimit = 3;
};

// What the voice engine passes in the agent's environment.
struct AgentConfig {
    QString livekitUrl;
    QString apiKey;
    QString apiSecret;
    QString appUrl;
    QString llmBase;
    QString llmKey;
    QStringList hearingUrls;
    std::optional<QString> accurateHearingUrl;
    int lines = 1;
    QString voicesDir;
    QString kokoroDir;
    QString recordingsDir;
    // The speech program: "piper" where it is installed.
    std::optional<QString> piperProgram;
    AgentTimings timings;

    // Reads the environment; none with `problem` naming what is missing or wrong (names, never values).
    static std::optional<AgentConfig> fromEnvironment(const QProcessEnvironment& environment,
                                                      QString& problem);
    // The media server's HTTP address (its twirp services) from the ws:// or wss:// address.
    QString mediaServerHttpUrl() const;
};

} // namespace harlune::voice
