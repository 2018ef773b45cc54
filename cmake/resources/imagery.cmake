# The shipped base imagery "satellite-lowres-v1.2-z0-z5": web-mercator JPEG tiles, zoom 0 to 5, in
# an MBTiles file that our tool makes from a public-domain world image (NASA Visible Earth, shipped
# by Debian's xplanet-images). It is made again only when the image or the tool changes.
file(GLOB orb_imagery_tool_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/imagery/*.cpp)
add_executable(orbelune-make-imagery ${orb_imagery_tool_srcs})
target_include_directories(orbelune-make-imagery PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(orbelune-make-imagery PRIVATE PkgConfig::JPEG PkgConfig::SQLITE
  Threads::Threads)
# A build tool: optimised even in the sanitizer build, where instrumentation makes the step take
# twenty seconds instead of a fraction of one (its output is checked by the tests either way).
target_compile_options(orbelune-make-imagery PRIVATE $<$<CONFIG:Sanitize>:-O2 -fno-sanitize=all>)
target_link_options(orbelune-make-imagery PRIVATE $<$<CONFIG:Sanitize>:-fno-sanitize=all>)

set(ORB_IMAGERY_SOURCE /usr/share/xplanet/images/earth.jpg CACHE FILEPATH
  "Equirectangular world image (JPEG) the shipped imagery tiles are made from")
set(orb_imagery_file ${ORB_RESOURCES_OUT}/satellite-lowres-v1.2-z0-z5)
add_custom_command(OUTPUT ${orb_imagery_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORB_RESOURCES_OUT}
  COMMAND orbelune-make-imagery ${ORB_IMAGERY_SOURCE} ${orb_imagery_file}
  DEPENDS orbelune-make-imagery ${ORB_IMAGERY_SOURCE}
  COMMENT "Making the base imagery tiles"
  VERBATIM)
list(APPEND orb_generated_resources ${orb_imagery_file})
