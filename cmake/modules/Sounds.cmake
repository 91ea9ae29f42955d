# Sounds are synthesised at build time by tools/sfxgen from assets/sounds/recipes.json into
# ${ZAVRIK_GEN_ASSET_DIR}/sounds/<clip>.wav. They are rebuilt when the recipes or the generator change.

set(ZAVRIK_SOUND_RECIPES "${CMAKE_SOURCE_DIR}/assets/sounds/recipes.json")
set(ZAVRIK_SOUND_DIR "${ZAVRIK_GEN_ASSET_DIR}/sounds")

# The clip names (the output files) come from the recipe file; editing it reconfigures.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZAVRIK_SOUND_RECIPES}")
file(READ "${ZAVRIK_SOUND_RECIPES}" _zavrik_recipes)
string(JSON _zavrik_clip_count ERROR_VARIABLE _zavrik_json_error LENGTH "${_zavrik_recipes}" clips)
if(_zavrik_json_error)
  message(FATAL_ERROR "${ZAVRIK_SOUND_RECIPES}: cannot read the clip list: ${_zavrik_json_error}")
endif()
set(ZAVRIK_SOUND_FILES "")
math(EXPR _zavrik_last "${_zavrik_clip_count} - 1")
foreach(i RANGE ${_zavrik_last})
  string(JSON _zavrik_clip MEMBER "${_zavrik_recipes}" clips ${i})
  list(APPEND ZAVRIK_SOUND_FILES "${ZAVRIK_SOUND_DIR}/${_zavrik_clip}.wav")
endforeach()

add_custom_command(
  OUTPUT ${ZAVRIK_SOUND_FILES}
  COMMAND sfxgen --recipes "${ZAVRIK_SOUND_RECIPES}" --out "${ZAVRIK_SOUND_DIR}" --quiet
  DEPENDS sfxgen "${ZAVRIK_SOUND_RECIPES}"
  COMMENT "Synthesising sounds into ${ZAVRIK_SOUND_DIR}"
  VERBATIM)
add_custom_target(zavrik_sounds ALL DEPENDS ${ZAVRIK_SOUND_FILES})
