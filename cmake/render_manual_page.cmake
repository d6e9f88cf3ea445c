# Renders one manual page: cmake -DSCDOC=... -DSOURCE=x.1.scd -DOUTPUT=x.1.gz
# -DVERSION=... -P render_manual_page.cmake. The source's @VERSION@ becomes
# the project's version; scdoc makes the roff text, gzip -9n compresses it
# (no name or time stamp inside, so the same source gives the same bytes).
get_filename_component(work ${OUTPUT} DIRECTORY)
get_filename_component(page ${OUTPUT} NAME_WLE)
file(MAKE_DIRECTORY ${work})
configure_file(${SOURCE} ${work}/${page}.scd @ONLY)
execute_process(COMMAND ${SCDOC} INPUT_FILE ${work}/${page}.scd OUTPUT_FILE ${work}/${page}
                RESULT_VARIABLE rendered)
if(NOT rendered EQUAL 0)
  message(FATAL_ERROR "scdoc could not render ${SOURCE}")
endif()
execute_process(COMMAND gzip -9nf ${work}/${page} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${work}/${page}")
endif()
