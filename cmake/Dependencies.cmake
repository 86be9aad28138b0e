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
# The device's HLSL compiler: glslang (HLSL to SPIR-V, static, built with its
# HLSL front end) and SPIRV-Cross's C library (SPIR-V to GLSL 1.20).
# (Its CMake files name a command-line tool Debian ships elsewhere: pkg-config.)
pkg_check_modules(GLSLANG REQUIRED IMPORTED_TARGET spirv)
find_library(GLSLANG_LIMITS glslang-default-resource-limits REQUIRED)
find_library(SPIRV_TOOLS_OPT SPIRV-Tools-opt REQUIRED)
find_library(SPIRV_TOOLS SPIRV-Tools REQUIRED)
pkg_check_modules(SPIRVCROSS REQUIRED IMPORTED_TARGET spirv-cross-c-shared)

target_link_libraries(kwengine PUBLIC
  ZLIB::ZLIB PNG::PNG JPEG::JPEG GIF::GIF Freetype::Freetype CURL::libcurl
  OpenGL::EGL OpenGL::OpenGL PkgConfig::SDL2 PkgConfig::OPENAL PkgConfig::ALUT
  ${TREMOR_STATIC} PkgConfig::OGG PkgConfig::MPG123 PkgConfig::JSONC PkgConfig::LIBZIP PkgConfig::LIBDEFLATE ${BOX2D_LIBRARY}
  ${GLSLANG_LIMITS} PkgConfig::GLSLANG ${SPIRV_TOOLS_OPT} ${SPIRV_TOOLS} PkgConfig::SPIRVCROSS)
# glslang's headers change shape with its HLSL front end, which the package is built with.
target_compile_definitions(kwengine PRIVATE ENABLE_HLSL)
target_link_options(kwengine PUBLIC "LINKER:--exclude-libs,libvorbisidec.a")
