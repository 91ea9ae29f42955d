# Art pipeline: every folder assets/art/<atlas>/ becomes the atlas <atlas>. Each <name>.svg in it is
# rasterised with rsvg-convert and packed by zavrik-atlaspack into
# ${ZAVRIK_GEN_ASSET_DIR}/atlases/<atlas>.png and <atlas>.json (extra pages <atlas>_1...).
# Editing a file of one folder re-runs only that folder's atlas; rasters of untouched SVGs are reused.

find_program(ZAVRIK_RSVG_CONVERT rsvg-convert)

set(ZAVRIK_ART_SOURCE_DIR "${ZAVRIK_ASSET_DIR}/art")
set(ZAVRIK_ATLAS_DIR "${ZAVRIK_GEN_ASSET_DIR}/atlases")
set(ZAVRIK_RASTER_DIR "${ZAVRIK_GEN_ASSET_DIR}/art")

if(NOT ZAVRIK_RSVG_CONVERT)
  message(WARNING
    "rsvg-convert was not found, so the art atlases cannot be built and every sprite will show as a "
    "magenta placeholder. Install it with scripts/install-deps.sh (Debian package librsvg2-bin), then "
    "re-run cmake.")
  add_custom_target(zavrik_art ALL
    COMMAND ${CMAKE_COMMAND} -E echo "zavrik_art: skipped, rsvg-convert is missing (install librsvg2-bin)")
  return()
endif()

file(GLOB zavrik_art_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${ZAVRIK_ART_SOURCE_DIR}/*")
list(SORT zavrik_art_dirs)
set(zavrik_atlas_outputs "")
foreach(dir IN LISTS zavrik_art_dirs)
  if(NOT IS_DIRECTORY "${dir}")
    continue()
  endif()
  get_filename_component(atlas "${dir}" NAME)
  file(GLOB inputs CONFIGURE_DEPENDS "${dir}/*.svg" "${dir}/*.json" "${dir}/*.css" "${dir}/*/*.css")
  if(NOT inputs)
    continue()
  endif()
  set(out_png "${ZAVRIK_ATLAS_DIR}/${atlas}.png")
  set(out_json "${ZAVRIK_ATLAS_DIR}/${atlas}.json")
  add_custom_command(
    OUTPUT "${out_png}" "${out_json}"
    COMMAND $<TARGET_FILE:zavrik-atlaspack> "${dir}" --name "${atlas}" --out "${ZAVRIK_ATLAS_DIR}"
            --work "${ZAVRIK_RASTER_DIR}" --rsvg "${ZAVRIK_RSVG_CONVERT}"
    DEPENDS zavrik-atlaspack ${inputs}
    COMMENT "Packing atlas ${atlas}"
    VERBATIM)
  list(APPEND zavrik_atlas_outputs "${out_png}" "${out_json}")
endforeach()

add_custom_target(zavrik_art ALL DEPENDS ${zavrik_atlas_outputs})
