#include "system/loop/qt_main_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

// Both ends of a pipe, closed afterwards.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(fds_.data()), 0); }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int readEnd() const { return fds_[0]; }
    void send() const { ASSERT_EQ(::write(fds_[1], "x", 1), 1); }
    void drain() const {
        char byte;
        ASSERT_EQ(::read(fds_[0], &byte, 1), 1);
    }

private:
    std::array<int, 2> fds_{-1, -1};
};

class QtMainLoopTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureCoreApplication(); }
};

TEST_F(QtMainLoopTest, CallsBackOnTheLoopWhenDataArrives) {
    QtMainLoop loop;
    Pipe pipe;
    int calls = 0;
    loop.watch(pipe.readEnd(), [&] {
        ++calls;
        pipe.drain();
    });
    testing::runEventsFor(20);
    EXPECT_EQ(calls, 0) << "nothing to read yet";

    pipe.send();
    EXPECT_TRUE(testing::runEventsUntil([&] { return calls == 1; }));
    pipe.send();
    EXPECT_TRUE(testing::runEventsUntil([&] { return calls == 2; }));
}

TEST_F(QtMainLoopTest, UnwatchingInsideTheCallbackStopsFurtherCalls) {
    QtMainLoop loop;
    Pipe pipe;
    int calls = 0;
    loop.watch(pipe.readEnd(), [&] {
        ++calls;
        loop.unwatch(pipe.readEnd());
    });
    pipe.send();
    ASSERT_TRUE(testing::runEventsUntil([&] { return calls == 1; }));
    // The byte is still unread, so a live notifier would keep firing.
    testing::runEventsFor(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(QtMainLoopTest, WatchingAgainReplacesTheCallback) {
    QtMainLoop loop;
    Pipe pipe;
    int first = 0;
    int second = 0;
    loop.watch(pipe.readEnd(), [&] { ++first; });
    loop.watch(pipe.readEnd(), [&] {
        ++second;
        pipe.drain();
    });
    pipe.send();
    ASSERT_TRUE(testing::runEventsUntil([&] { return second == 1; }));
    testing::runEventsFor(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(QtMainLoopTest, DataReadAheadIsDeliveredBeforeTheLoopWaits) {
    QtMainLoop loop;
    Pipe pipe;
    // The descriptor never becomes readable: as when a library's round trip read its data already.
    bool readAhead = false;
    int calls = 0;
    loop.watch(pipe.readEnd(), [&] {
        ++calls;
        readAhead = false;
    });
    loop.watchPending(pipe.readEnd(), [&] { return readAhead; });
    testing::runEventsFor(20);
    EXPECT_EQ(calls, 0) << "nothing pending yet";

    readAhead = true;
    EXPECT_TRUE(testing::runEventsUntil([&] { return calls == 1; }, 500));
    testing::runEventsFor(20);
    EXPECT_EQ(calls, 1) << "called once for what was pending";

    loop.unwatch(pipe.readEnd());
    readAhead = true;
    testing::runEventsFor(20);
    EXPECT_EQ(calls, 1) << "an unwatched descriptor's check goes with it";
}

TEST_F(QtMainLoopTest, NothingIsCalledAfterTheLoopIsGone) {
    Pipe pipe;
    int calls = 0;
    {
        QtMainLoop loop;
        loop.watch(pipe.readEnd(), [&] { ++calls; });
    }
    pipe.send();
    testing::runEventsFor(30);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace orvanta
