# The Wine bench: the prefix, locales and warm server that every test run under Wine shares, and add_wine_test.
#
# Made once per build folder, and again whenever what made it changes:
#   <build>/wine-bench/template  a prefix made by wineboot -i and tests/harness/make-template.sh (target
#                                wine_bench, part of "all"); never run, only copied. The 32-bit build copies the
#                                64-bit build's instead (see below).
#   <build>/wine-bench/prefix    the test run's own copy, made afresh by the fixture at the start of every run
#   <build>/wine-bench/locale    compiled ja_JP.UTF-8 and en_US.UTF-8 locales (LOCPATH)
# Each of the two made things has a key beside it (template.key, locale.key; tests/harness/bench_key.sh): which Wine
# loaders are installed and the Wine packages' architectures and versions, the C library's version, the inputs'
# checksums. Every build writes the keys afresh (target wine_bench_keys), changing a key file only when its content
# changes, and the template and the locales depend on their key: installing wine32:i386 after a template was made
# without it (script/run on a kernel that runs 64-bit code only, then script/test) makes the template again. The
# fixture refuses a template whose key no longer matches this machine (an emulated 32-bit build's host build that
# was not built since).
#
# The 32-bit build runs its programs under Wine's 32-bit loader, natively where the kernel runs 32-bit code and
# otherwise under qemu's emulation (script/i386_support.sh tells which, asked at every configure, so that a build
# folder follows what script/bootstrap set up; TAVELOR_WIN32_RUNS=native|emulated overrides the answer):
#   native    the 32-bit build is a bench of its own, like the 64-bit one: its own template prefix, stand-in browser,
#             drivers and every test group the 64-bit build runs
#   emulated  a process start costs about 7 s with qemu 11 (script/qemu_i386.sh; a minute with Debian 12's 7.2, which
#             also broke programs with two threads), so it takes from the 64-bit build, named by TAVELOR_HOST_BUILD,
#             what can run natively beside the program under test: the template prefix (a prefix made with the
#             32-bit loader installed has both sides already, and making one under emulation takes minutes), the
#             shell-open recorder, the end-to-end driver and the trust API's checker; it runs every test group the
#             native build runs, with longer waits (WINE_BENCH_EMULATED). Without TAVELOR_HOST_BUILD it registers no
#             Wine tests, and script/test fails on that.
# WINE_BENCH_RUNS says which ("native" for the 64-bit build), WINE_BENCH_LOADER is the loader of this build's own
# programs and WINE_BENCH_HOST_LOADER that of the 64-bit build's.
#
# add_wine_test(NAME <name> COMMAND <target-or-program> [<arg>...] [JAPANESE|ENGLISH] [SMALL_DISK]
#               [TIMEOUT <seconds>])
#   Registers a test that runs under Wine in the bench. A COMMAND that starts with an executable target runs
#   through Wine (the toolchain's emulator: wine64, or the 32-bit wine); arguments may use generator expressions.
#   The test requires the fixture "wine_bench" that prepares the prefix and keeps a warm server, and holds the
#   bench's lock so that no two Wine tests share the prefix at once. JAPANESE (the default) runs with a Japanese
#   display language: code page 932, locale 0411, Japanese message-box buttons. ENGLISH runs as an English Windows:
#   code page 1252, locale 0409. The test's DISPLAY is the one ctest runs with (script/test starts an Xvfb when
#   there is none).
#
# Environment of every Wine test: WINEPREFIX (the run's prefix), WINEDEBUG and WINEDLLOVERRIDES as
# tests/harness/bench.sh sets them for every Wine command, LOCPATH, LANG and LC_ALL of the language, and for the
# tests themselves (Wine hands the Linux environment to Windows programs):
#   TAVELOR_BENCH_SHELL_OPEN_LOG  Windows path of the log that the .htm/.html "open" recorder appends to:
#                                 one UTF-8 line per request, the path exactly as the shell passed it
#   TAVELOR_BENCH_DRIVE_C         Linux path of the prefix's drive_c (from Windows: "Z:" + the path, with
#                                 backslashes)
#   TAVELOR_BENCH_LANGUAGE        "ja" or "en", the display language the test runs under
#   TAVELOR_BENCH_SMALL_DISK      with SMALL_DISK: the Windows path of an empty 1 MB file system (a tmpfs), for the
#                                 full-disk tests
#
# Include this file in every folder that calls add_wine_test: the paths below are set on each include, the
# targets, the fixture and the function only on the first.

