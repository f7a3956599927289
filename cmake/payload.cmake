# The payload's resource script, generated from payload/files.txt by a host-built checker that uses the
# program's own manifest parser; the build fails naming each fault when the manifest and the folder disagree (a
# listed file missing, a file not listed, a symbolic link or a name the manifest cannot carry), when a link of an
# installed page reaches no installed file, when a file is not what its extension says, or when a page's bytes are
# not the Shift-JIS it declares. The "_" files, embedded but not installed, are named on every check.
set(PAYLOAD_DIR ${CMAKE_SOURCE_DIR}/payload)
set(PAYLOAD_TOOL ${CMAKE_BINARY_DIR}/host/payload_rc)
set(PAYLOAD_RC ${CMAKE_BINARY_DIR}/payload.rc)
file(GLOB_RECURSE PAYLOAD_FILES CONFIGURE_DEPENDS ${PAYLOAD_DIR}/*)

# The checker is a target of tools/guide/CMakeLists.txt, in the host tools' project (tools/CMakeLists.txt), built
# for the build machine; being built on every build, it is rebuilt whenever one of its sources or the headers they
# include changes.
include(ExternalProject)
ExternalProject_Add(payload_tool
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
    BINARY_DIR ${CMAKE_BINARY_DIR}/host
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${PAYLOAD_TOOL}
    LOG_CONFIGURE ON
    LOG_OUTPUT_ON_FAILURE ON)
add_custom_command(
    OUTPUT ${PAYLOAD_RC}
    COMMAND ${PAYLOAD_TOOL} ${PAYLOAD_DIR} ${PAYLOAD_RC}
    DEPENDS payload_tool ${PAYLOAD_TOOL} ${PAYLOAD_FILES}
    COMMENT "Checking payload/files.txt and writing the payload resource script")
add_custom_target(payload_rc ALL DEPENDS ${PAYLOAD_RC})
