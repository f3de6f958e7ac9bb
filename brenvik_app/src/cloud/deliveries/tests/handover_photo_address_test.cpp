// Which photo addresses the cloud gives are fetched with the session's sign-in: only paths on the API's own
// scheme, host and port, below its base path.

#include "brenvik_app/src/cloud/deliveries/handover/collect_handover.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace brenvik {
namespace {

TEST(HandoverPhotoAddress, OnlyTheApisOwnHostIsFetched) {
    struct Case {
        const char* base;
        const char* address;
        std::optional<QString> fetched;
    };
    const std::vector<Case> cases{
        {"http://127.0.0.1:8080", "/api/t/b/photos/1.png?sig=x%2By",
         QStringLiteral("/api/t/b/photos/1.png?sig=x%2By")},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/api/t/b/p.png", QStringLiteral("/api/t/b/p.png")},
        {"https://api.example.com", "https://API.example.com:443/p.png", QStringLiteral("/p.png")},
        {"https://api.example.com/cloud/", "https://api.example.com/cloud/api/p.png?a=1",
         QStringLiteral("/api/p.png?a=1")},
        {"https://api.example.com/cloud", "/api/p.png", std::nullopt},
        {"https://api.example.com/cloud", "/cloud/../admin/p.png", std::nullopt},
        // Encoded dots are dots: the path resolves like any other, on the same host.
        {"http://127.0.0.1:8080", "/api/%2e%2e/admin", QStringLiteral("/admin")},
        {"http://127.0.0.1:8080", "http://localhost:8080/api/p.png", std::nullopt},
        {"http://127.0.0.1:8080", "//evil.example/api/p.png", std::nullopt},
        {"http://127.0.0.1:8080", "https://127.0.0.1:8080/api/p.png", std::nullopt},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8081/api/p.png", std::nullopt},
        {"http://127.0.0.1:8080", "http://me:pw@127.0.0.1:8080/api/p.png", std::nullopt},
        {"http://127.0.0.1:8080", "javascript:alert(1)", std::nullopt},
        {"http://127.0.0.1:8080", "", std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.base) + " " + each.address);
        EXPECT_EQ(apiPathAndQuery(QUrl(QString::fromLatin1(each.base)), QString::fromLatin1(each.address)),
                  each.fetched);
    }
}

} // namespace
} // namespace brenvik
