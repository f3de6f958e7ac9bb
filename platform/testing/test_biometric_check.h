#pragma once

#include "platform/core/method_channel.h"
#include "platform/secure/biometric_check.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace platform::testing {

// A biometric check the test answers: it approves unless told otherwise for the next prompt, and its
// enrolled set can be changed as a person enrolling another finger would.
class TestBiometricCheck : public BiometricCheck {
public:
    // The device has a sensor.
    bool supported = true;
    // At least one face or finger is enrolled.
    bool enrolled = true;
    // How the next prompt ends (used once): nothing approves, else the code it fails with ("CANCELED",
    // "FAILED").
    std::optional<QString> answerNext{};
    // Prompts shown, and the texts of the last one.
    int prompts = 0;
    QString lastPrompt{};
    QString lastCancelText{};
    // The enrolled set's name while something is enrolled.
    QByteArray enrolmentSet = QByteArrayLiteral("enrolled-set-1");

    QCoro::Task<bool> usable() override { co_return supported&& enrolled; }

    QCoro::Task<void> confirm(QString prompt, QString cancelText) override {
        // Without a usable sensor the platform shows no prompt at all.
        if (!supported || !enrolled)
            throw PlatformException(QStringLiteral("UNAVAILABLE"),
                                    QStringLiteral("No biometrics are enrolled."));
        ++prompts;
        lastPrompt = std::move(prompt);
        lastCancelText = std::move(cancelText);
        if (answerNext) {
            const QString code = *answerNext;
            answerNext.reset();
            throw PlatformException(code, QStringLiteral("The biometric check ended with %1.").arg(code));
        }
        co_return;
    }

    QByteArray enrolment() const override { return supported && enrolled ? enrolmentSet : QByteArray(); }
};

} // namespace platform::testing
