#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "input/x11/x11_connection.h"
#include "input/x11/x11_session.h"
#include "support/cannot_run.h"
#include "support/poll_loop.h"
#include "support/x11_test_env.h"

namespace orvanta::testing {

// How every test of keys on the live X server begins: a home of its own, one connection held so that
// the server does not start over, the US layout without options (put back at the end), a poll loop and
// the program's connection on it. A fixture's own SetUp calls this one first and goes on only where it
// neither skipped nor failed.
template <class Base = ::testing::Test>
class X11KeyTest : public Base {
protected:
    void SetUp() override {
        if (!hasDisplay())
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        Base::SetUp();
        ASSERT_TRUE(hold_.ok()) << "the X server takes no connection";
        ASSERT_TRUE(run("setxkbmap -layout us -option ''"));
        auto opened = X11Connection::open(&loop_);
        ASSERT_TRUE(opened) << message(opened.error());
        x11_ = std::move(*opened);
    }
    void TearDown() override {
        if (hasDisplay())
            run("setxkbmap -layout us -option ''");
        Base::TearDown();
    }
    PrivateHome home_;
    ServerHold hold_;
    PollLoop loop_;
    std::shared_ptr<X11Connection> x11_;
};

}  // namespace orvanta::testing
