# declare_dpi_aware(<target>...): the targets declare per-monitor DPI awareness as the program does
# (tests/harness/dpi_aware.manifest): every test program that makes the program's windows or reads another
# program's windows or screen.
function(declare_dpi_aware)
    foreach(target ${ARGN})
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/harness/dpi_aware.rc)
        set_property(SOURCE ${CMAKE_SOURCE_DIR}/tests/harness/dpi_aware.rc APPEND PROPERTY
            OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/tests/harness/dpi_aware.manifest)
    endforeach()
endfunction()
