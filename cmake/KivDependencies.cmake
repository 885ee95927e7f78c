# Debian's packages, found once for the whole tree as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(TinyXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(CryptoPP REQUIRED IMPORTED_TARGET libcrypto++)

# Plain-only builds leave out GUI, media and web, but keep Qt's core and network layer for
# the base services' ciphers and reply reader.
if(KIV_PLAIN_ONLY)
    find_package(Qt5 5.15 REQUIRED COMPONENTS Core Network)
else()
    find_package(Qt5 5.15 REQUIRED COMPONENTS
        Core Gui Widgets Network Test Sql Script Svg OpenGL DBus
        WebEngineWidgets WebEngineCore WebChannel Multimedia Concurrent Qml Quick QuickWidgets
        X11Extras)
    pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET
        libavformat libavcodec libavutil libavfilter libswscale libswresample)
    pkg_check_modules(SoundTouch REQUIRED IMPORTED_TARGET soundtouch)
    # What the Qt X11 extras leave to the X protocol itself, for the window tests.
    pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
    find_package(SDL2 REQUIRED)
    find_package(ZLIB REQUIRED)
    find_package(OpenSSL 3 REQUIRED)
    find_library(LAME_LIBRARY mp3lame REQUIRED)
    add_library(Lame::Lame UNKNOWN IMPORTED)
    set_target_properties(Lame::Lame PROPERTIES IMPORTED_LOCATION ${LAME_LIBRARY})
    set(CMAKE_AUTOMOC ON)
    set(CMAKE_AUTORCC ON)
endif()

if(KIV_BENCH AND NOT KIV_SANITIZE)
    find_package(benchmark REQUIRED)
endif()
