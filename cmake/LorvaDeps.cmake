# Imported targets for the third-party libraries in LORVA_DEPS_PREFIX (see deps/build-deps.sh).
set(_deps_inc "${LORVA_DEPS_PREFIX}/include")
set(_deps_lib "${LORVA_DEPS_PREFIX}/lib")

function(lorva_import_static name file)
  if(NOT EXISTS "${_deps_lib}/${file}")
    message(FATAL_ERROR "Missing ${_deps_lib}/${file}; rerun deps/build-deps.sh")
  endif()
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION "${_deps_lib}/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${_deps_inc}")
endfunction()

# Header-only libraries and the include folder itself.
add_library(Deps::headers INTERFACE IMPORTED GLOBAL)
set_target_properties(Deps::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_deps_inc}")

lorva_import_static(Deps::zlib libz.a)
lorva_import_static(Deps::de265 libde265.a)
lorva_import_static(Deps::heif libheif.a)
lorva_import_static(Deps::sharpyuv libsharpyuv.a)
lorva_import_static(Deps::webp libwebp.a)
lorva_import_static(Deps::webpdemux libwebpdemux.a)
lorva_import_static(Deps::webpmux libwebpmux.a)
lorva_import_static(Deps::openjp2 libopenjp2.a)
lorva_import_static(Deps::jpeg libjpeg.a)
lorva_import_static(Deps::turbojpeg libturbojpeg.a)
lorva_import_static(Deps::spng libspng.a)
lorva_import_static(Deps::deflate libdeflate.a)
lorva_import_static(Deps::gif libgif.a)
lorva_import_static(Deps::gtest libgtest.a)
lorva_import_static(Deps::gtest_main libgtest_main.a)
lorva_import_static(Deps::gmock libgmock.a)

set_property(TARGET Deps::heif APPEND PROPERTY INTERFACE_LINK_LIBRARIES Deps::de265)
set_property(TARGET Deps::webp APPEND PROPERTY INTERFACE_LINK_LIBRARIES Deps::sharpyuv)
set_property(TARGET Deps::webpdemux APPEND PROPERTY INTERFACE_LINK_LIBRARIES Deps::webp)
set_property(TARGET Deps::webpmux APPEND PROPERTY INTERFACE_LINK_LIBRARIES Deps::webp)
set_property(TARGET Deps::spng APPEND PROPERTY INTERFACE_LINK_LIBRARIES Deps::zlib)
set_property(TARGET Deps::spng APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SPNG_STATIC)
set_property(TARGET Deps::openjp2 APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS OPJ_STATIC)
set_property(TARGET Deps::gtest_main APPEND PROPERTY INTERFACE_LINK_LIBRARIES Deps::gtest)
set_property(TARGET Deps::gmock APPEND PROPERTY INTERFACE_LINK_LIBRARIES Deps::gtest)

# The 64-bit 7z.dll built from Debian's 7zip source: used by tests and the run command, not shipped.
set(LORVA_7Z_DLL "${LORVA_DEPS_PREFIX}/bin/7z.dll")
