# A clang virtual file system overlay that reads a folder's files as Windows
# does: whatever the letter case of a name in an #include line. Windows'
# file system ignores case, and the platform's SDK has includes whose case
# differs from its files'. The folder itself is never written.
#   kestav_case_insensitive_overlay(FOLDER OUTPUT_FILE)
function(kestav_json_string text result)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${result} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(kestav_case_insensitive_overlay folder output)
  # The folder's own name is no pattern: a [ in it matches only itself.
  string(REPLACE "[" "[[]" pattern "${folder}")
  file(GLOB_RECURSE files FOLLOW_SYMLINKS LIST_DIRECTORIES false RELATIVE "${folder}"
       "${pattern}/*")
  list(SORT files)
  # One root for each folder that holds files, listing them.
  set(by_folder "")
  foreach(file IN LISTS files)
    get_filename_component(parent "${folder}/${file}" DIRECTORY)
    get_filename_component(name "${file}" NAME)
    string(MD5 key "${parent}")
    if(NOT DEFINED entries_${key})
      list(APPEND by_folder "${parent}")
      set(entries_${key} "")
    endif()
    kestav_json_string("${name}" name)
    kestav_json_string("${folder}/${file}" path)
    list(APPEND entries_${key} "{\"name\": ${name}, \"type\": \"file\", \"external-contents\": ${path}}")
  endforeach()
  set(roots "")
  foreach(parent IN LISTS by_folder)
    string(MD5 key "${parent}")
    list(JOIN entries_${key} ", " contents)
    kestav_json_string("${parent}" parent)
    list(APPEND roots "{\"name\": ${parent}, \"type\": \"directory\", \"contents\": [${contents}]}")
  endforeach()
  list(JOIN roots ",\n    " roots)
  # Written only when it changes: every compilation that reads it would
  # run again after each configure.
  file(WRITE ${output}.new
"{
  \"version\": 0,
  \"case-sensitive\": \"false\",
  \"roots\": [
    ${roots}
  ]
}
")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
endfunction()
