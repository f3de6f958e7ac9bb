#include "second/lib/b.h"

#include "first/testing/support.h" // refused: test code in the product
