# Studio records and rules: no service needed. Dates are checked eight hours east of UTC.
kestrova_add_test_binary(studio_unit_tests
    unit/studio_models_test.cpp)
gtest_discover_tests(studio_unit_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TZ=Asia/Shanghai")

# The studio repository against the in-process stand-in and a recording server, over loopback.
kestrova_add_test_binary(studio_integration_tests
    integration/double_charge_test.cpp
    integration/studio_repository_test.cpp
    integration/studio_wire_test.cpp)
target_link_libraries(studio_integration_tests PRIVATE kestrova_local_service)
gtest_discover_tests(studio_integration_tests DISCOVERY_MODE PRE_TEST)

# The workbench's remembered choices and its generation rules: no service needed.
kestrova_add_test_binary(product_images_unit_tests
    unit/product_image_settings_test.cpp
    unit/generation_rules_test.cpp
    unit/download_names_test.cpp
    unit/poster_model_test.cpp)
# Their small helpers share names (q, asset, ids) with different shapes: each compiles on its own.
set_source_files_properties(unit/poster_model_test.cpp unit/download_names_test.cpp
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
gtest_discover_tests(product_images_unit_tests DISCOVERY_MODE PRE_TEST)

# The workbench's state against the in-process stand-in.
kestrova_add_test_binary(product_images_tests
    integration/product_images_page_test.cpp)
target_link_libraries(product_images_tests PRIVATE kestrova_local_service)
gtest_discover_tests(product_images_tests DISCOVERY_MODE PRE_TEST)

# The product chooser the workbenches share: its rule, and its loads against the in-process stand-in.
kestrova_add_test_binary(product_chooser_tests
    integration/product_chooser_test.cpp)
target_link_libraries(product_chooser_tests PRIVATE kestrova_local_service)
gtest_discover_tests(product_chooser_tests DISCOVERY_MODE PRE_TEST)

# The copy workbench against the in-process stand-in.
kestrova_add_test_binary(copy_page_tests
    integration/product_copy_page_test.cpp)
target_link_libraries(copy_page_tests PRIVATE kestrova_local_service)
gtest_discover_tests(copy_page_tests DISCOVERY_MODE PRE_TEST)

# The poster workbench against the in-process stand-in.
kestrova_add_test_binary(poster_page_tests
    integration/poster_editor_page_test.cpp)
target_link_libraries(poster_page_tests PRIVATE kestrova_local_service)
gtest_discover_tests(poster_page_tests DISCOVERY_MODE PRE_TEST)

# The job list against the in-process stand-in.
kestrova_add_test_binary(jobs_page_tests
    integration/jobs_page_test.cpp)
target_link_libraries(jobs_page_tests PRIVATE kestrova_local_service)
gtest_discover_tests(jobs_page_tests DISCOVERY_MODE PRE_TEST)

# The material library against the in-process stand-in.
kestrova_add_test_binary(materials_page_tests
    integration/materials_page_test.cpp)
target_link_libraries(materials_page_tests PRIVATE kestrova_local_service)
gtest_discover_tests(materials_page_tests DISCOVERY_MODE PRE_TEST)

# Batch runs against the in-process stand-in.
kestrova_add_test_binary(batch_page_tests
    integration/batch_page_test.cpp)
target_link_libraries(batch_page_tests PRIVATE kestrova_local_service)
gtest_discover_tests(batch_page_tests DISCOVERY_MODE PRE_TEST)

# Export presets: their rules, the processing that meets them, and where they are kept; the local
# database and the records of saved files.
kestrova_add_test_binary(export_tests
    unit/export_preset_test.cpp
    unit/image_export_test.cpp
    integration/local_database_test.cpp)
gtest_discover_tests(export_tests DISCOVERY_MODE PRE_TEST)

# The record of saved files: its page state against a real local database on disk.
kestrova_add_test_binary(saved_files_tests
    integration/saved_files_page_test.cpp)
gtest_discover_tests(saved_files_tests DISCOVERY_MODE PRE_TEST)
