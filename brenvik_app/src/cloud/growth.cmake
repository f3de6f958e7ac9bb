# The growth records of a business (its campaigns); the grow screen's requests live with its actions.
list(APPEND cloud_sources
    biz_campaign.cpp biz_campaign.h)
