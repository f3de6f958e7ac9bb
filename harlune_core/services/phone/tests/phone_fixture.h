#pragma once

#include "harlune_core/services/phone/phone.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_core/testing/staged_voice.h"
#include "platform/async/clock.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace harlune::testing {

// A phone service whose media server is a recording loopback peer.
class PhoneTest : public ::testing::Test {
protected:
    PhoneTest() { phone.setLivekitUrl(livekit.url()); }

    // The twirp answer of a created trunk.
    static platform::testing::HttpPeer::Script trunkAnswer(const std::string& id) {
        return platform::testing::HttpPeer::json(Json{{"sip_trunk_id", id}, {"name", "x"}});
    }
    // A twirp refusal as the SIP service words it.
    static platform::testing::HttpPeer::Script refusal(const std::string& msg, int status = 412) {
        return platform::testing::HttpPeer::json(Json{{"code", "failed_precondition"}, {"msg", msg}}, status);
    }

    std::string body(std::size_t request) const { return livekit.seen().at(request).body.toStdString(); }
    std::string target(std::size_t request) const { return livekit.seen().at(request).target.toStdString(); }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return platform::testing::runTask(std::move(task), std::chrono::seconds(10));
    }

    // The text of the `Error` a task ends with; empty (and a test failure) when it ends otherwise.
    template <typename Error, typename T>
    QString failure(QCoro::Task<T> task) {
        try {
            run(std::move(task));
        } catch (const Error& error) {
            return error.message();
        } catch (const std::exception& other) {
            ADD_FAILURE() << "another error: " << other.what();
            return {};
        }
        ADD_FAILURE() << "no error";
        return {};
    }

    template <typename T>
    QString phoneError(QCoro::Task<T> task) {
        return failure<PhoneError>(std::move(task));
    }

    QTemporaryDir dir;
    platform::ManualClock clock;
    StagedVoice voice{"llm-key", "http://127.0.0.1:7420", dir.path(), clock};
    platform::testing::HttpPeer livekit;
    Phone phone{voice};
};

} // namespace harlune::testing
