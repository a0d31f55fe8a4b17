# files.json beside the page: the sizes of its program and data, for its progress bar.
# cmake -DDIR=<page directory> -P WebPageSizes.cmake
file(SIZE ${DIR}/korvex.wasm wasm)
file(SIZE ${DIR}/korvex.data data)
file(WRITE ${DIR}/files.json "{\"wasm\":${wasm},\"data\":${data}}\n")
