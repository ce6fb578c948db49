cmake_minimum_required(VERSION 3.25)
# One public header, copied as it is installed: an include of a header that is
# not public is an error here rather than in a program that uses the package.
string(REPLACE "," ";" PUBLIC "${PUBLIC}")
file(READ ${SOURCE} text)
string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
foreach(line IN LISTS includes)
  string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" header "${line}")
  if(NOT header IN_LIST PUBLIC)
    message(FATAL_ERROR "${SOURCE} includes ${header}, which is not a public header")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
