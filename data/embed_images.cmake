# Writes a C++ source that holds image files as byte arrays, for a program that carries its images
# in itself rather than reading them from files at run time.
#
#   cmake -DOUTPUT=icon_images.cpp -DHEADER=app/icon.h -DFUNCTION=IconImages -DIMAGES="a.png|b.png" -P embed_images.cmake
#
# FUNCTION, declared in HEADER, returns the images in the order given.
# The list comes joined by "|": a semicolon would split the command line.
string(REPLACE "|" ";" IMAGES "${IMAGES}")
set(arrays "")
set(spans "")
set(index 0)
foreach(image ${IMAGES})
    file(READ ${image} bytes HEX)
    string(LENGTH "${bytes}" length)
    math(EXPR size "${length} / 2")
    string(REGEX REPLACE "(..)" "0x\\1," bytes "${bytes}")
    # Sixteen bytes to a line (CMake's expressions know no counted repetition).
    string(REPEAT "0x..," 16 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    # The folder and the file: images of one icon differ by their folders' sizes.
    get_filename_component(folder ${image} DIRECTORY)
    get_filename_component(folder ${folder} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    get_filename_component(name ${image} NAME)
    set(name "${folder}/apps/${name}")
    string(APPEND arrays "// ${name}\nconst unsigned char image${index}[${size}] = {\n    ${bytes}\n};\n")
    string(APPEND spans "        image${index},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated at build time from the program's images; not to be edited.
#include \"${HEADER}\"

namespace {
${arrays}} // namespace

std::vector<std::span<const unsigned char>> ${FUNCTION}()
{
    return {
${spans}    };
}
")
# Written only where it changed, so that a build with nothing new compiles nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
