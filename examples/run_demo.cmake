# The demo: copies the sample board into a fresh directory, runs tov there
# and shows the bulletin it wrote and its log.
#   cmake -DTOV=<tov, after its emulator in a cross build>
#         -DBOARD=<dir with USERS and tov.prm> -DRUN_DIR=... -P run_demo.cmake
file(REMOVE_RECURSE "${RUN_DIR}")
file(MAKE_DIRECTORY "${RUN_DIR}")
file(COPY "${BOARD}/USERS" "${BOARD}/tov.prm" DESTINATION "${RUN_DIR}")

execute_process(COMMAND ${TOV} WORKING_DIRECTORY "${RUN_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tov ended with exit status ${status}")
endif()

message("The bulletin ${RUN_DIR}/BULLET7:")
execute_process(COMMAND cat BULLET7 WORKING_DIRECTORY "${RUN_DIR}" COMMAND_ERROR_IS_FATAL ANY)
message("The run log tov.log:")
execute_process(COMMAND cat tov.log WORKING_DIRECTORY "${RUN_DIR}" COMMAND_ERROR_IS_FATAL ANY)
