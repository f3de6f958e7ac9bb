#pragma once

// What the device notification settings views' tests share: a signed-in session on the cloud stand-in,
// this device's push registration stored as the push service keeps it, and push prompts scripted by the
// test in place of the push service. The test program defines PAGE_QML_MODULE and PAGE_PNG_DIR.

#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/push/notification_prompts.h"

#include "platform/async/wakeup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace brenvik::device_settings_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::CloudStandin;
using platform::testing::runTask;

// The push service as a test scripts it. With `holdEnable` an enable waits until release().
class ScriptedPrompts : public NotificationPrompts {
public:
    bool isOffered = true;
    bool isUnavailable = false;
    std::optional<platform::PushPermission> permission = platform::PushPermission::denied;
    bool permissionFails = false;
    bool enableAnswer = true;
    bool enableFails = false;
    bool holdEnable = false;
    int enables = 0;

    bool offered() const override { return isOffered; }
    bool unavailable() const override { return isUnavailable; }
    QCoro::Task<std::optional<platform::PushPermission>> permissionNow() override {
        if (permissionFails)
            throw std::runtime_error("the permission cannot be read");
        co_return permission;
    }
    QCoro::Task<bool> enable() override {
        ++enables;
        if (holdEnable)
            co_await _release.wait();
        if (enableFails)
            throw std::runtime_error("the push client refused");
        co_return enableAnswer;
    }
    void release() { _release.wake(); }

private:
    platform::Wakeup _release;
};

class DeviceSettingsTest : public AccountViewTest {
protected:
    DeviceSettingsTest() { setNotificationPrompts(prompts); }
    ~DeviceSettingsTest() override {
        harness.reset();
        session.reset();
        runFrames();
        setNotificationPrompts(nullptr);
    }

    // The owner signed in, with this device registered for push (its id stored) unless `registered` is
    // false; the record starts empty. Answers the device id.
    QString ownerWithDevice(bool registered = true) {
        storeSignIn(QStringLiteral("acct_owner"));
        makeSession();
        restore();
        QString id;
        if (registered) {
            const std::optional<QString> made =
                runTask(session->api().registerDevice(QStringLiteral("business"), QStringLiteral("1.0.0+1"),
                                                      QStringLiteral("loopback-test-device")));
            id = made.value_or(QString());
            EXPECT_FALSE(id.isEmpty());
            runTask(prefs.server().setString(QStringLiteral("brenvik.push.device"), id));
        }
        cloud->clearRequests();
        return id;
    }

    // The stand-in's answer for this device's "orderUpdates".
    bool storedUpdates(const QString& id) {
        const Json devices =
            runTask(session->api().send(QByteArrayLiteral("GET"), QStringLiteral("/api/me/devices")));
        for (const Json& device : devices.value("devices", Json::array())) {
            if (device.value("id", std::string()) == id.toStdString())
                return device.value("orderUpdates", true);
        }
        ADD_FAILURE() << "no device " << id.toStdString();
        return true;
    }

    // Every request to that path fails with the cloud's error form.
    void failRequests(const QByteArray& method, const QString& path) {
        CloudStandin::Fault fault;
        fault.method = method;
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = 503;
        fault.body =
            R"({"error": {"code": "unavailable", "message": "The service is busy. Try again soon."}})";
        cloud->fault(fault);
    }

    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
};

} // namespace brenvik::device_settings_testing
