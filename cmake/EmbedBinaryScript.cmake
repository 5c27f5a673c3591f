# Build-time step of embed_binary(): writes INPUT's bytes as a C++ array named SYMBOL into OUTPUT.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
# Sixteen bytes a line keeps the generated file readable in a diff tool and kind to the compiler.
string(REPEAT "[0-9a-f]" 32 line_of_hex)
string(REGEX REPLACE "(${line_of_hex})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
file(WRITE "${OUTPUT}"
     "// Generated from ${INPUT} at build time; do not edit.\n"
     "#include <cstddef>\n\n"
     "namespace dudovevo::embedded {\n"
     "extern const unsigned char ${SYMBOL}_data[] = {\n${body}\n};\n"
     "extern const std::size_t ${SYMBOL}_size = ${size};\n"
     "}  // namespace dudovevo::embedded\n")
