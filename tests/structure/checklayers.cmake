# SPDX-FileCopyrightText: 2026 Quenbry Developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a layer reaches up or sideways: support and conversion stand below the widgets, the
# controls know nothing of conversions or windows. Run as: cmake -DSOURCE_DIR=<src> -P <this file>
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# layer: the folders under src/ whose headers it must not include
set(_forbidden_support conversion controls ui app)
set(_forbidden_conversion controls ui app)
set(_forbidden_controls conversion ui app)
set(_forbidden_ui app)

set(_violations "")
foreach(_layer support conversion controls ui)
    file(GLOB_RECURSE _files "${SOURCE_DIR}/${_layer}/*.h" "${SOURCE_DIR}/${_layer}/*.cpp"
         "${SOURCE_DIR}/${_layer}/*.ui")
    foreach(_file IN LISTS _files)
        file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]|<header>")
        foreach(_line IN LISTS _lines)
            foreach(_other IN LISTS _forbidden_${_layer})
                if(_line MATCHES "[\"<>]${_other}/")
                    file(RELATIVE_PATH _shown "${SOURCE_DIR}" "${_file}")
                    string(STRIP "${_line}" _line)
                    list(APPEND _violations "src/${_shown}: ${_line} (${_layer} must not use ${_other}/)")
                endif()
            endforeach()
            # Every project header is named with its layer, so that the rule above sees it.
            if(_line MATCHES "#[ \t]*include[ \t]*\"([^\"/]+\\.h)\"")
                set(_name "${CMAKE_MATCH_1}")
                if(NOT _name MATCHES "^ui_")
                    file(RELATIVE_PATH _shown "${SOURCE_DIR}" "${_file}")
                    list(APPEND _violations "src/${_shown}: \"${_name}\" is not named from src/")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(_violations)
    list(JOIN _violations "\n  " _text)
    message(FATAL_ERROR "Includes that break the layering:\n  ${_text}")
endif()
message(STATUS "Every include reaches only down the layers")
