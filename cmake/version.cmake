# Writes the version's definitions; run at every build, the files change only when the version does.
#   cmake -DSOURCE_DIR=<repository> -DVERSION=<x.y.z> [-DGIT=<git>] [-DOUTPUT=<file.cpp>]
#         [-DVERSION_FILE=<file>] [-DREVISION=<commit>] -P version.cmake
# From a git checkout the version is the last release tag (vX.Y.Z) and, past it, the commits since
# and the commit: 0.1.0, 0.1.0+12.gabc1234, with ".dirty" for uncommitted changes. dpkg orders them
# as they were made along the history, and a later release tag above them all. Without git, or
# without a release tag, it is the project's own VERSION, the commit being named when there is one.
# VERSION_FILE receives the version alone (the package takes its version from it). REVISION names
# another commit than the checkout's (HEAD), whose version is then told without uncommitted changes.
cmake_policy(VERSION 3.25)
set(ACP_VERSION ${VERSION})
set(ACP_COMMIT "")
if(NOT REVISION)
    set(REVISION HEAD)
endif()
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT} rev-parse --short=12 ${REVISION} WORKING_DIRECTORY ${SOURCE_DIR}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE commit ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rc EQUAL 0)
        set(ACP_COMMIT ${commit})
        # Tracked files only: the build folders and other untracked files do not make a build dirty.
        set(changes "")
        if(REVISION STREQUAL "HEAD")
            execute_process(COMMAND ${GIT} status --porcelain --untracked-files=no
                            WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE changes ERROR_QUIET)
        endif()
        set(dirty "")
        if(NOT changes STREQUAL "")
            string(APPEND ACP_COMMIT "-dirty")
            set(dirty ".dirty")
        endif()
        # A tag with a hyphen (v1.0-rc1) is no release: a Debian version without a revision has none.
        execute_process(COMMAND ${GIT} describe --tags --long --abbrev=7 --match "v[0-9]*" --exclude "*-*" ${REVISION}
                        WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE described
                        ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(rc EQUAL 0 AND described MATCHES "^v([0-9][A-Za-z0-9.+~]*)-([0-9]+)-g([0-9a-f]+)$")
            set(ACP_VERSION ${CMAKE_MATCH_1})
            if(NOT CMAKE_MATCH_2 EQUAL 0 OR dirty)
                string(APPEND ACP_VERSION "+${CMAKE_MATCH_2}.g${CMAKE_MATCH_3}${dirty}")
            endif()
        endif()
    endif()
endif()
if(OUTPUT)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/version_info.cpp.in ${OUTPUT} @ONLY)
endif()
if(VERSION_FILE)
    file(CONFIGURE OUTPUT ${VERSION_FILE} CONTENT "@ACP_VERSION@\n" @ONLY)
endif()
