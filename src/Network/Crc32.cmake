# CRC-32, portable: included from the Network area's build file.
target_sources(vantrel_portable PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Crc32.cpp)
