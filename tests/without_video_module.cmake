# The game started from a folder without its video module: the intro video fails with a clear
# error and the main menu follows.
#
#   cmake -DGAME=<vorthane> -DWINDOW_MODULE=<libvorthane_window.so> -DWORK=<folder> -DSCRIPT=<vps> -P ...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${GAME}" "${WINDOW_MODULE}" DESTINATION "${WORK}")
get_filename_component(name "${GAME}" NAME)
execute_process(COMMAND "${WORK}/${name}" --headless --seed 7 --clock 2026-03-15T10:00:00Z
                        --data-dir "${WORK}/data" --fresh-data --script "${SCRIPT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game without its video module failed (${rc}):\n${out}\n${err}")
endif()
if(NOT err MATCHES "cannot load the video module")
  message(FATAL_ERROR "no error names the missing video module:\n${err}")
endif()
