# Two packages for the include order checker's test: second may use first, never the other way.
set(BRENVIK_PACKAGES first second)
