# SPDX-FileCopyrightText: 2026 Quenbry Developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the program's encoder comes from. Embedded (the default): it travels inside the program as
# the resource "EXEFILE"/"AV", so a user never has to install or find one; by default it is the
# system's ffmpeg. System (a distribution's package): the program runs QUENBRY_SYSTEM_ENCODER
# where the system installed it and carries no copy.
if(NOT QUENBRY_ENCODER_SOURCE MATCHES "^(embedded|system)$")
    message(FATAL_ERROR
        "QUENBRY_ENCODER_SOURCE is '${QUENBRY_ENCODER_SOURCE}'; it is embedded or system")
endif()
if(QUENBRY_ENCODER_SOURCE STREQUAL "system")
    if(NOT IS_ABSOLUTE "${QUENBRY_SYSTEM_ENCODER}")
        message(FATAL_ERROR "QUENBRY_SYSTEM_ENCODER must be an absolute path: '${QUENBRY_SYSTEM_ENCODER}'")
    endif()
    # The tests and benchmarks run the embedded encoder; the default build tests the system form
    # as well (tst_systemencoder).
    if(QUENBRY_BUILD_TESTS OR QUENBRY_BUILD_BENCH)
        message(FATAL_ERROR "QUENBRY_ENCODER_SOURCE=system builds the program alone: "
                            "set QUENBRY_BUILD_TESTS=OFF and QUENBRY_BUILD_BENCH=OFF")
    endif()
    message(STATUS "System encoder: ${QUENBRY_SYSTEM_ENCODER}")
    return()
endif()

# The tests make their clips with the system's ffmpeg, whichever encoder the program carries.
find_program(QUENBRY_SYSTEM_FFMPEG ffmpeg REQUIRED)
if(QUENBRY_ENCODER)
    set(_quenbry_encoder "${QUENBRY_ENCODER}")
else()
    set(_quenbry_encoder "${QUENBRY_SYSTEM_FFMPEG}")
endif()
# Resolve links: rcc must read the executable itself.
get_filename_component(QUENBRY_ENCODER_FILE "${_quenbry_encoder}" REALPATH)
if(NOT EXISTS "${QUENBRY_ENCODER_FILE}")
    message(FATAL_ERROR "Encoder executable not found: ${QUENBRY_ENCODER_FILE}")
endif()
message(STATUS "Embedded encoder: ${QUENBRY_ENCODER_FILE}")

# Embeds the encoder into TARGET as :/EXEFILE/AV.
function(quenbry_embed_encoder target)
    set_source_files_properties("${QUENBRY_ENCODER_FILE}" PROPERTIES QT_RESOURCE_ALIAS AV)
    qt_add_resources(${target} "${target}_encoder"
        PREFIX /EXEFILE
        BASE "${CMAKE_CURRENT_SOURCE_DIR}"
        BIG_RESOURCES
        FILES "${QUENBRY_ENCODER_FILE}")
endfunction()
