# The business's phone numbers: the record of a number with its line and whom the line rings, and the list.
list(APPEND cloud_sources phone_numbers.cpp phone_numbers.h)
