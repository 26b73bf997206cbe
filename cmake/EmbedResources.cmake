# embed_resources(<target> <script.rc> [INCLUDE_DIRS dir...] [DEPENDS file...])
#
# The in-tree name of pandrel_embed_resources (see PandrelResources.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/PandrelResources.cmake)

function(embed_resources)
  pandrel_embed_resources(${ARGV})
endfunction()
