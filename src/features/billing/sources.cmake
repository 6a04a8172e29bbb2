# Coins: the wallet records, the packs and usage-log providers, and the billing page.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/application/async_value_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application/wallet_providers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/wallet_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/billing_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/billing_pages.cpp)
target_include_directories(kestrova_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/presentation)
qt_target_qml_sources(kestrova_core QML_FILES
    features/billing/presentation/BillingPage.qml)
