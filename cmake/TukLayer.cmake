# One static library per layer, its sources found by glob so a new file needs no list edit.
# Dependencies are given here, so they point one way: each layer names only those below it.
# EXCLUDE names a subfolder that is a library of its own.
function(tuk_add_layer name dir)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "/${dir}/${ARG_EXCLUDE}/")
    endif()
    if(sources)
        add_library(${name} STATIC ${sources} ${ARG_EXTRA_SOURCES})
        target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
        target_include_directories(${name} SYSTEM PUBLIC "${RAPIDJSON_INCLUDE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# One test executable per layer: every *.cpp under tests/<dir> plus the shared test support.
# Widget suites get an entry point with a QApplication, the others a QCoreApplication.
function(tuk_add_test_suite name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    if(dir STREQUAL "ui")
        list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/ui_support/UiTestMain.cpp")
    else()
        list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/support/TestMain.cpp")
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE tuk_test_support ${ARGN})
    add_dependencies(${name} tuk_tool_links)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TUKPRESS_LANG=zh" TIMEOUT 600)
endfunction()
