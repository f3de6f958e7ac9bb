# The business's phone numbers: the record of a number with its line and whom the line rings, the numbers
# kept from a deleted business, and their lists.
list(APPEND cloud_sources phone_numbers.cpp phone_numbers.h)
