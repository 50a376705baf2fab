/*
 * Checks that a HostEvent handler is called on each raise while some EventConnection to it still
 * exists. The handler stops once disconnect is called or the last copy of its connection goes
 * away.
 */
#include "core/host/event.h"

#include <gtest/gtest.h>

using namespace quillmend::host;

TEST(HostEventTest, HandlersRunUntilTheirConnectionIsDropped)
{
    HostEvent<int> event;
    QList<int> seen;
    EventConnection first = event.connect([&](int value) { seen.append(value); });
    {
        EventConnection second = event.connect([&](int value) { seen.append(value * 10); });
        event.raise(1);
    }
    // The inner connection ended with its scope, so raise(2) reaches only the first handler.
    event.raise(2);
    first.disconnect();
    event.raise(3);
    EXPECT_EQ(seen, (QList<int>{1, 10, 2}));
    EXPECT_FALSE(event.hasHandlers());
}

TEST(HostEventTest, AHandlerMayStopWatchingWhileTheEventIsRaised)
{
    HostEvent<bool &> event;
    int calls = 0;
    EventConnection connection;
    connection = event.connect([&](bool &cancel) {
        ++calls;
        cancel = true;
        // Disconnecting from inside the handler, during raise, stops the second raise from calling
        // it.
        connection.disconnect();
    });
    bool cancel = false;
    event.raise(cancel);
    event.raise(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(calls, 1);
}

TEST(HostEventTest, CopiesOfAConnectionKeepTheHandler)
{
    HostEvent<> event;
    int calls = 0;
    EventConnection kept;
    {
        EventConnection original = event.connect([&] { ++calls; });
        kept = original;
    }
    event.raise();
    EXPECT_EQ(calls, 1);
}
