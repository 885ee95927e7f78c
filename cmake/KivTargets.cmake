# Defaults for our own targets: warnings on, symbols hidden unless exported.
include(GenerateExportHeader)

if(KIV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(KIV_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

function(kiv_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON)
endfunction()

# kiv_add_library(name SOURCES ... [LIBS ...]): one static part of a deliverable. A library
# made below a folder that sets KIV_DELIVERABLE belongs to that deliverable.
function(kiv_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    kiv_target_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY KIV_LIBRARIES ${name})
    set_property(TARGET ${name} PROPERTY KIV_DELIVERABLE "${KIV_DELIVERABLE}")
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
    set(labels ${ARG_LABEL})
    if(ARG_DISPLAY)
        list(APPEND env QT_QPA_PLATFORM=xcb)
        # The test scripts give only these tests the X server.
        list(APPEND labels display)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT})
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

# kiv_add_export_header(target BASE_NAME) makes the interface target <target> that gives its
# users <target>.h with the macro <BASE_NAME>_EXPORT. The static parts of a deliverable mark
# their public API with it, so the shared library exports that and nothing else.
function(kiv_add_export_header target base_name)
    # A source-less object library would do, but CMake wants one source; the module wants a
    # library that is not static to emit the visibility attributes.
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_include)
    set(stub ${dir}/${target}.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// Carries the export header only.\n")
    endif()
    add_library(${target} OBJECT ${stub})
    generate_export_header(${target} BASE_NAME ${base_name} EXPORT_FILE_NAME ${dir}/${target}.h)
    target_include_directories(${target} INTERFACE ${dir})
endfunction()

# kiv_add_deliverable(name PARTS ... [LIBS ...]): a shared library made of the objects of its
# static parts, so every part is in it whole and once, even when parts link each other. A
# part that is linked only as an archive keeps just what something else references, so the
# libraries the parts link must be parts too (tests/deliverables checks the symbol tables).
function(kiv_add_deliverable name)
    cmake_parse_arguments(ARG "" "" "PARTS;LIBS" ${ARGN})
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_deliverable.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// The deliverable's code lives in its static parts.\n")
    endif()
    add_library(${name} SHARED ${stub})
    kiv_target_defaults(${name})
    set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    foreach(part IN LISTS ARG_PARTS)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${part}>)
        target_link_libraries(${name} PRIVATE ${part})
    endforeach()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
    set_property(TARGET ${name} PROPERTY KIV_PARTS ${ARG_PARTS})
    set_property(GLOBAL APPEND PROPERTY KIV_DELIVERABLES ${name})
endfunction()

# kiv_add_public_headers(deliverable header[=name] ...): copies each header of the current
# source folder into one include folder of the deliverable, under its file name or the name
# given, and hands that folder (and nothing else of its parts) to whoever links it.
function(kiv_add_public_headers deliverable)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${deliverable}_include)
    set(copies)
    foreach(entry IN LISTS ARGN)
        string(REPLACE "=" ";" pair ${entry})
        list(GET pair 0 source)
        list(LENGTH pair length)
        if(length EQUAL 2)
            list(GET pair 1 name)
        else()
            get_filename_component(name ${source} NAME)
        endif()
        set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        add_custom_command(OUTPUT ${dir}/${name}
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${name}
            DEPENDS ${source})
        list(APPEND copies ${dir}/${name})
    endforeach()
    add_custom_target(${deliverable}_headers DEPENDS ${copies})
    add_dependencies(${deliverable} ${deliverable}_headers)
    target_include_directories(${deliverable} INTERFACE $<BUILD_INTERFACE:${dir}>)
endfunction()
