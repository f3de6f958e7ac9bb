#include "first/lib/a.h"
#include "second/lib/b.h" // refused: a later package
