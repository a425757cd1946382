# add_kez_game(<name> MANIFEST <file.json> SOURCES <game .cpp files> IOS <output .ios>)
#
# Builds a compiled game and its data file:
#   <name>             OBJECT library of the game code (unity build in batches;
#                      an object library so no static-init registration is dropped)
#   <name>_codelist    the game code's code table, one name a line (tools/codelist)
#   <name>_data        IOS, made by iosbuild from the manifest, the code list and
#                      the placeholder images of sprites that state only a size
#                      (tools/placeholders, into generated/<name>/placeholders)
# The asset header GameAssets.h (generated/<name>/ in the build), made from the
# manifest by iosbuild, the built-in list of the game-script prelude
# (generated/kez/) and the prelude Game.h are on the include path of the game
# code and of anything linking <name>.
function(add_kez_game name)
  cmake_parse_arguments(PARSE_ARGV 1 GAME "" "MANIFEST;IOS" "SOURCES")
  set(generated ${CMAKE_BINARY_DIR}/generated/${name})
  set(header ${generated}/GameAssets.h)
  set(codes ${generated}/codelist.txt)
  get_filename_component(manifest_dir ${GAME_MANIFEST} DIRECTORY)
  file(GLOB manifests CONFIGURE_DEPENDS ${manifest_dir}/*.json)

  add_custom_command(OUTPUT ${header}
    COMMAND iosbuild_command header ${GAME_MANIFEST} ${header}
    DEPENDS iosbuild_command ${manifests}
    COMMENT "Asset indices of ${name}")
  add_custom_target(${name}_assets DEPENDS ${header})

  add_library(${name} OBJECT ${GAME_SOURCES})
  add_dependencies(${name} ${name}_assets kez_builtins)
  target_include_directories(${name} PUBLIC ${generated} ${CMAKE_BINARY_DIR}/generated/kez
                                            ${PROJECT_SOURCE_DIR}/Game)
  target_link_libraries(${name} PUBLIC runner_core)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16
                                           UNITY_BUILD_UNIQUE_ID KEZ_UNIT_ID)

  add_executable(${name}_codelist ${PROJECT_SOURCE_DIR}/tools/codelist/main.cpp)
  target_link_libraries(${name}_codelist PRIVATE ${name} runner_core)
  add_custom_command(OUTPUT ${codes}
    COMMAND ${name}_codelist ${codes}
    DEPENDS ${name}_codelist
    COMMENT "Code table of ${name}")

  set(placeholders ${generated}/placeholders)
  add_custom_command(OUTPUT ${placeholders}.stamp
    COMMAND placeholders ${GAME_MANIFEST} ${placeholders}
    COMMAND ${CMAKE_COMMAND} -E touch ${placeholders}.stamp
    DEPENDS placeholders ${manifests}
    COMMENT "Placeholder images of ${name}")

  add_custom_command(OUTPUT ${GAME_IOS}
    COMMAND iosbuild_command game ${GAME_MANIFEST} ${codes} ${GAME_IOS} ${placeholders}
    DEPENDS iosbuild_command ${manifests} ${codes} ${placeholders}.stamp
    COMMENT "Game data of ${name}")
  add_custom_target(${name}_data ALL DEPENDS ${GAME_IOS})
endfunction()
