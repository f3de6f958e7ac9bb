/*
 * Runs isOpenableCheckoutAddress over a table of checkout addresses, each paired with the API base
 * it is judged against, and compares the verdict with the one in the row. Both strings go through
 * QUrl first, so the rows also cover what parsing makes of an empty text, a missing host or a
 * relative path.
 */
#include "brenvik_app/src/cloud/sign_in/checkout_address.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

struct AddressCase {
    const char* address;
    const char* apiBase;
    bool openable;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// AddressCase for a failing row to print its addresses.
void PrintTo(const AddressCase& row, std::ostream* out) {
    *out << row.address << " against " << row.apiBase;
}

class CheckoutAddressTable : public ::testing::TestWithParam<AddressCase> {};

TEST_P(CheckoutAddressTable, OpensOnlyEncryptedOrTheLocalServicesOwnAddress) {
    const AddressCase& row = GetParam();
    EXPECT_EQ(
        isOpenableCheckoutAddress(QUrl(QString::fromUtf8(row.address)), QUrl(QString::fromUtf8(row.apiBase))),
        row.openable);
}

constexpr const char* cloud = "https://api.example.com";
constexpr const char* local = "http://127.0.0.1:8123";

INSTANTIATE_TEST_SUITE_P(
    Addresses, CheckoutAddressTable,
    ::testing::Values(AddressCase{"https://pay.example.com/c/abc?x=1", cloud, true},
                      AddressCase{"HTTPS://pay.example.com/c/abc", cloud, true},
                      AddressCase{"https://pay.example.com/c/abc", local, true},
                      AddressCase{"http://pay.example.com/c/abc", cloud, false},
                      AddressCase{"http://127.0.0.1:8123/checkout/1", cloud, false},
                      AddressCase{"http://127.0.0.1:8123/checkout/1", local, true},
                      AddressCase{"http://localhost:8123/checkout/1", local, true},
                      AddressCase{"http://127.0.0.1:9999/checkout/1", local, false},
                      AddressCase{"http://pay.example.com/c/abc", local, false},
                      AddressCase{"http://127.0.0.1:8123/checkout/1", "http://api.example.com:8123", false},
                      AddressCase{"https://user:pw@pay.example.com/c", cloud, false},
                      AddressCase{"https:///c/abc", cloud, false},
                      AddressCase{"/billing/checkout/1", local, false}, AddressCase{"", cloud, false},
                      AddressCase{"file:///etc/passwd", local, false},
                      AddressCase{"javascript:alert(1)", cloud, false},
                      AddressCase{"ftp://pay.example.com/c", cloud, false},
                      AddressCase{"brenvik-business://checkout", cloud, false}));

} // namespace
} // namespace brenvik
