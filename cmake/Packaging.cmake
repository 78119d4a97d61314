# SPDX-FileCopyrightText: 2026 Quenbry Developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installation as a desktop application (`cmake --install`), which the Debian package in debian/
# builds on.
include(GNUInstallDirs)
set(QUENBRY_INSTALL_APPDIR "lib/quenbry" CACHE STRING
    "Folder, below the prefix, that holds the program and its config.ini")

if(UNIX AND NOT APPLE)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/quenbry.desktop"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    foreach(_size 48 64 128 256)
        install(FILES "${PROJECT_SOURCE_DIR}/resources/images/quenbry-${_size}.png"
                DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps"
                RENAME quenbry.png)
    endforeach()
    install(FILES "${PROJECT_SOURCE_DIR}/resources/quenbry.svg"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/org.quenbry.quenbry.metainfo.xml"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/quenbry.1"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()
