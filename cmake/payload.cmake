# The guide's resource object, written from payload/files.txt by a host-built checker that uses the
# program's own manifest parser; the build fails naming each fault when the manifest and the folder disagree (a
# listed file missing, a file not listed, a symbolic link or a name the manifest cannot carry), when a link of an
# installed page reaches no installed file, when a file is no kind a browser shows or not what its extension says, or
# when a page's bytes are not the Shift-JIS it declares, every fault in one run and each path from the checkout's top.
# The "_" files, embedded but not installed, and the other programs' leftovers, left out, are named on every check.
set(PAYLOAD_DIR ${CMAKE_SOURCE_DIR}/payload)
set(PAYLOAD_TOOL ${CMAKE_BINARY_DIR}/host/payload_rc)
# Made once per build folder and linked into every program that carries the guide (add_guide_program,
# app/CMakeLists.txt, and the benches), so that no program compiles the guide again. The checker writes the COFF
# object itself, in time linear in the files and bytes: GNU windres, which compiled a generated script before, grows
# with the square of the number of items (20,000 items, 3 to 25 s, for each program). The native build, which links
# no resources, keeps the build's check by writing the same resources as a script.
if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(PAYLOAD_OBJECT_FORMAT pe-i386)
    else()
        set(PAYLOAD_OBJECT_FORMAT pe-x86-64)
    endif()
    set(PAYLOAD_OBJECT ${CMAKE_BINARY_DIR}/payload.res.obj)
    set(PAYLOAD_OUTPUT_OPTION --object=${PAYLOAD_OBJECT_FORMAT})
else()
    set(PAYLOAD_OBJECT ${CMAKE_BINARY_DIR}/payload.rc)
    set(PAYLOAD_OUTPUT_OPTION)
endif()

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
include(${CMAKE_CURRENT_LIST_DIR}/guide_resources.cmake)
add_guide_resources(payload_resources ${PAYLOAD_TOOL} ${PAYLOAD_DIR} ${PAYLOAD_OBJECT} ${PAYLOAD_OUTPUT_OPTION})
add_dependencies(payload_resources payload_tool)
