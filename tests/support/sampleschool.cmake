# The sample school: its description and committed texts in sample-school/, what the build
# makes of it (media, the HLS medium, the large courseware) in the build folder, and the
# school-service command that serves both for the demo.
set(KIV_SAMPLE_SCHOOL ${CMAKE_CURRENT_SOURCE_DIR}/sample-school CACHE INTERNAL
    "The sample school's committed folder")
set(KIV_SAMPLE_SCHOOL_MADE ${CMAKE_CURRENT_BINARY_DIR}/sample-school CACHE INTERNAL
    "The folder the build makes the sample school's media in")

add_library(sample_school STATIC
    sampleschool.cpp sampleschool.h
    sampleschoolservice.cpp sampleschoolservice.h)
kiv_target_defaults(sample_school)
target_include_directories(sample_school PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sample_school PUBLIC school_content kiv_settings)

add_executable(sample-school-maker sample_school_maker_main.cpp shapepicture.cpp shapepicture.h)
kiv_target_defaults(sample-school-maker)
target_link_libraries(sample-school-maker PRIVATE sample_school school_media Qt5::Gui)
# Listed, not globbed: a glob checked at build time is a step of every build.
set(sample_inputs ${KIV_SAMPLE_SCHOOL}/school.json
    ${KIV_SAMPLE_SCHOOL}/coursewares/large.xml.in ${KIV_SAMPLE_SCHOOL}/coursewares/large-page.xml.in)
add_custom_command(OUTPUT ${KIV_SAMPLE_SCHOOL_MADE}/made.stamp
    COMMAND sample-school-maker --root ${KIV_SAMPLE_SCHOOL} --made ${KIV_SAMPLE_SCHOOL_MADE}
    DEPENDS sample-school-maker ${sample_inputs}
    COMMENT "Making the sample school's media")
add_custom_target(sample_school_media ALL DEPENDS ${KIV_SAMPLE_SCHOOL_MADE}/made.stamp)

add_executable(school-service school_service_main.cpp)
kiv_target_defaults(school-service)
target_compile_definitions(school-service PRIVATE
    KIV_SAMPLE_SCHOOL_MADE="${KIV_SAMPLE_SCHOOL_MADE}"
    KIV_LOGIN_PAGE="${PROJECT_SOURCE_DIR}/app/login/page/login.html")
target_link_libraries(school-service PRIVATE sample_school school_app school_lessons
    school_home)
add_dependencies(school-service sample_school_media)

# The picture of another process's windows: the whole X screen, saved as PNG.
add_executable(screen-grab screen_grab_main.cpp)
kiv_target_defaults(screen-grab)
target_link_libraries(screen-grab PRIVATE Qt5::Gui)

# Its tests: the coursewares against the real reader and runtime, the command as a process.
function(kiv_add_sample_school_test unit)
    kiv_add_qtest(support_${unit} LABEL support SOURCES tst_${unit}.cpp ${ARGN} TIMEOUT 120)
    target_compile_definitions(support_${unit} PRIVATE
        KIV_SAMPLE_SCHOOL="${KIV_SAMPLE_SCHOOL}" KIV_SAMPLE_SCHOOL_MADE="${KIV_SAMPLE_SCHOOL_MADE}")
    add_dependencies(support_${unit} sample_school_media)
endfunction()
kiv_add_sample_school_test(sampleschool LIBS sample_school kiv_runtime kiv_parser)
kiv_add_sample_school_test(schoolservice LIBS sample_school kiv_loading school_media)
target_compile_definitions(support_schoolservice PRIVATE
    KIV_SCHOOL_SERVICE="$<TARGET_FILE:school-service>")
add_dependencies(support_schoolservice school-service)
