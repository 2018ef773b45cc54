# The propagation script, written at build time into ${ORB_RESOURCES_OUT}/propagation/:
#   PropagationScript.js       the SGP4 library (satellite.js, licence header kept), tle2geo, ";",
#                              batchTle2Geo and the chains' entry (tle2geoRows): for the hidden
#                              web view;
#   PropagationScriptShort.js  the library and tle2geo: for fresh contexts; the full copy's prefix.
# The library comes from node_modules (pinned in package.json and package-lock.json, installed by
# scripts/setup) and is never copied into the repository. Included from the top-level
# CMakeLists.txt (through cmake/resources.cmake); run with -P it writes the two copies.

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DLIBRARY=... -DTLE2GEO=... -DBATCH=... -DROWS=... -DFULL=... -DSHORT=...
  #   -P propagation.cmake
  file(READ "${LIBRARY}" orb_library)
  file(READ "${TLE2GEO}" orb_tle2geo)
  file(READ "${BATCH}" orb_batch)
  file(READ "${ROWS}" orb_rows)
  file(WRITE "${SHORT}.tmp" "${orb_library}${orb_tle2geo}")
  file(WRITE "${FULL}.tmp" "${orb_library}${orb_tle2geo};${orb_batch}${orb_rows}")
  file(RENAME "${SHORT}.tmp" "${SHORT}")
  file(RENAME "${FULL}.tmp" "${FULL}")
  return()
endif()

set(orb_satellite_js_dir ${CMAKE_SOURCE_DIR}/node_modules/satellite.js)
set(orb_satellite_js ${orb_satellite_js_dir}/dist/satellite.min.js)
if(NOT EXISTS ${orb_satellite_js} OR NOT EXISTS ${orb_satellite_js_dir}/package.json)
  message(FATAL_ERROR
    "The SGP4 library satellite.js is not installed (${orb_satellite_js} is missing). "
    "Run scripts/setup first: it installs the pinned JavaScript dependencies with npm ci.")
endif()
file(READ ${orb_satellite_js_dir}/package.json orb_satellite_js_package)
string(JSON orb_satellite_js_version ERROR_VARIABLE orb_json_error
  GET "${orb_satellite_js_package}" version)
if(NOT orb_satellite_js_version STREQUAL "4.0.0")
  message(FATAL_ERROR
    "node_modules holds satellite.js '${orb_satellite_js_version}', but the propagation script "
    "needs the pinned 4.0.0. Run scripts/setup to reinstall the pinned JavaScript dependencies.")
endif()

set(orb_propagation_src ${CMAKE_SOURCE_DIR}/resources/propagation)
set(orb_propagation_out ${ORB_RESOURCES_OUT}/propagation)
set(orb_propagation_full ${orb_propagation_out}/PropagationScript.js)
set(orb_propagation_short ${orb_propagation_out}/PropagationScriptShort.js)
add_custom_command(
  OUTPUT ${orb_propagation_full} ${orb_propagation_short}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${orb_propagation_out}
  COMMAND ${CMAKE_COMMAND}
    -DLIBRARY=${orb_satellite_js}
    -DTLE2GEO=${orb_propagation_src}/tle2geo.js
    -DBATCH=${orb_propagation_src}/batchTle2Geo.js
    -DROWS=${orb_propagation_src}/tle2geoRows.js
    -DFULL=${orb_propagation_full}
    -DSHORT=${orb_propagation_short}
    -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${orb_satellite_js} ${orb_propagation_src}/tle2geo.js
    ${orb_propagation_src}/batchTle2Geo.js ${orb_propagation_src}/tle2geoRows.js
    ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Writing the propagation script"
  VERBATIM)
list(APPEND orb_generated_resources ${orb_propagation_full} ${orb_propagation_short})
