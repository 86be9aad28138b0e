# Debian packages the engine links (installed by scripts/install-deps).
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(ALUT REQUIRED IMPORTED_TARGET freealut)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
# Tremor goes in statically with its symbols kept inside the program: its
# vorbis_* names are libvorbis's too, which SDL2's sound-server libraries
# (libpulse -> libsndfile) load into the same process.
find_library(TREMOR_STATIC libvorbisidec.a REQUIRED)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_library(BOX2D_LIBRARY box2d REQUIRED)

target_link_libraries(kwengine PUBLIC
  ZLIB::ZLIB PNG::PNG JPEG::JPEG GIF::GIF Freetype::Freetype CURL::libcurl
  OpenGL::EGL OpenGL::OpenGL PkgConfig::SDL2 PkgConfig::OPENAL PkgConfig::ALUT
  ${TREMOR_STATIC} PkgConfig::OGG PkgConfig::MPG123 PkgConfig::JSONC PkgConfig::LIBZIP PkgConfig::LIBDEFLATE ${BOX2D_LIBRARY})
target_link_options(kwengine PUBLIC "LINKER:--exclude-libs,libvorbisidec.a")
