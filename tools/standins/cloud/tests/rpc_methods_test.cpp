/*
 * Tests the two helpers that methods of the link rely on, without any socket: the readers that
 * turn positional and named JSON arguments into typed values, and the store that keeps uploaded
 * files. Both report a refusal by throwing a UserError, whose sentence the tests collect through
 * failureOf and compare word for word.
 */
#include "harlune_ui/state/testing/engine_test_model.h"
#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using cloud_standin::RpcCall;
using cloud_standin::UploadStore;

// Holds the model and upload store that a call is built with, so it has to outlive the calls it
// makes. The directory is declared first because the store's path is taken from it during
// construction.
struct CallHolder {
    QTemporaryDir dir;
    harlune::ui::testing::EngineTestModel model;
    UploadStore uploads{dir.filePath(QStringLiteral("uploads"))};

    RpcCall call(Json a, Json n = Json::object()) {
        return RpcCall{model, std::move(a), std::move(n), {}, {}, uploads};
    }
};

// The sentence a reader fails with, or empty when it reads.
QString failureOf(const std::function<void()>& read) {
    // Only a UserError becomes text. Any other exception leaves this function and fails the test.
    try {
        read();
    } catch (const platform::UserError& error) {
        return error.message();
    }
    return {};
}

TEST(RpcMethodReaders, ReadTheirTypeAndNameTheArgumentTheyRefuse) {
    CallHolder holder;
    // Readers count positions from 0 while their sentences count from 1: reading index 1 as text
    // is refused as "Argument 2".
    const RpcCall call =
        holder.call(Json::parse(R"(["Ada", 3, 4.0, 4.5, true, {"x":1}, [1], null])"),
                    Json::parse(R"({"id": 7, "name": "Sam", "on": false, "big": 1e300, "none": null})"));
    EXPECT_EQ(cloud_standin::argString(call, 0), QStringLiteral("Ada"));
    EXPECT_EQ(cloud_standin::argInt(call, 1), 3);
    EXPECT_EQ(cloud_standin::argInt(call, 2), 4) << "an integral double is a whole number";
    EXPECT_DOUBLE_EQ(cloud_standin::argNumber(call, 3), 4.5);
    EXPECT_TRUE(cloud_standin::argBool(call, 4));
    EXPECT_EQ(cloud_standin::argObject(call, 5), Json::parse(R"({"x":1})"));
    EXPECT_EQ(cloud_standin::argArray(call, 6), Json::array({1}));
    EXPECT_EQ(cloud_standin::optArgString(call, 7), std::nullopt);
    // The list ends at index 7, so 20 is past its end; an optional reader treats that the same as
    // the null at index 7.
    EXPECT_EQ(cloud_standin::optArgInt(call, 20), std::nullopt);
    EXPECT_EQ(cloud_standin::namedInt(call, "id"), 7);
    EXPECT_EQ(cloud_standin::optNamedString(call, "name"), QStringLiteral("Sam"));
    EXPECT_EQ(cloud_standin::optNamedBool(call, "on"), false);
    EXPECT_EQ(cloud_standin::optNamedInt(call, "none"), std::nullopt);
    EXPECT_FALSE(cloud_standin::hasNamed(call, "none"));
    EXPECT_TRUE(cloud_standin::hasArg(call, 0));

    struct Case {
        const char* what;
        std::function<void()> read;
        const char* sentence;
    };
    // Being optional excuses only an absent or null value, not one of the wrong type. As a double
    // 1e300 has no fraction, but it is far beyond any 64-bit integer and so is refused as a whole
    // number.
    const std::vector<Case> cases = {
        {"text where a number is", [&] { (void)cloud_standin::argString(call, 1); },
         "Argument 2 must be text."},
        {"a missing argument", [&] { (void)cloud_standin::argInt(call, 9); },
         "Argument 10 must be a whole number."},
        {"a fraction as a whole number", [&] { (void)cloud_standin::argInt(call, 3); },
         "Argument 4 must be a whole number."},
        {"a number too large to be exact", [&] { (void)cloud_standin::namedInt(call, "big"); },
         "\"big\" must be a whole number."},
        {"a flag that is text", [&] { (void)cloud_standin::namedBool(call, "name"); },
         "\"name\" must be true or false."},
        {"an optional of the wrong type", [&] { (void)cloud_standin::optNamedInt(call, "name"); },
         "\"name\" must be a whole number."},
        {"a null where a list must be", [&] { (void)cloud_standin::argArray(call, 7); },
         "Argument 8 must be a list."},
        {"a missing named object", [&] { (void)cloud_standin::namedObject(call, "job"); },
         "\"job\" must be an object."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(failureOf(entry.read), QString::fromUtf8(entry.sentence));
    }
}

TEST(RpcUploadStore, KeepsEachFileApartUnderItsOwnRefAndAPlainName) {
    QTemporaryDir dir;
    UploadStore store(dir.filePath(QStringLiteral("uploads")));
    // Both uploads end up with the plain file name "passwd", so only their separate refs keep the
    // second from replacing the first.
    const QString first = store.put(QStringLiteral("../../etc/passwd"), "one");
    const QString second = store.put(QStringLiteral("passwd"), "two");
    ASSERT_NE(first, second);
    const QString firstPath = store.requirePath(first);
    EXPECT_TRUE(firstPath.startsWith(dir.filePath(QStringLiteral("uploads/")))) << firstPath.toStdString();
    EXPECT_EQ(QFileInfo(firstPath).fileName(), QStringLiteral("passwd"));
    QFile file(store.requirePath(second));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("two"));
    // The name is given back exactly as uploaded, directory steps included; only the name on disk
    // is reduced.
    EXPECT_EQ(store.name(first), QStringLiteral("../../etc/passwd"));
    // Nothing usable remains of "..", so the store falls back to "file".
    EXPECT_EQ(QFileInfo(store.requirePath(store.put(QStringLiteral(".."), "x"))).fileName(),
              QStringLiteral("file"));
    // The same unknown ref has two outcomes: path() returns nothing for callers that can go on,
    // and requirePath() throws a sentence for the user.
    EXPECT_EQ(store.path(QStringLiteral("up_unknown")), std::nullopt);
    EXPECT_EQ(failureOf([&] { (void)store.requirePath(QStringLiteral("up_unknown")); }),
              QStringLiteral("That file isn’t available."));
}

} // namespace
