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

# kiv_write_if_changed(file content...): writes the pieces of content, joined, only when that
# changes the file, so a new configuration leaves what depends on it built.
function(kiv_write_if_changed file)
    set(content "")
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE 1 ${last})
        string(APPEND content "${ARGV${i}}")
    endforeach()
    if(EXISTS ${file})
        file(READ ${file} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${file} "${content}")
endfunction()

function(kiv_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON)
endfunction()

# kiv_add_library(name SOURCES ... [PUBLIC ...] [PRIVATE ...]): one static part of a
# deliverable. PUBLIC names what its headers include or its interface speaks in, PRIVATE what
# only its sources include; kiv_check_layers() fails the build of a part that includes a
# header of a part it does not name. A part in a folder of coursewareplayer/ gives its users that folder's headers as
# "<folder>/<file>.h" and no other folder's. A library made below a folder that sets
# KIV_DELIVERABLE belongs to that deliverable. LIBS is the old spelling of PUBLIC.
function(kiv_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    kiv_target_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} ${ARG_LIBS} PRIVATE ${ARG_PRIVATE})
    get_filename_component(parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    if(parent STREQUAL "${PROJECT_SOURCE_DIR}/coursewareplayer")
        get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
        set(scope ${PROJECT_BINARY_DIR}/include/${name})
        file(MAKE_DIRECTORY ${scope})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${scope}/${folder} SYMBOLIC)
        target_include_directories(${name} PUBLIC ${scope})
        set_property(TARGET ${name} PROPERTY KIV_INCLUDE_SCOPE ${scope})
    endif()
    set_property(TARGET ${name} PROPERTY KIV_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(sources)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(source ${source} ABSOLUTE)
        list(APPEND sources ${source})
    endforeach()
    set_property(TARGET ${name} PROPERTY KIV_SOURCES ${sources})
    set_property(GLOBAL APPEND PROPERTY KIV_LIBRARIES ${name})
    set_property(TARGET ${name} PROPERTY KIV_DELIVERABLE "${KIV_DELIVERABLE}")
endfunction()

# The headers a target gives its users, as they include them: the files of its include scope
# and of the folders it puts on its users' include path, and a deliverable's public headers.
function(kiv_target_spellings target out)
    set(spellings)
    get_target_property(scope ${target} KIV_INCLUDE_SCOPE)
    if(scope)
        file(GLOB_RECURSE headers FOLLOW_SYMLINKS RELATIVE ${scope} ${scope}/*.h)
        list(APPEND spellings ${headers})
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
        if(dir MATCHES "^\\$<" OR dir STREQUAL "${scope}" OR NOT IS_DIRECTORY "${dir}")
            continue()
        endif()
        file(GLOB headers RELATIVE ${dir} ${dir}/*.h)
        list(APPEND spellings ${headers})
    endforeach()
    get_target_property(public ${target} KIV_PUBLIC_HEADERS)
    if(public)
        list(APPEND spellings ${public})
    endif()
    set(${out} ${spellings} PARENT_SCOPE)
endfunction()

# kiv_check_layers(): runs at the end of the top folder, once every part is made. Fails the configuration when parts name
# each other in a circle, and gives each part a check, run before it builds and again whenever
# one of its sources changes, that fails when a source includes a header of one of our other
# targets that the part does not name (PUBLIC or PRIVATE).
function(kiv_check_layers)
    get_property(libraries GLOBAL PROPERTY KIV_LIBRARIES)
    get_property(deliverables GLOBAL PROPERTY KIV_DELIVERABLES)
    set(ours)
    foreach(target IN LISTS libraries deliverables)
        list(APPEND ours ${target})
    endforeach()
    # Export header targets give a header too; they are ours.
    foreach(target IN LISTS ours)
        get_target_property(links ${target} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(TARGET ${link} AND link MATCHES "_export$")
                list(APPEND ours ${link})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES ours)
    foreach(target IN LISTS ours)
        kiv_target_spellings(${target} spellings_${target})
    endforeach()

    # Depth-first over what each part names; a part met again on the current path closes a
    # circle.
    foreach(start IN LISTS libraries)
        kiv_visit_parts(${start} "${start}")
    endforeach()

    foreach(target IN LISTS libraries)
        get_target_property(links ${target} LINK_LIBRARIES)
        set(allowed ${target})
        foreach(link IN LISTS links)
            if(link IN_LIST ours)
                list(APPEND allowed ${link})
            endif()
        endforeach()
        set(rules "")
        foreach(other IN LISTS ours)
            if(other IN_LIST allowed)
                continue()
            endif()
            foreach(spelling IN LISTS spellings_${other})
                string(APPEND rules "${spelling}=${other}\n")
            endforeach()
        endforeach()
        set(granted "")
        foreach(kept IN LISTS allowed)
            foreach(spelling IN LISTS spellings_${kept})
                string(APPEND granted "${spelling}\n")
            endforeach()
        endforeach()
        # Folders of parts not named, for what a source includes by a relative path.
        set(allowed_dirs)
        foreach(kept IN LISTS allowed)
            get_target_property(dir ${kept} KIV_SOURCE_DIR)
            list(APPEND allowed_dirs ${dir})
        endforeach()
        set(dirs "")
        foreach(other IN LISTS ours)
            get_target_property(dir ${other} KIV_SOURCE_DIR)
            if(dir AND NOT other IN_LIST allowed AND NOT dir IN_LIST allowed_dirs)
                string(APPEND dirs "${dir}=${other}\n")
            endif()
        endforeach()
        get_target_property(sources ${target} KIV_SOURCES)
        set(work ${PROJECT_BINARY_DIR}/layercheck/${target})
        kiv_write_if_changed(${work}.rules "${rules}")
        kiv_write_if_changed(${work}.granted "${granted}")
        kiv_write_if_changed(${work}.dirs "${dirs}")
        list(JOIN sources "\n" source_lines)
        kiv_write_if_changed(${work}.sources "${source_lines}\n")
        add_custom_command(OUTPUT ${work}.stamp
            COMMAND ${CMAKE_COMMAND} -DTARGET=${target} -DWORK=${work}
                -P ${PROJECT_SOURCE_DIR}/cmake/KivCheckIncludes.cmake
            DEPENDS ${sources} ${work}.rules ${PROJECT_SOURCE_DIR}/cmake/KivCheckIncludes.cmake
            COMMENT "Checking what ${target} includes" VERBATIM)
        add_custom_target(${target}_includes DEPENDS ${work}.stamp)
        add_dependencies(${target} ${target}_includes)
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kiv_check_layers)

# Fails on a circle through the parts named below target; path holds the parts above it.
function(kiv_visit_parts target path)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_property(libraries GLOBAL PROPERTY KIV_LIBRARIES)
    foreach(link IN LISTS links)
        if(NOT link IN_LIST libraries)
            continue()
        endif()
        if(link IN_LIST path)
            list(JOIN path " -> " circle)
            message(FATAL_ERROR "Parts name each other in a circle: ${circle} -> ${link}")
        endif()
        kiv_visit_parts(${link} "${path};${link}")
    endforeach()
endfunction()

# Sanitized code runs several times slower: the time-outs that tests give the code they drive,
# and ctest's own, are stretched by this factor there, so a slow run is not read as a hung one.
if(KIV_SANITIZE OR KIV_TSAN)
    set(KIV_TEST_TIME_SCALE 4)
else()
    set(KIV_TEST_TIME_SCALE 1)
endif()
# kiv_scale_test_times(target): a test, or a library of test fixtures and what includes its
# headers, reads the factor as KIV_TEST_TIME_SCALE.
function(kiv_scale_test_times target)
    target_compile_definitions(${target} PUBLIC KIV_TEST_TIME_SCALE=${KIV_TEST_TIME_SCALE})
endfunction()

# kiv_add_test(name LABEL folder SOURCES ... [LIBS ...] [DISPLAY] [TIMEOUT s] [ENV k=v ...])
# One test executable per unit; DISPLAY runs it on an X server instead of offscreen. A folder
# may set KIV_TEST_LEAK_ENV and KIV_TEST_DISPLAY_LEAK_ENV, the leak checker's settings for its
# offscreen tests and for those on an X server, which ENV overrides.
function(kiv_add_test name)
    cmake_parse_arguments(ARG "DISPLAY" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    kiv_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    kiv_scale_test_times(${name})
    set(env ${KIV_TEST_LEAK_ENV} ${ARG_ENV})
    if(ARG_DISPLAY)
        set(env ${KIV_TEST_DISPLAY_LEAK_ENV} ${ARG_ENV})
    endif()
    set(labels ${ARG_LABEL})
    if(ARG_DISPLAY)
        # Each on an X server of its own, so tests that run side by side keep their focus.
        add_test(NAME ${name}
            COMMAND ${PROJECT_SOURCE_DIR}/scripts/on-own-display $<TARGET_FILE:${name}>)
        list(APPEND env QT_QPA_PLATFORM=xcb)
        list(APPEND labels display)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${KIV_TEST_TIME_SCALE}")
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
    # Clang links the sanitizer runtimes into executables only, so a sanitized library leaves
    # their symbols open; the other builds still hold it to every symbol it uses.
    if(NOT KIV_SANITIZE AND NOT KIV_TSAN)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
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
        set_property(TARGET ${deliverable} APPEND PROPERTY KIV_PUBLIC_HEADERS ${name})
    endforeach()
    add_custom_target(${deliverable}_headers DEPENDS ${copies})
    add_dependencies(${deliverable} ${deliverable}_headers)
    target_include_directories(${deliverable} INTERFACE $<BUILD_INTERFACE:${dir}>)
endfunction()
