# The build's resources: the checked-in files under resources/ and what the build makes from them.
file(GLOB_RECURSE orb_resource_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(orb_resource_stamp ${ORB_RESOURCES_OUT}/.copied)
add_custom_command(OUTPUT ${orb_resource_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${ORB_RESOURCES_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${orb_resource_stamp}
  DEPENDS ${orb_resource_files}
  COMMENT "Copying resources")
set(orb_generated_resources ${orb_resource_stamp})
# Generated resources (the propagation script, the imagery file) append to orb_generated_resources
# in files included here.
file(GLOB orb_resource_rules CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/resources/*.cmake)
foreach(rule ${orb_resource_rules})
  include(${rule})
endforeach()
add_custom_target(orb_resources ALL DEPENDS ${orb_generated_resources})
add_dependencies(orbelune orb_resources)
