# Writes OUTPUT from TEMPLATE with VRQ_VERSION and the git revision of
# SOURCE_DIR (empty outside a checkout). Runs at every build; the file changes,
# and what includes it is compiled again, only when the revision does.
execute_process(
  COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=7
  OUTPUT_VARIABLE VRQ_REVISION
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  set(VRQ_REVISION "")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
