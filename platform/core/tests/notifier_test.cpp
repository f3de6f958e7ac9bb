/*
 * Pins down how Notifier behaves when its listener list changes during a pass, when a listener
 * throws and when one notifier forwards to another. Listeners record their calls in locals, so
 * order and count can be compared afterwards. QSignalSpy counts the changed() signal separately
 * from the callbacks.
 */
#include "platform/core/notifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using platform::Notifier;

TEST(Notifier, SameCallbackAddedTwiceIsCalledTwice) {
    platform::Notifier notifier;
    int calls = 0;
    auto callback = [&] { ++calls; };
    notifier.addListener(callback);
    notifier.addListener(callback);
    notifier.notifyListeners();
    EXPECT_EQ(calls, 2);
}

TEST(Notifier, ListenerAddedDuringAPassWaitsForTheNext) {
    platform::Notifier notifier;
    QStringList order;
    notifier.addListener([&] {
        order << "a";
        // Registers only on the first call; otherwise each pass would add one more "late".
        if (order.count("a") == 1)
            notifier.addListener([&] { order << "late"; });
    });
    notifier.notifyListeners();
    EXPECT_EQ(order, QStringList({"a"}));
    notifier.notifyListeners();
    EXPECT_EQ(order, QStringList({"a", "a", "late"}));
}

TEST(Notifier, ListenerRemovedDuringAPassIsSkipped) {
    platform::Notifier notifier;
    QStringList order;
    platform::Notifier::ListenerId second = 0;
    notifier.addListener([&] {
        order << "first";
        notifier.removeListener(second);
    });
    // The first listener captured the variable by reference, so it sees the id assigned here when
    // the pass runs.
    second = notifier.addListener([&] { order << "second"; });
    notifier.notifyListeners();
    EXPECT_EQ(order, QStringList({"first"}));
}

TEST(Notifier, DisposeDuringAPassSkipsTheRestAndEndsEverything) {
    platform::Notifier notifier;
    QSignalSpy changed(&notifier, &platform::Notifier::changed);
    int after = 0;
    notifier.addListener([&] { notifier.dispose(); });
    notifier.addListener([&] { ++after; });
    notifier.notifyListeners();
    EXPECT_EQ(after, 0);
    // 0 is the id that no registration gets, so it marks the refusal.
    EXPECT_EQ(notifier.addListener([&] { ++after; }), 0u);
    notifier.notifyListeners();
    EXPECT_EQ(after, 0);
    // Neither pass emits: the first was disposed midway, before its signal, and the second returns
    // at once.
    EXPECT_EQ(changed.count(), 0);
}

TEST(Notifier, ErrorEndsThePassAndReachesTheCaller) {
    platform::Notifier notifier;
    int later = 0;
    notifier.addListener([] { throw std::runtime_error("listener failed"); });
    notifier.addListener([&] { ++later; });
    EXPECT_THROW(notifier.notifyListeners(), std::runtime_error);
    EXPECT_EQ(later, 0);
}

TEST(Notifier, ServiceChangesReachTheOwnersListenerOncePerNotification) {
    platform::Notifier engine;
    platform::Notifier service;
    service.forwardTo(engine);
    QSignalSpy changed(&engine, &platform::Notifier::changed);
    int seen = 0;
    engine.addListener([&] { ++seen; });
    service.notifyListeners();
    service.notifyListeners();
    // Two notifications give two calls, so forwarding neither drops nor doubles any.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(changed.count(), 2);

    // Disposing the service also clears its forwarding listener, so the engine hears nothing more
    // from it, though the engine itself stays usable.
    service.dispose();
    service.notifyListeners();
    EXPECT_EQ(seen, 2);
}
