# Accepting the business terms: the request the agreement screen sends for the current workspace.
list(APPEND cloud_sources agreement_requests.cpp)
