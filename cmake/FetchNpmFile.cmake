# cmake -DNPM=... -DSPEC=name@version -DMEMBER=package/path -DSHA256=... -DWORK_DIR=... -DOUTPUT=...
#   -P FetchNpmFile.cmake
# Fetches one package tarball from the npm registry (no install scripts run), checks its SHA-256
# and copies one file of it to OUTPUT. A tarball already in WORK_DIR with the right hash is reused.
string(REGEX REPLACE "@" "-" _base "${SPEC}")
set(_tarball "${WORK_DIR}/${_base}.tgz")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(_have FALSE)
if(EXISTS "${_tarball}")
  file(SHA256 "${_tarball}" _actual)
  if(_actual STREQUAL SHA256)
    set(_have TRUE)
  endif()
endif()
if(NOT _have)
  execute_process(
    COMMAND "${NPM}" pack "${SPEC}" --pack-destination "${WORK_DIR}" --cache "${WORK_DIR}/cache"
            --ignore-scripts --silent --no-audit --no-fund
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE _result
    OUTPUT_VARIABLE _packed
    ERROR_VARIABLE _errors
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "npm pack ${SPEC} failed: ${_errors}")
  endif()
  if(NOT EXISTS "${_tarball}")
    message(FATAL_ERROR "npm pack ${SPEC} gave '${_packed}', not ${_tarball}")
  endif()
  file(SHA256 "${_tarball}" _actual)
  if(NOT _actual STREQUAL SHA256)
    file(REMOVE "${_tarball}")
    message(FATAL_ERROR "${SPEC}: the package's SHA-256 is ${_actual}, expected ${SHA256}")
  endif()
endif()

set(_extract "${WORK_DIR}/${_base}")
file(REMOVE_RECURSE "${_extract}")
file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_extract}" PATTERNS "${MEMBER}")
if(NOT EXISTS "${_extract}/${MEMBER}")
  message(FATAL_ERROR "${SPEC} holds no ${MEMBER}")
endif()
get_filename_component(_outdir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_outdir}")
file(COPY_FILE "${_extract}/${MEMBER}" "${OUTPUT}")
