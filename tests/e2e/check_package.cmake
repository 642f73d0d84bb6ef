# Builds the Debian package from BUILD_DIR into OUT_DIR and checks what a clean
# Debian 12 needs of it: the executable and its files together under /usr/lib,
# the command on the PATH, the desktop files, and the dependencies that no
# linked library brings (Qt's translations, the fonts).
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
    message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB debs ${OUT_DIR}/skribolo_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one skribolo_*.deb in ${OUT_DIR}, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents COMMAND_ERROR_IS_FATAL ANY)
foreach(entry
        "./usr/bin/skribolo -> ../lib/skribolo/skribolo"
        "./usr/lib/skribolo/skribolo\n"
        "./usr/lib/skribolo/skribolo.ini"
        "./usr/lib/skribolo/NAPOVEDA.HLP"
        "./usr/lib/skribolo/skribolo-logo.jpg"
        "./usr/share/applications/cz.skribolo.Skribolo.desktop"
        "./usr/share/metainfo/cz.skribolo.Skribolo.metainfo.xml"
        "./usr/share/icons/hicolor/scalable/apps/skribolo.svg"
        "./usr/share/icons/hicolor/32x32/apps/skribolo.png")
    string(FIND "${contents}" "${entry}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${entry}:\n${contents}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
foreach(dependency libqt6widgets6 libqt6printsupport6 qt6-translations-l10n fonts-dejavu-core hunspell-cs libhunspell)
    string(FIND "${depends}" "${dependency}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package does not depend on ${dependency}: ${depends}")
    endif()
endforeach()
message(STATUS "${debs}: ${depends}")
