# The product images workbench.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/domain/product_image_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/product_image_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/domain/generation_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/generation_rules.h)
