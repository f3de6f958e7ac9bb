# Choosing a plan: the check of the checkout and portal addresses the browser may open, the plan card and
# the plans screen, and the screen shown while the chosen business opens.
list(APPEND sign_in_sources
    checkout_address.cpp checkout_address.h
    plan_card.cpp plan_card.h
    plans_screen.cpp plans_screen.h
    connecting_screen.cpp connecting_screen.h)
list(APPEND sign_in_qml PlanCard.qml PlansScreen.qml ConnectingScreen.qml)
list(APPEND sign_in_tests
    tests/plans_fixture.h
    tests/checkout_address_test.cpp
    tests/plan_card_test.cpp
    tests/plans_screen_test.cpp
    tests/plans_view_test.cpp)
list(APPEND sign_in_deps platform_desktop brenvik_remote_model)
