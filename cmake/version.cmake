# Writes the version's definitions; run at every build, the file changes only when the commit does.
#   cmake -DSOURCE_DIR=<repository> -DOUTPUT=<file.cpp> -DVERSION=<x.y.z> [-DGIT=<git>] -P version.cmake
cmake_policy(VERSION 3.25)
set(ACP_VERSION ${VERSION})
set(ACP_COMMIT "")
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT} rev-parse --short=12 HEAD WORKING_DIRECTORY ${SOURCE_DIR}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE commit ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rc EQUAL 0)
        set(ACP_COMMIT ${commit})
        # Tracked files only: the build folders and other untracked files do not make a build dirty.
        execute_process(COMMAND ${GIT} status --porcelain --untracked-files=no
                        WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE changes ERROR_QUIET)
        if(NOT changes STREQUAL "")
            string(APPEND ACP_COMMIT "-dirty")
        endif()
    endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_info.cpp.in ${OUTPUT} @ONLY)
