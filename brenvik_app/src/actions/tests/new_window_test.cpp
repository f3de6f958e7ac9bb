/*
 * Checks which addresses openInNewWindow passes on, with a UrlCatcher standing in for the system's
 * browser. Each row compares both the returned flag and the number of addresses caught, so a
 * refusal that still opened something would fail. A last call looks at the caught address itself.
 */
#include "brenvik_app/src/actions/new_window.h"

#include "brenvik_app/src/actions/tests/url_catcher.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using actions_testing::UrlCatcher;

TEST(OpenInNewWindow, OnlyWebAddressesOpen) {
    // The schemes to be refused are caught as well: without a handler, such an address let through
    // by mistake would go to the desktop while the count stayed 0.
    UrlCatcher catcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                        QStringLiteral("mailto"), QStringLiteral("javascript"),
                        QStringLiteral("brenvik-business"), QStringLiteral("ftp"), QStringLiteral("data"),
                        QStringLiteral("tel")});
    const struct {
        const char* name;
        QString address;
        bool opens;
    } cases[] = {
        {"https", QStringLiteral("https://brenvik.test/menu?table=4#top"), true},
        {"http", QStringLiteral("http://brenvik.test/menu"), true},
        {"a scheme in capitals with spaces around", QStringLiteral("  HTTPS://brenvik.test/a  "), true},
        {"a local file", QStringLiteral("file:///etc/passwd"), false},
        {"a path without a scheme", QStringLiteral("/etc/passwd"), false},
        {"mail", QStringLiteral("mailto:someone@example.test"), false},
        {"script", QStringLiteral("javascript:alert(1)"), false},
        {"the app's own links", QStringLiteral("brenvik-business://sign-in"), false},
        {"ftp", QStringLiteral("ftp://files.example.test/a"), false},
        {"data", QStringLiteral("data:text/html,<b>x</b>"), false},
        {"a phone number", QStringLiteral("tel:+447700900111"), false},
        {"a web scheme without a host", QStringLiteral("https:///etc/passwd"), false},
        {"nothing", QString(), false},
    };
    for (const auto& item : cases) {
        // One catcher serves the whole table, so what an earlier row opened is dropped before the
        // next is counted.
        catcher.opened.clear();
        EXPECT_EQ(openInNewWindow(item.address), item.opens) << item.name;
        EXPECT_EQ(catcher.opened.size(), item.opens ? 1 : 0) << item.name;
    }
    catcher.opened.clear();
    ASSERT_TRUE(openInNewWindow(QStringLiteral("https://brenvik.test/menu?table=4#top")));
    ASSERT_EQ(catcher.opened.size(), 1);
    // The query and the fragment have to arrive along with the rest.
    EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("https://brenvik.test/menu?table=4#top")));
}

} // namespace
} // namespace brenvik
