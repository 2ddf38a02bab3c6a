#pragma once
#include <gtest/gtest.h>

#include "support/gui_test_support.h"

#include <QGuiApplication>

namespace orvanta::testing {}  // namespace orvanta::testing
