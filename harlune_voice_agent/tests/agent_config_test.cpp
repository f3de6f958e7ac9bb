/*
 * Checks how the agent's settings are read from an environment: complete() builds a set of
 * variables that is accepted, and each test changes an entry or two before handing it to
 * AgentConfig::fromEnvironment. That call returns an optional config and writes its complaint into
 * a string passed by reference, so a test reads the one or the other.
 */
#include "harlune_voice_agent/agent/agent_config.h"

#include <gtest/gtest.h>

namespace harlune::voice {
namespace {

QProcessEnvironment complete() {
    QProcessEnvironment env;
    env.insert("LIVEKIT_URL", "ws://127.0.0.1:7880");
    env.insert("LIVEKIT_API_KEY", "harlune");
    env.insert("LIVEKIT_API_SECRET", "s3cret");
    env.insert("HL_APP_URL", "http://127.0.0.1:7420");
    env.insert("HL_LLM_BASE", "http://127.0.0.1:7420/v1");
    env.insert("HL_LLM_KEY", "token");
    env.insert("HL_WHISPER_URL", "http://127.0.0.1:8910");
    // The second address is repeated and one entry is blank on purpose: these four pieces must
    // come out as two addresses, 8910 and then 8931.
    env.insert("HL_WHISPER_URLS", "http://127.0.0.1:8910,http://127.0.0.1:8931, ,http://127.0.0.1:8931");
    env.insert("HL_LINES", "3");
    return env;
}

TEST(AgentConfigTest, TheVoiceEnginesEnvironmentIsRead) {
    QString problem;
    QProcessEnvironment env = complete();
    env.insert("HL_WHISPER_ACCURATE_URL", "http://127.0.0.1:8912");
    const std::optional<AgentConfig> config = AgentConfig::fromEnvironment(env, problem);
    ASSERT_TRUE(config) << problem.toStdString();
    EXPECT_EQ(config->hearingUrls, (QStringList{"http://127.0.0.1:8910", "http://127.0.0.1:8931"}));
    EXPECT_EQ(config->accurateHearingUrl, QStringLiteral("http://127.0.0.1:8912"));
    EXPECT_EQ(config->lines, 3);
    // Derived from LIVEKIT_URL: the host and port stay and ws becomes http.
    EXPECT_EQ(config->mediaServerHttpUrl(), QStringLiteral("http://127.0.0.1:7880"));
}

TEST(AgentConfigTest, WhatIsMissingOrWrongIsNamedWithoutItsValue) {
    struct Case {
        const char* name;
        const char* value;
        const char* problem;
    };
    // Whitespace alone counts as missing, like an empty value. The messages are compared whole, so
    // one that also quoted the bad value would fail.
    const Case cases[] = {
        {"HL_LLM_KEY", "", "missing HL_LLM_KEY"},
        {"LIVEKIT_API_SECRET", "  ", "missing LIVEKIT_API_SECRET"},
        {"LIVEKIT_URL", "not a url", "LIVEKIT_URL is not a server address"},
        {"HL_APP_URL", "ftp://127.0.0.1/", "HL_APP_URL is not a server address"},
        {"HL_WHISPER_URL", "file:///etc/passwd", "HL_WHISPER_URL is not a server address"},
    };
    for (const Case& one : cases) {
        QProcessEnvironment env = complete();
        env.insert(one.name, one.value);
        QString problem;
        EXPECT_FALSE(AgentConfig::fromEnvironment(env, problem)) << one.name;
        EXPECT_EQ(problem, QString::fromUtf8(one.problem));
    }
}

TEST(AgentConfigTest, LinesStayBetweenOneAndTenAndHearingFallsBackToTheMainServer) {
    // 0 is raised to 1 and 25 lowered to 10; text that is no number and an empty value both give
    // 1.
    const std::pair<const char*, int> lines[] = {{"0", 1}, {"25", 10}, {"x", 1}, {"", 1}, {"7", 7}};
    for (const auto& [given, expected] : lines) {
        QProcessEnvironment env = complete();
        env.insert("HL_LINES", given);
        // With the list gone, the single HL_WHISPER_URL has to become a list of one.
        env.remove("HL_WHISPER_URLS");
        QString problem;
        const std::optional<AgentConfig> config = AgentConfig::fromEnvironment(env, problem);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->lines, expected) << given;
        EXPECT_EQ(config->hearingUrls, QStringList{"http://127.0.0.1:8910"});
    }
}

} // namespace
} // namespace harlune::voice
