# The sample picture that the run command opens when no path is given, drawn by ImageMagick.
set(LORVA_SAMPLE_PICTURE "${CMAKE_BINARY_DIR}/sample/lorva-sample.png")
find_program(LORVA_IMAGEMAGICK convert PATHS /usr/bin NO_DEFAULT_PATH)
if(LORVA_IMAGEMAGICK)
  add_custom_command(OUTPUT "${LORVA_SAMPLE_PICTURE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/sample"
    COMMAND "${LORVA_IMAGEMAGICK}" -size 1600x1000 "gradient:#1d3b6a-#e8a33d"
            -fill "#ffffff80" -draw "circle 800,500 800,180"
            -fill "#20304880" -draw "roundrectangle 200,650 1400,900 40,40"
            "${LORVA_SAMPLE_PICTURE}"
    VERBATIM)
  add_custom_target(sample_picture ALL DEPENDS "${LORVA_SAMPLE_PICTURE}")
endif()
