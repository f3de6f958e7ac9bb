/*
 * Pins down how the request log hides secrets: which member names count as secret, and how a JSON
 * body comes out once it is masked. The first test asks about names one at a time. The second
 * masks a nested body and compares the dumped text, so the order of members counts as well as
 * their values.
 */
#include "tools/standins/cloud/control/request_log.h"

#include <gtest/gtest.h>

using cloud_standin::isSecretName;
using cloud_standin::maskSecrets;

TEST(ControlMasking, SecretNamesAreFoundInAnyCaseAndForm) {
    const char* secret[] = {"authorization", "Authorization", "cookie",          "set-cookie",
                            "refreshToken",  "refresh_token", "challenge_token", "deviceTokens",
                            "password",      "newPassword",   "client_secret",   "code",
                            "verifier",      "totp",          "ticket"};
    for (const char* name : secret)
        EXPECT_TRUE(isSecretName(QString::fromLatin1(name))) << name;
    // deviceName has to stay readable although deviceTokens above is secret, so a match on
    // "device" alone would be too wide.
    const char* plain[] = {"email", "confirm", "trustDevice",  "deviceName",      "platform",
                           "side",  "accept",  "content-type", "x-brenvik-terms", "user"};
    for (const char* name : plain)
        EXPECT_FALSE(isSecretName(QString::fromLatin1(name))) << name;
}

TEST(ControlMasking, SecretsAreMaskedAtEveryDepthAndTheRestIsKept) {
    const Json body = *platform::parseJson(QByteArrayLiteral(
        R"({"email":"ann@example.com","password":"pw-1","profile":{"name":"Ann","secret":{"a":1}},)"
        R"("devices":[{"deviceToken":"dt-1","deviceName":"Mac"}],"confirm":true,"code":123})"));
    // An object under a secret name collapses to one "***", and the number 123 under code turns
    // into a string too.
    const Json masked = maskSecrets(body);
    EXPECT_EQ(platform::dumpJson(masked),
              R"({"email":"ann@example.com","password":"***","profile":{"name":"Ann","secret":"***"},)"
              R"("devices":[{"deviceToken":"***","deviceName":"Mac"}],"confirm":true,"code":"***"})");
}
