# Fails when the program PROGRAM holds any of the test machinery: the virtual driver, fault
# injection, the call log and its hooks, call holds, the manual clock. Run as
# cmake -D NM=nm -D PROGRAM=path -P no_test_machinery.cmake.
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}: ${error}")
endif()
# A stripped program would pass for want of symbols: the MIDI API must be there to be read.
if(NOT symbols MATCHES "[ \t]midiInOpen[\n(]")
  message(FATAL_ERROR "${PROGRAM} shows no symbol midiInOpen: nothing to check")
endif()

set(machinery
  "winmm::Virtual(Driver|Input|Output|Ports)[^A-Za-z0-9_]"
  "winmm::(InjectFault|ClearFault|CallLog|CallCount|CallHold|ResetTestHooks|OverrideErrorText)[^A-Za-z0-9_]"
  "winmm::(WaitWhileHeld|TakeFault|LogCall)[^A-Za-z0-9_]"
  "TheHooks"
  "kernel::(ManualClock|StartRealClockAt)[^A-Za-z0-9_]")
set(found)
foreach(pattern ${machinery})
  string(REGEX MATCHALL "[^\n]*${pattern}[^\n]*" lines "${symbols}")
  list(APPEND found ${lines})
endforeach()
if(found)
  list(LENGTH found count)
  list(SUBLIST found 0 10 shown)
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "${PROGRAM} holds ${count} symbols of the test machinery, among them:\n  ${shown}")
endif()
