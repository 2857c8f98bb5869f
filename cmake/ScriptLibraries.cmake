# The script libraries "js/sugar.js" and "js/date.js" come from the npm registry, pinned to a
# version and checked against the SHA-256 of the package, never committed. They are fetched at
# build time into KORVANE_JS_STAGE_DIR (once; the tarballs stay in the build tree), and
# korvane_add_js_folder(TARGET) copies them into the "js" folder beside that target's file.
set(KORVANE_JS_STAGE_DIR "${CMAKE_BINARY_DIR}/js" CACHE INTERNAL "Staged script libraries")
find_program(KORVANE_NPM npm)

# name  package spec  file in the package  SHA-256 of the package tarball
set(_korvane_js_libraries
  "sugar.js|sugar@1.4.1|package/release/sugar-full.development.js|ac36450afdaff5fde67e735b8825e87853bb6d7f60ba8ad6d0ad5a5082053ae6"
  "date.js|datejs@0.0.2|package/lib/date.js|cab6827eee1bacdd1c70e08f6f359a45bc44fd637730c2fa31c46e6c7b58b98e")

set(_korvane_js_outputs)
if(KORVANE_NPM)
  foreach(_entry IN LISTS _korvane_js_libraries)
    string(REPLACE "|" ";" _fields "${_entry}")
    list(GET _fields 0 _name)
    list(GET _fields 1 _spec)
    list(GET _fields 2 _member)
    list(GET _fields 3 _sha)
    add_custom_command(
      OUTPUT "${KORVANE_JS_STAGE_DIR}/${_name}"
      COMMAND "${CMAKE_COMMAND}" -DNPM=${KORVANE_NPM} -DSPEC=${_spec} -DMEMBER=${_member} -DSHA256=${_sha}
              "-DWORK_DIR=${CMAKE_BINARY_DIR}/npm" "-DOUTPUT=${KORVANE_JS_STAGE_DIR}/${_name}"
              -P "${PROJECT_SOURCE_DIR}/cmake/FetchNpmFile.cmake"
      DEPENDS "${PROJECT_SOURCE_DIR}/cmake/FetchNpmFile.cmake"
      COMMENT "Fetching ${_spec} from the npm registry for js/${_name}"
      VERBATIM)
    list(APPEND _korvane_js_outputs "${KORVANE_JS_STAGE_DIR}/${_name}")
  endforeach()
else()
  message(WARNING "npm was not found: js/sugar.js and js/date.js will be missing")
endif()
add_custom_target(korvane_jslibs ALL DEPENDS ${_korvane_js_outputs})

function(korvane_add_js_folder target)
  add_dependencies(${target} korvane_jslibs)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "$<TARGET_FILE_DIR:${target}>/js"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${KORVANE_JS_STAGE_DIR}" "$<TARGET_FILE_DIR:${target}>/js"
    VERBATIM)
endfunction()
