# Makes the publisher's zip in a folder of its own and checks that it holds
# exactly what goes onto a medium.
set(out ${BUILD}/tests/kit/package)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND ${CPACK} -G ZIP -B ${out} --config ${BUILD}/CPackConfig.cmake
                RESULT_VARIABLE result OUTPUT_QUIET)
file(GLOB zip ${out}/*.zip)
if(NOT result EQUAL 0 OR NOT zip)
  message(FATAL_ERROR "no package made")
endif()
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${out}/unpacked)
file(GLOB_RECURSE files RELATIVE ${out}/unpacked ${out}/unpacked/*)
list(SORT files)
set(expected AutoRun.exe AutoRunKit.exe Autorun/Autorun_de.ini Autorun/Autorun_en.ini
    Autorun/Autorun_es.ini Autorun/Autorun_fr.ini Autorun/Autorun_it.ini Autorun/Autorun_pt-BR.ini
    Autorun/Autorun_pt.ini Autorun/Autorun_ru.ini Publishers.txt autorun.inf autorunkit.sh
    layouts/ColouredButtons.layout layouts/Stock.layout layouts/SystemButtons.layout)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the package holds ${files}")
endif()
