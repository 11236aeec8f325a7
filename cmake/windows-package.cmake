# The Windows zip: cmake --install puts the program (stripped), the sample
# text, the README and the license side by side under the prefix, and cpack
# packs them into build-windows/pnt-<version>-windows-x86_64.zip.  The
# README opens with a page for Windows users (share/windows/first-page.md):
# what to do with the zip, before the source's README with its tools/play.
file(READ ${CMAKE_SOURCE_DIR}/share/windows/first-page.md PNT_FIRST_PAGE)
file(READ ${CMAKE_SOURCE_DIR}/README.md PNT_README)
file(WRITE ${CMAKE_BINARY_DIR}/README.md "${PNT_FIRST_PAGE}${PNT_README}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/share/windows/first-page.md
             ${CMAKE_SOURCE_DIR}/README.md)
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS pnt RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/share/pnt.eng ${CMAKE_BINARY_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pnt)
set(CPACK_PACKAGE_VENDOR "the pnt developers")
set(CPACK_PACKAGE_FILE_NAME pnt-${PROJECT_VERSION}-windows-x86_64)
include(CPack)
