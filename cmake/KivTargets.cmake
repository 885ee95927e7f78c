# Defaults for our own targets: warnings on, symbols hidden unless exported.
include(GenerateExportHeader)

if(KIV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

function(kiv_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON)
endfunction()

# kiv_add_library(name SOURCES ... [LIBS ...]): one static part of a deliverable.
function(kiv_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    kiv_target_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# kiv_add_test(name LABEL folder SOURCES ... [LIBS ...] [DISPLAY] [TIMEOUT s] [ENV k=v ...])
# One test executable per unit; DISPLAY runs it on the X server instead of offscreen.
function(kiv_add_test name)
    cmake_parse_arguments(ARG "DISPLAY" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    kiv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set(env ${ARG_ENV})
    if(ARG_DISPLAY)
        list(APPEND env QT_QPA_PLATFORM=xcb)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT})
    if(env)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    endif()
endfunction()

function(kiv_add_gtest name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    kiv_add_test(${name} LABEL ${ARG_LABEL} SOURCES ${ARG_SOURCES}
        LIBS GTest::gtest GTest::gtest_main ${ARG_LIBS} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

function(kiv_add_qtest name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    kiv_add_test(${name} LABEL ${ARG_LABEL} SOURCES ${ARG_SOURCES}
        LIBS Qt5::Test ${ARG_LIBS} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# A deliverable shared library made of static parts: every part is linked whole, and only
# what the generated export macro marks is visible.
function(kiv_add_deliverable name)
    cmake_parse_arguments(ARG "" "EXPORT_HEADER" "PARTS;LIBS" ${ARGN})
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_deliverable.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// The deliverable's code lives in its static parts.\n")
    endif()
    add_library(${name} SHARED ${stub})
    kiv_target_defaults(${name})
    generate_export_header(${name} EXPORT_FILE_NAME ${ARG_EXPORT_HEADER})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
    set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    foreach(part IN LISTS ARG_PARTS)
        target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${part}>")
    endforeach()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()
