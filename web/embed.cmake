# Writes the WebAssembly module WASM as a script OUT that sets viewerwasm to
# its bytes in base64. Usage: cmake -DWASM=... -DOUT=... -P embed.cmake
execute_process(COMMAND base64 -w0 ${WASM} OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 of ${WASM} failed")
endif()
file(WRITE ${OUT} "// The viewer's WebAssembly module, for a page opened as a local file.\nvar viewerwasm = '${encoded}';\n")
