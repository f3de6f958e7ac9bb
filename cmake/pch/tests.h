// Precompiled for the test programs.
#pragma once

#include "common.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Readable failure messages for Qt values in every test program.
#include "platform/testing/qt_printers.h"
