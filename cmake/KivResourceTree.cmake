# kiv_add_resource_tree(<target> PICTURES <set> PREFIX <prefix> [SHEETS <file>...]
#     [FILES <path>=<file>...] (BINARY <file> REGISTER <source>... | SOURCE <name>))
# One resource tree put together at build time: the style sheets as "qss/style/<name>" and
# the files at the paths given, below the prefix, in a list written at configure time, and
# the pictures of the set that kiv-draw-pictures draws into the tree with their own list.
# rcc flattens the folders it is given, so every file is listed. <target> is the static
# library a host links for the tree: with BINARY, the code that registers the binary resource
# file rcc makes (the REGISTER sources, which find the file's build path in
# KIV_RESOURCES_FILE); with SOURCE, the tree as compiled-in data under
# Q_INIT_RESOURCE(<name>).
function(kiv_add_resource_tree target)
    cmake_parse_arguments(ARG "" "PICTURES;PREFIX;BINARY;SOURCE" "SHEETS;FILES;REGISTER" ${ARGN})
    set(tree ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(entries "")
    set(inputs)
    foreach(sheet IN LISTS ARG_SHEETS)
        get_filename_component(sheet ${sheet} ABSOLUTE)
        get_filename_component(name ${sheet} NAME)
        string(APPEND entries "    <file alias=\"qss/style/${name}\">${sheet}</file>\n")
        list(APPEND inputs ${sheet})
    endforeach()
    foreach(entry IN LISTS ARG_FILES)
        if(NOT entry MATCHES "^([^=]+)=(.+)$")
            message(FATAL_ERROR "kiv_add_resource_tree: ${entry} is not <path>=<file>")
        endif()
        string(APPEND entries "    <file alias=\"${CMAKE_MATCH_1}\">${CMAKE_MATCH_2}</file>\n")
        list(APPEND inputs ${CMAKE_MATCH_2})
    endforeach()
    set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}.qrc)
    kiv_write_if_changed(${listed} "<!DOCTYPE RCC><RCC version=\"1.0\">
<qresource prefix=\"${ARG_PREFIX}\">\n${entries}</qresource>\n</RCC>\n")

    set(drawn ${tree}/pictures.qrc)
    add_custom_command(OUTPUT ${drawn}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:kiv-draw-pictures> ${ARG_PICTURES} ${tree}
        DEPENDS kiv-draw-pictures
        COMMENT "Drawing the pictures of ${target}"
        VERBATIM)
    if(ARG_BINARY)
        set(output ${ARG_BINARY})
        set(options -binary)
    else()
        set(output ${CMAKE_CURRENT_BINARY_DIR}/qrc_${ARG_SOURCE}.cpp)
        set(options --name ${ARG_SOURCE})
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND Qt5::rcc ${options} -o ${output} ${listed} ${drawn}
        DEPENDS ${listed} ${inputs} ${drawn}
        COMMENT "Putting ${target} together"
        VERBATIM)
    if(ARG_BINARY)
        add_custom_target(${target}_file ALL DEPENDS ${output})
        add_library(${target} STATIC ${ARG_REGISTER})
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_compile_definitions(${target} PRIVATE KIV_RESOURCES_FILE="${output}")
        add_dependencies(${target} ${target}_file)
    else()
        add_library(${target} STATIC ${output})
    endif()
    kiv_target_defaults(${target})
    target_link_libraries(${target} PUBLIC Qt5::Core)
endfunction()
