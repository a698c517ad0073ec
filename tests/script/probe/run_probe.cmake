# Runs script_probe once and compares its bytes and exit code:
#   -DPROBE=program -DMODE=list|check|eval|evalbool -DINPUT=file-or-expression -DEXIT=code
#   and -DEXPECTED_FILE=file, or -DEXPECTED=one line (its line feed is added).
execute_process(COMMAND ${PROBE} ${MODE} ${INPUT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(DEFINED EXPECTED_FILE)
  file(READ ${EXPECTED_FILE} expected)
elseif(DEFINED EXPECTED)
  set(expected "${EXPECTED}\n")
else()
  set(expected "")
endif()
if(NOT rc EQUAL EXIT)
  message(FATAL_ERROR "script_probe ${MODE} ${INPUT}: exit ${rc}, expected ${EXIT}\n${out}${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "script_probe ${MODE} ${INPUT} printed\n[${out}]\ninstead of\n[${expected}]")
endif()
