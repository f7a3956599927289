# The payload's resource script, generated from payload/files.txt by a host-built checker that uses the
# program's own manifest parser; the build fails with the offending line when the manifest and the site disagree,
# when a link of an installed page reaches no installed file, or when a file is not what its extension says.
set(PAYLOAD_DIR ${CMAKE_SOURCE_DIR}/payload)
set(PAYLOAD_TOOL ${CMAKE_BINARY_DIR}/host/payload_rc)
set(PAYLOAD_RC ${CMAKE_BINARY_DIR}/payload.rc)
set(PAYLOAD_TOOL_SOURCES
    ${CMAKE_SOURCE_DIR}/tools/payload_rc.cpp
    ${CMAKE_SOURCE_DIR}/tools/manifest_check.cpp
    ${CMAKE_SOURCE_DIR}/tools/guide_check.cpp
    ${CMAKE_SOURCE_DIR}/installer/manifest.cpp
    ${CMAKE_SOURCE_DIR}/platform/app_error.cpp)
file(GLOB_RECURSE PAYLOAD_FILES CONFIGURE_DEPENDS ${PAYLOAD_DIR}/*)

# Built with the machine's own compiler even in a cross build: it runs at build time.
add_custom_command(
    OUTPUT ${PAYLOAD_TOOL}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND c++ -std=c++20 -O1 -Wall -Wextra -Werror -I${CMAKE_SOURCE_DIR} ${PAYLOAD_TOOL_SOURCES} -o ${PAYLOAD_TOOL}
    DEPENDS ${PAYLOAD_TOOL_SOURCES} ${CMAKE_SOURCE_DIR}/installer/manifest.h ${CMAKE_SOURCE_DIR}/tools/manifest_check.h
            ${CMAKE_SOURCE_DIR}/tools/guide_check.h
            ${CMAKE_SOURCE_DIR}/tools/whole_file.h
    COMMENT "Building the payload checker")
add_custom_command(
    OUTPUT ${PAYLOAD_RC}
    COMMAND ${PAYLOAD_TOOL} ${PAYLOAD_DIR} ${PAYLOAD_RC}
    DEPENDS ${PAYLOAD_TOOL} ${PAYLOAD_FILES}
    COMMENT "Checking payload/files.txt and writing the payload resource script")
add_custom_target(payload_rc ALL DEPENDS ${PAYLOAD_RC})
