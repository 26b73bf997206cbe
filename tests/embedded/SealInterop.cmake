# Seals a file with the target platform's library (seal_probe, under Wine in
# a Windows build) and opens it with the build machine's packer: both must
# give back the same bytes.
#   cmake -DPROBE=<seal_probe command> -DPACK=<pandrel-pack> -DINPUT=<file>
#         -DWORK=<dir> -P SealInterop.cmake
cmake_minimum_required(VERSION 3.21)
file(MAKE_DIRECTORY ${WORK})
set(ENV{PANDREL_SEAL_PROBE_PHRASE} "sealed on one platform, opened on another")
separate_arguments(probe UNIX_COMMAND "${PROBE}")
execute_process(COMMAND ${probe} ${INPUT} ${WORK}/probe.sealed PANDREL_SEAL_PROBE_PHRASE
                RESULT_VARIABLE sealed)
if(NOT sealed EQUAL 0)
  message(FATAL_ERROR "seal_probe failed: ${sealed}")
endif()
execute_process(COMMAND ${PACK} unseal ${WORK}/probe.sealed ${WORK}/probe.plain
                        --passphrase-env PANDREL_SEAL_PROBE_PHRASE
                RESULT_VARIABLE opened)
if(NOT opened EQUAL 0)
  message(FATAL_ERROR "pandrel-pack could not open what seal_probe sealed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${INPUT} ${WORK}/probe.plain
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "pandrel-pack opened other bytes than seal_probe sealed")
endif()
# A wrong pass phrase must fail there too.
set(ENV{PANDREL_SEAL_PROBE_PHRASE} "not the pass phrase")
execute_process(COMMAND ${PACK} unseal ${WORK}/probe.sealed ${WORK}/probe.wrong
                        --passphrase-env PANDREL_SEAL_PROBE_PHRASE
                RESULT_VARIABLE wrong ERROR_VARIABLE message)
if(wrong EQUAL 0 OR NOT message MATCHES "wrong pass phrase or altered")
  message(FATAL_ERROR "pandrel-pack opened a seal under a wrong pass phrase: ${message}")
endif()
