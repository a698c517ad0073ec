# script_probe from outside: the exact bytes of listings, checks and values.
set(probe_dir ${CMAKE_CURRENT_LIST_DIR}/probe)
function(probe_test name mode input exit)
  add_test(NAME script.probe.${name}
           COMMAND ${CMAKE_COMMAND} -DPROBE=$<TARGET_FILE:script_probe> -DMODE=${mode} "-DINPUT=${input}"
                   -DEXIT=${exit} ${ARGN} -P ${probe_dir}/run_probe.cmake)
  set_tests_properties(script.probe.${name} PROPERTIES LABELS script)
endfunction()

probe_test(bow_listing list ${probe_dir}/bow.txt 0 -DEXPECTED_FILE=${probe_dir}/bow.expected)
probe_test(crlf_listing list ${probe_dir}/crlf.txt 0 -DEXPECTED_FILE=${probe_dir}/crlf.expected)
probe_test(putcomp_check check ${probe_dir}/putcomp.txt 1 -DEXPECTED_FILE=${probe_dir}/putcomp.expected)
probe_test(missing_sound_check check ${probe_dir}/nosound.txt 1 -DEXPECTED_FILE=${probe_dir}/nosound.expected)
probe_test(bow_check check ${probe_dir}/bow.txt 0 -DEXPECTED=ok)
probe_test(unreadable list ${probe_dir}/no-such-file.txt 2)
probe_test(usage bogus x 2)
# NPC runs: the greeting in the chat line, flags in order, a counter of timeouts, a sleep that resumes,
# a picture the game folder lacks.
probe_test(run_greeting run ${probe_dir}/greeting.txt 0 -DEXPECTED_FILE=${probe_dir}/greeting.expected)
probe_test(run_sleep run ${probe_dir}/sleep.txt 0 -DFRAMES=12 -DEXPECTED_FILE=${probe_dir}/sleep.expected)
probe_test(run_frames_usage run ${probe_dir}/sleep.txt 2 -DFRAMES=x)
probe_test(run_missing_picture run ${probe_dir}/nopicture.txt 0 -DFRAMES=1 -DEXPECTED_FILE=${probe_dir}/nopicture.expected)
# name, mode, expression, value
foreach(row
    "modulo|eval|7 % 3|1" "flag|evalbool|1|0" "negated_modulo|eval|-7 % 3|-1" "hex|eval|0xFFFFFFFF|-1"
    "exponent_name|eval|1e-3|-3" "lists|eval|{1,2} == {1,2}|1" "comma_list|eval|2 in 1,2,3|1"
    "interval|eval|1.00005 in <1,3>|0" "power|eval|(-2) ^ 3|-8" "big|eval|10000000|1e+07"
    "no_else|eval|true ? 5|5" "true|evalbool|true|1" "unknown_name|eval|abc + 2|2")
  string(REPLACE "|" ";" f "${row}")
  list(GET f 0 name)
  list(GET f 1 mode)
  list(GET f 2 expression)
  list(GET f 3 value)
  probe_test(${name} ${mode} "${expression}" 0 -DEXPECTED=${value})
endforeach()