set(TAVELOR_HOST_BUILD "" CACHE PATH "The 64-bit build folder whose bench tools an emulated 32-bit build's tests use")
set(TAVELOR_WIN32_RUNS "" CACHE STRING "How the 32-bit build's programs run: native, emulated, or empty to ask")
get_property(WINE_BENCH_RUNS GLOBAL PROPERTY WINE_BENCH_RUNS)
if(NOT WINE_BENCH_RUNS)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(WINE_BENCH_RUNS native)
    elseif(TAVELOR_WIN32_RUNS)
        set(WINE_BENCH_RUNS ${TAVELOR_WIN32_RUNS})
    else()
        execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/script/i386_support.sh mode
            OUTPUT_VARIABLE WINE_BENCH_RUNS OUTPUT_STRIP_TRAILING_WHITESPACE)
        # A machine that runs no 32-bit program at all gets the whole set; script/test names why it cannot run.
        if(WINE_BENCH_RUNS STREQUAL none)
            set(WINE_BENCH_RUNS native)
        endif()
    endif()
    set_property(GLOBAL PROPERTY WINE_BENCH_RUNS ${WINE_BENCH_RUNS})
    message(STATUS "Wine bench: this build's programs run ${WINE_BENCH_RUNS}")
endif()
set(WINE_BENCH_LOADER ${CMAKE_CROSSCOMPILING_EMULATOR})
if(WINE_BENCH_RUNS STREQUAL emulated)
    set(WINE_BENCH_EMULATED ON)
    set(WINE_BENCH_HOST ${TAVELOR_HOST_BUILD})
    if(NOT TAVELOR_HOST_BUILD)
        set(WINE_BENCH_ENABLED OFF)
        if(NOT COMMAND add_wine_test)
            message(STATUS "Wine bench: no TAVELOR_HOST_BUILD, so no Wine tests in this emulated 32-bit build")
            function(add_wine_test)
            endfunction()
        endif()
        return()
    endif()
else()
    set(WINE_BENCH_EMULATED OFF)
    set(WINE_BENCH_HOST ${CMAKE_BINARY_DIR})
endif()
set(WINE_BENCH_ENABLED ON)

set(WINE_BENCH_SCRIPTS ${CMAKE_SOURCE_DIR}/tests/harness)
# The Wine set-up is written once, in bench.sh, for the scripts and for this file.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WINE_BENCH_SCRIPTS}/bench.sh)
function(wine_bench_ask result)
    execute_process(COMMAND bash ${WINE_BENCH_SCRIPTS}/bench.sh ${ARGN}
        OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${result} "${answer}" PARENT_SCOPE)
endfunction()
# The 64-bit loader, for the 64-bit build's programs that an emulated 32-bit build runs beside its program.
wine_bench_ask(WINE_BENCH_HOST_LOADER loader)
wine_bench_ask(wine_bench_wine_environment environment)
string(REPLACE "\n" ";" wine_bench_wine_environment "${wine_bench_wine_environment}")
set(WINE_BENCH_DIR ${CMAKE_BINARY_DIR}/wine-bench)
set(WINE_BENCH_TEMPLATE ${WINE_BENCH_HOST}/wine-bench/template)
# The 64-bit stand-in browser, also for the 32-bit build: a shell request then costs no emulated process start.
set(WINE_BENCH_RECORDER ${WINE_BENCH_HOST}/tests/wine/shell_open_recorder.exe)
set(WINE_BENCH_PREFIX ${WINE_BENCH_DIR}/prefix)
set(WINE_BENCH_LOCALES ${WINE_BENCH_DIR}/locale)
# The small disk of the full-disk tests: a 1 MB tmpfs mounted over a folder of the build tree (root or sudo needed),
# seen from Wine through drive Z:.
set(WINE_BENCH_SMALL_DISK ${WINE_BENCH_DIR}/small-disk)
wine_bench_ask(WINE_BENCH_SMALL_DISK_WINDOWS windows-path ${WINE_BENCH_SMALL_DISK})

