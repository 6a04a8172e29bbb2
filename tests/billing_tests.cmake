# Wallet records and the usage-log rules: no service needed.
kestrova_add_test_binary(billing_unit_tests
    unit/wallet_records_test.cpp)
gtest_discover_tests(billing_unit_tests DISCOVERY_MODE PRE_TEST)

# The coin page against the in-process stand-in: redeeming, buying, confirming, the usage log.
kestrova_add_test_binary(billing_page_tests
    integration/billing_page_test.cpp)
target_link_libraries(billing_page_tests PRIVATE kestrova_local_service)
gtest_discover_tests(billing_page_tests DISCOVERY_MODE PRE_TEST)
