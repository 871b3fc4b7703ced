# A wing's face and its insides. The headers that other wings may include
# stand in the wing's include/ folder, its face; the others, beside the
# sources, are the wing's own. A library that links a wing sees only its
# face, so a reach past it, like a reach up, does not compile. The tests,
# fuzz targets and benchmarks see every wing's insides through
# relcalc_insides.

# relcalc_wing_target(TARGET): TARGET, built in the current wing folder, shows
# the wing's face to whatever links it and sees the wing's own headers.
function(relcalc_wing_target target)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY RELCALC_WING_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# relcalc_add_insides(): the interface target relcalc_insides, whose users see
# the own headers of every wing made with relcalc_wing_target so far.
function(relcalc_add_insides)
  get_property(folders GLOBAL PROPERTY RELCALC_WING_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  add_library(relcalc_insides INTERFACE)
  target_include_directories(relcalc_insides INTERFACE ${folders})
endfunction()