# Environment of everything the bench runs, the fixture included.
set(WINE_BENCH_ENVIRONMENT
    "WINEPREFIX=${WINE_BENCH_PREFIX}"
    ${wine_bench_wine_environment}
    "LOCPATH=${WINE_BENCH_LOCALES}"
    "TAVELOR_BENCH_SHELL_OPEN_LOG=C:\\bench\\shell-open.log"
    "TAVELOR_BENCH_DRIVE_C=${WINE_BENCH_PREFIX}/drive_c")
set(WINE_BENCH_JAPANESE LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 TAVELOR_BENCH_LANGUAGE=ja)
set(WINE_BENCH_ENGLISH LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 TAVELOR_BENCH_LANGUAGE=en)

get_property(wine_bench_defined GLOBAL PROPERTY WINE_BENCH_DEFINED)
if(wine_bench_defined)
    return()
endif()
set_property(GLOBAL PROPERTY WINE_BENCH_DEFINED ON)

# A newer Wine would update every copy of an older template at its first start, 10 s each time. An emulated 32-bit
# build copies the 64-bit build's template, which the fixture checks is there.
# The keys, written at every build (a target is always out of date) but touched only when they change.
set(wine_bench_key_script ${WINE_BENCH_SCRIPTS}/bench_key.sh)
set(wine_bench_locales_key ${WINE_BENCH_DIR}/locale.key)
set(wine_bench_key_commands
    COMMAND bash ${wine_bench_key_script} write locales ${wine_bench_locales_key})
set(wine_bench_keys ${wine_bench_locales_key})
if(NOT WINE_BENCH_EMULATED)
    list(APPEND wine_bench_key_commands
        COMMAND bash ${wine_bench_key_script} write template ${WINE_BENCH_TEMPLATE}.key)
    list(APPEND wine_bench_keys ${WINE_BENCH_TEMPLATE}.key)
endif()
add_custom_target(wine_bench_keys ${wine_bench_key_commands}
    BYPRODUCTS ${wine_bench_keys}
    COMMENT "Checking what the Wine bench's template and locales were made from"
    VERBATIM)
if(NOT WINE_BENCH_EMULATED)
    # The key holds the inputs' checksums; naming them too makes the rule's reason plain in make's explanations.
    add_custom_command(
        OUTPUT ${WINE_BENCH_TEMPLATE}/system.reg
        COMMAND bash ${WINE_BENCH_SCRIPTS}/make-template.sh ${WINE_BENCH_TEMPLATE}
        DEPENDS ${WINE_BENCH_TEMPLATE}.key ${WINE_BENCH_SCRIPTS}/make-template.sh ${WINE_BENCH_SCRIPTS}/bench.sh
            ${WINE_BENCH_SCRIPTS}/bench.reg
        COMMENT "Making the Wine bench's template prefix (again whenever the Wine that makes it changes)"
        VERBATIM)
    set(wine_bench_template_output ${WINE_BENCH_TEMPLATE}/system.reg)
endif()
# Without a compiled Japanese locale Wine stays on code page 1252 even with LANG=ja_JP.UTF-8.
add_custom_command(
    OUTPUT ${WINE_BENCH_LOCALES}/ja_JP.UTF-8/LC_CTYPE ${WINE_BENCH_LOCALES}/en_US.UTF-8/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${WINE_BENCH_LOCALES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WINE_BENCH_LOCALES}
    COMMAND localedef -i ja_JP -f UTF-8 ${WINE_BENCH_LOCALES}/ja_JP.UTF-8
    COMMAND localedef -i en_US -f UTF-8 ${WINE_BENCH_LOCALES}/en_US.UTF-8
    DEPENDS ${wine_bench_locales_key}
    COMMENT "Compiling the Japanese and English locales for the Wine bench"
    VERBATIM)
