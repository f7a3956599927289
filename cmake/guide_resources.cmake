# add_guide_resources(TARGET TOOL GUIDE_DIR OBJECT [OPTION...]): TARGET runs the guide's checker TOOL at every
# build (TOOL OPTION... GUIDE_DIR OBJECT). The checker decides by the folder's fingerprint whether the guide changed
# since it wrote OBJECT (tools/guide/folder_fingerprint.h) and leaves OBJECT untouched when not, so that nothing is
# linked again; when it did, it checks and writes the guide as a fresh build does, or fails the build and removes
# OBJECT. Listing the guide's files as dependencies instead costs GNU make time that grows with the square of their
# number (40,000 files: 25 s and more before any work). The build's own step (cmake/payload.cmake) and the test build
# of tests/payload/incremental_build.sh are made by this one function.
function(add_guide_resources target tool guide_dir object)
    add_custom_target(${target} ALL
        COMMAND ${tool} ${ARGN} ${guide_dir} ${object}
        BYPRODUCTS ${object}
        COMMENT "Checking ${guide_dir}/files.txt and writing the guide's resources, if the guide has changed")
endfunction()
