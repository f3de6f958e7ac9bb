/*
 * Checks the immediate call path of MethodChannels on local registries, so no handler leaks into
 * the process-wide one. One handler gives all three kinds of answer, and the second test covers a
 * channel before registration and after removal.
 */
#include "platform/core/method_channel.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MethodChannels, CallsReachTheRegisteredHandlerAndAnswersComeBack) {
    MethodChannels channels;
    QStringList seen;
    channels.setHandler("demo", [&](const MethodCall& call) {
        seen << call.method + "=" + call.arguments.toMap().value("k").toString();
        if (call.method == "ok")
            return MethodAnswer::success(42);
        if (call.method == "bad")
            return MethodAnswer::error("bad_code", "Bad thing");
        return MethodAnswer::notImplemented();
    });
    EXPECT_EQ(channels.invokeMethod("demo", "ok", QVariantMap{{"k", "v"}}).toInt(), 42);
    try {
        channels.invokeMethod("demo", "bad");
        // Reached only when the error answer did not throw.
        ADD_FAILURE();
    } catch (const PlatformException& error) {
        EXPECT_EQ(error.code(), "bad_code");
        EXPECT_EQ(error.message(), "Bad thing");
    }
    // Method names are matched by the handler with their case, so "OK" is not "ok".
    EXPECT_THROW(channels.invokeMethod("demo", "OK"), MissingPluginException);
    // Calls without arguments carry an invalid QVariant, whose map is empty, hence nothing after
    // the equals sign.
    EXPECT_EQ(seen, QStringList({"ok=v", "bad=", "OK="}));
}

TEST(MethodChannels, ChannelWithoutHandlerIsAMissingPlugin) {
    MethodChannels channels;
    EXPECT_THROW(channels.invokeMethod("nobody", "start"), MissingPluginException);
    channels.setHandler("x", [](const MethodCall&) { return MethodAnswer::success(); });
    EXPECT_TRUE(channels.hasHandler("x"));
    channels.removeHandler("x");
    EXPECT_THROW(channels.invokeMethod("x", "start"), MissingPluginException);
}
