# The shells' completions of neld, written at build time by make_completions
# from the command line neld itself builds (so they offer what its parser
# takes, hidden options left out), and installed where each shell's package
# looks for those of other packages.
add_executable(make_completions completion/make_completions.cpp completion/command_line_model.cpp
  completion/script_words.cpp completion/bash_script.cpp completion/zsh_script.cpp completion/fish_script.cpp)
target_include_directories(make_completions PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(make_completions PRIVATE neld_cli neld_platform_native neld_icon)

set(completion_dir ${CMAKE_CURRENT_BINARY_DIR}/completion)
set(NELD_COMPLETIONS ${completion_dir}/neld.bash ${completion_dir}/_neld ${completion_dir}/neld.fish)
add_custom_command(OUTPUT ${NELD_COMPLETIONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${completion_dir}
  COMMAND make_completions ${NELD_COMPLETIONS}
  DEPENDS make_completions
  COMMENT "Writing the completions of neld for bash, zsh and fish"
  VERBATIM)
add_custom_target(neld_completions ALL DEPENDS ${NELD_COMPLETIONS})

install(FILES ${completion_dir}/neld.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME neld)
install(FILES ${completion_dir}/_neld DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${completion_dir}/neld.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
