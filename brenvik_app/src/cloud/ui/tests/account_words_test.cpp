/*
 * Checks that isolateLtrWhenRtl returns an address untouched for "en" and, for both Persian
 * wordings, puts U+2066 before it and U+2069 after it.
 */
#include "brenvik_app/src/cloud/ui/account_words.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

TEST(IsolateLtrWhenRtl, WrapsOnlyInThePersianWordings) {
    const QString address = QStringLiteral("olivia@example.test");
    EXPECT_EQ(isolateLtrWhenRtl(address, QStringLiteral("en")), address);
    for (const char* wording : {"fa", "faDigits"})
        EXPECT_EQ(isolateLtrWhenRtl(address, QString::fromLatin1(wording)),
                  QChar(0x2066) + address + QChar(0x2069))
            << wording;
}

} // namespace
} // namespace brenvik
