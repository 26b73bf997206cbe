# Warnings for the project's own targets (everything added after this file).
add_compile_options(-Wall -Wextra -Wshadow -Wno-unknown-pragmas)
if(PANDREL_WERROR)
  add_compile_options(-Werror)
endif()
