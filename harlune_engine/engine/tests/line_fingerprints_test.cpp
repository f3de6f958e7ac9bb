/*
 * Pins the results of three small helpers on fixed inputs: the hash of a configuration map, the
 * passwords made for landlines, and the choice of which phone lines answer here at start-up. The
 * hash and phone line tests walk case tables and print the row's name or inputs on failure. The
 * password test feeds known bytes to the encoding step first, then checks a generated password
 * only by its shape and by its differing from the next one.
 */
#include "harlune_engine/engine/config_hash.h"
#include "harlune_engine/engine/landline_password.h"
#include "harlune_engine/engine/phone_lines.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace harlune {
namespace {

TEST(ConfigHash, KnownDigests) {
    struct Case {
        const char* name;
        QMap<QString, QString> entries;
        const char* hash;
    };
    const Case cases[] = {
        {"empty: the digest of the empty text", {}, "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU="},
        {"one file", {{"go.mod", "module x\n"}}, "u01C3iOkfWZcenUGcVMcHEmCLmV0XMd5BPHGBbB18c8="},
        {"keys sorted, joined by a line feed and NUL",
         {{"b", "2"}, {"a", "1"}},
         "SpEexdi1TOWB2tSgJJqDTkUVKkXa5ADm6EyLBQj-u7Q="},
        {"a changed value", {{"a", "1"}, {"b", "3"}}, "6H5sfwsrxYhkl7ug1hUA2WrxVC0jC7yQKvEdcii4Kp4="},
        {"UTF-8",
         {{QStringLiteral("é"), QStringLiteral("ü")}},
         "qcKstPj96KDb8jTyQEVaF8vSkFJ9bqZ3EICHsEtdZUU="},
    };
    for (const Case& c : cases) {
        const QString hash = configHash(c.entries);
        EXPECT_EQ(hash, QString::fromLatin1(c.hash)) << c.name;
        // 32 bytes take 44 characters in padded Base64: eleven groups of four, the last ending in
        // one "=".
        EXPECT_EQ(hash.size(), 44) << c.name;
    }
}

TEST(LandlinePassword, OnlyLettersAndDigitsOfTheEncodedBytes) {
    QByteArray bytes;
    // These 18 bytes encode to 24 characters beginning "-vv8_f7_". Dropping one "-" and two "_"
    // leaves the 21 expected below.
    for (int b : {250, 251, 252, 253, 254, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        bytes.append(char(b));
    EXPECT_EQ(landlinePasswordFrom(bytes), "vv6r1YUKYBzBKDudHRTtK");
    // Bytes that encode to "-" and "_" only leave nothing of them.
    EXPECT_EQ(landlinePasswordFrom(QByteArray::fromHex("fbffbffbffbf")), "");

    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{16,24}$"));
    const QString first = newLandlinePassword();
    EXPECT_TRUE(plain.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(newLandlinePassword(), first);
}

TEST(PhoneLines, WhichLinesAnswerHereAtStartUp) {
    struct Case {
        const char* provider;
        const char* config;
        bool answers;
    };
    // A twilio line has to opt in with a JSON boolean under the exact key, so the string "true"
    // and the key "Inbound" both fail. A sip line has to opt out: it answers even when its config
    // is not JSON, and "off" wins over inbound.
    const Case cases[] = {
        {"twilio", R"({"number":"+1","inbound":   true})", true},
        {"twilio", R"({"inbound":true,"number":"+1"})", true},
        {"twilio", R"({"inbound": false})", false},
        {"twilio", R"({"inbound": "true"})", false},
        {"twilio", R"({"Inbound": true})", false},
        {"twilio", "", false},
        {"sip", R"({"answerMode":"ring"})", true},
        {"sip", R"({})", true},
        {"sip", "not json", true},
        {"sip", R"({"answerMode":"off","inbound":true})", false},
        {"fxo", R"({"inbound": true})", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhoneLines::answersHere(c.provider, c.config), c.answers) << c.provider << " " << c.config;
}

} // namespace
} // namespace harlune
