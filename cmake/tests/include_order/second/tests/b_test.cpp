#include "first/testing/support.h"
#include "first/tests/helper.h" // refused: another package's tests
#include "second/lib/b.h"
#include "second/tests/helper.h"

#include <gtest/gtest.h>