add_custom_target(wine_bench ALL
    DEPENDS ${wine_bench_template_output}
            ${WINE_BENCH_LOCALES}/ja_JP.UTF-8/LC_CTYPE ${WINE_BENCH_LOCALES}/en_US.UTF-8/LC_CTYPE)
add_dependencies(wine_bench wine_bench_keys)


# The fixture: a fresh prefix from the template and a warm server (a start then costs 0.05 s instead of 1-1.6 s).
add_test(NAME wine_bench_start
    COMMAND bash ${WINE_BENCH_SCRIPTS}/bench.sh start ${WINE_BENCH_TEMPLATE} ${WINE_BENCH_RECORDER})
add_test(NAME wine_bench_stop COMMAND bash ${WINE_BENCH_SCRIPTS}/bench.sh stop)
set_tests_properties(wine_bench_start PROPERTIES
    FIXTURES_SETUP wine_bench RESOURCE_LOCK wine_bench TIMEOUT 120
    ENVIRONMENT "${WINE_BENCH_ENVIRONMENT};${WINE_BENCH_JAPANESE}")
set_tests_properties(wine_bench_stop PROPERTIES
    FIXTURES_CLEANUP wine_bench RESOURCE_LOCK wine_bench TIMEOUT 60
    ENVIRONMENT "${WINE_BENCH_ENVIRONMENT};${WINE_BENCH_JAPANESE}")

# The small disk of the full-disk tests (see WINE_BENCH_SMALL_DISK above).
add_test(NAME small_disk_mount COMMAND bash ${WINE_BENCH_SCRIPTS}/small_disk.sh mount ${WINE_BENCH_SMALL_DISK} 1024)
add_test(NAME small_disk_unmount COMMAND bash ${WINE_BENCH_SCRIPTS}/small_disk.sh unmount ${WINE_BENCH_SMALL_DISK})
set_tests_properties(small_disk_mount PROPERTIES FIXTURES_SETUP small_disk)
set_tests_properties(small_disk_unmount PROPERTIES FIXTURES_CLEANUP small_disk)

function(add_wine_test)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "JAPANESE;ENGLISH;SMALL_DISK" "NAME;TIMEOUT" "COMMAND")
    if(NOT ARG_NAME OR NOT ARG_COMMAND)
        message(FATAL_ERROR "add_wine_test needs NAME and COMMAND")
    endif()
    if(ARG_JAPANESE AND ARG_ENGLISH)
        message(FATAL_ERROR "add_wine_test ${ARG_NAME}: JAPANESE or ENGLISH, not both")
    endif()
    if(ARG_ENGLISH)
        set(language ${WINE_BENCH_ENGLISH})
    else()
        set(language ${WINE_BENCH_JAPANESE})
    endif()
    if(NOT ARG_TIMEOUT)
        # A window that waits for a click nobody makes must not eat the whole CI budget.
        if(WINE_BENCH_EMULATED)
            set(ARG_TIMEOUT 900)
        else()
            set(ARG_TIMEOUT 300)
        endif()
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
    # The label "wine" picks the tests a Wine stage runs (script/test's Wine 10 stage runs only these).
    set_tests_properties(${ARG_NAME} PROPERTIES
        LABELS wine
        FIXTURES_REQUIRED wine_bench
        RESOURCE_LOCK wine_bench
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${WINE_BENCH_ENVIRONMENT};${language}")
    if(ARG_SMALL_DISK)
        set_property(TEST ${ARG_NAME} APPEND PROPERTY FIXTURES_REQUIRED small_disk)
        set_property(TEST ${ARG_NAME} APPEND PROPERTY ENVIRONMENT
            "TAVELOR_BENCH_SMALL_DISK=${WINE_BENCH_SMALL_DISK_WINDOWS}")
    endif()
endfunction()
