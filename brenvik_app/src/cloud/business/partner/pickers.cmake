# The company picker and the premises picker: searches in the company register and the food hygiene rating
# register through the cloud's look-ups, with the two look-up requests.
list(APPEND business_sources
    partner/partner_lookups.cpp partner/partner_lookups.h
    partner/partner_pickers.cpp partner/partner_pickers.h)
list(APPEND business_qml CompanyPicker.qml PremisesPicker.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_deps brenvik_skeleton)
list(APPEND business_tests
    partner/tests/lookup_fixture.h
    partner/tests/partner_lookups_test.cpp
    partner/tests/company_picker_test.cpp
    partner/tests/premises_picker_test.cpp
    partner/tests/partner_pickers_view_test.cpp)
