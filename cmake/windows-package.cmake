# The Windows zip: cmake --install puts the program (stripped), the sample
# text, the README and the license side by side under the prefix, and cpack
# packs them into build-windows/pnt-<version>-windows-x86_64.zip.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS pnt RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/share/pnt.eng ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pnt)
set(CPACK_PACKAGE_VENDOR "the pnt developers")
set(CPACK_PACKAGE_FILE_NAME pnt-${PROJECT_VERSION}-windows-x86_64)
include(CPack)
