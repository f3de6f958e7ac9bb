# Reward customers: the paged list with its source, filter and search, one customer's detail with its stamp
# cards and orders, the order tile and the referral credit balance; a benchmark of a long list's first frame.
list(APPEND rewards_sources
    rewards_customers_words.cpp rewards_customers_words.h
    customer_order_tile.cpp customer_order_tile.h
    reward_customers_page.cpp reward_customers_page.h
    reward_customer_detail.cpp reward_customer_detail.h)
list(APPEND rewards_qml
    RewardCustomersPage.qml
    RewardCustomerDetailPage.qml
    CustomerOrderTile.qml
    RewardCreditBalance.qml)
list(APPEND rewards_tests
    tests/scripted_reward_customers.h
    tests/reward_customers_page_test.cpp
    tests/reward_customer_detail_test.cpp
    tests/customer_order_tile_test.cpp
    tests/reward_customers_view_test.cpp
    tests/reward_customers_standin_test.cpp)

# Not run by the tests; added once the library exists.
function(reward_customers_add_bench)
    brenvik_benchmark(brenvik_reward_customers_bench
        SOURCES ${rewards_dir}/bench/reward_customers_bench.cpp ${rewards_dir}/tests/scripted_reward_customers.h
        DEPS brenvik_rewards harlune_ui_theme Qt6::Test)
endfunction()
list(APPEND rewards_after reward_customers_add_bench)
