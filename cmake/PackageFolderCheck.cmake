# Run by CPack before it packs: CPack finds the files it has staged with a
# pattern that starts with its temporary folder's path, so a [ or ] in that
# path (a build inside "My Projects [1]") would match nothing and make an
# empty archive that looks like success.
if(CPACK_TEMPORARY_DIRECTORY MATCHES "[][]")
  message(FATAL_ERROR
    "cannot pack in ${CPACK_TEMPORARY_DIRECTORY}: CPack reads the [ or ] in the build folder's "
    "path as a pattern and would make an empty archive. Pack into a folder whose path has "
    "neither, for example: cpack --preset game-linux -B /tmp/kestav-package")
endif()
