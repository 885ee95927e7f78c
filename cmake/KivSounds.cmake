# Sounds made at build time with ffmpeg: short tones, as MP3.
find_program(KIV_FFMPEG ffmpeg REQUIRED)

# A fifth of a second of a tone of the given frequency, written to file.
function(kiv_add_tone file frequency)
    get_filename_component(folder ${file} DIRECTORY)
    add_custom_command(OUTPUT ${file}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${KIV_FFMPEG} -hide_banner -loglevel error -y -nostdin
            -f lavfi -i sine=frequency=${frequency}:duration=0.2:sample_rate=44100
            -ac 1 -c:a libmp3lame -b:a 64k -fflags +bitexact -flags:a +bitexact ${file}
        COMMENT "Making the tone ${file}")
endfunction()

# The right and wrong sounds of the choice questions, which look for them in
# "resources/audio" beside the program that plays them: target makes them in folder.
function(kiv_add_feedback_sounds target folder)
    set(sounds ${folder}/resources/audio/right.mp3 ${folder}/resources/audio/wrong.mp3)
    kiv_add_tone(${folder}/resources/audio/right.mp3 880)
    kiv_add_tone(${folder}/resources/audio/wrong.mp3 220)
    add_custom_target(${target} DEPENDS ${sounds})
endfunction()
