# Studio records and the repository of the studio calls.
target_sources(kestrova_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/domain/studio_models.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/studio_models.h
    ${CMAKE_CURRENT_LIST_DIR}/domain/idempotency_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/idempotency_keys.h
    ${CMAKE_CURRENT_LIST_DIR}/data/studio_repository.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data/studio_repository.h)
