# The root of the signed-in home: the roles the person may switch between and the choice of frame.
list(APPEND area_sources business_home.cpp business_home.h)
