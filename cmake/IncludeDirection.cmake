# cmake -DSOURCE_DIR=<root> -DWIDGETS_DIR=<Qt's widget include folders> -P IncludeDirection.cmake
# Fails on any include that points against the layering: the program on the screens, the
# screens on the controls, the controls on the style, the style on the platform; the album
# model never touches widgets and the outside libraries stand alone.

cmake_minimum_required(VERSION 3.25)

# Folder (longest prefix wins) and the folders its files may include besides its own.
set(rules
    "platform|"
    "res|"
    "outside|"
    "library|outside platform res"
    "style|outside platform"
    "photoedit/sets|outside platform"
    "controls|style res outside platform"
    "browse|controls style res outside platform library photoedit/sets"
    "photoedit|controls style res outside platform library"
    "search|controls style res outside platform library photoedit/sets"
    "settings|controls style res outside platform library photoedit/sets"
    "app|browse photoedit search settings controls style res outside platform library"
    "tools|outside platform res style")
set(checked_roots platform res outside library style controls browse photoedit search settings
    app tools)
# Folders at the top that hold no program code.
set(ignored_roots tests bench fuzz cmake scripts packaging build)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is required")
endif()

# Every top folder with sources needs a rule, so a new folder cannot slip past the check.
file(GLOB tops RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
foreach(top ${tops})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${top} OR top MATCHES "^\\." OR top MATCHES "^build")
        continue()
    endif()
    list(FIND checked_roots ${top} known)
    list(FIND ignored_roots ${top} ignored)
    if(known EQUAL -1 AND ignored EQUAL -1)
        file(GLOB_RECURSE stray ${SOURCE_DIR}/${top}/*.cpp ${SOURCE_DIR}/${top}/*.h)
        if(stray)
            message(SEND_ERROR "${top}/ has sources but no layering rule in ${CMAKE_CURRENT_LIST_FILE}")
        endif()
    endif()
endforeach()

# WIDGETS_DIR: Qt's widget include folders, separated by "|"; the one of QtWidgets counts.
set(widget_headers "")
string(REPLACE "|" ";" widget_dirs "${WIDGETS_DIR}")
foreach(dir ${widget_dirs})
    if(dir MATCHES "/QtWidgets/?$" AND IS_DIRECTORY ${dir})
        file(GLOB widget_headers RELATIVE ${dir} ${dir}/Q*)
    endif()
endforeach()

function(rule_for path out_folder out_allowed)
    set(best "")
    set(best_allowed "")
    foreach(rule ${rules})
        string(REPLACE "|" ";" parts "${rule}")
        list(GET parts 0 folder)
        list(LENGTH parts n)
        set(allowed "")
        if(n GREATER 1)
            list(GET parts 1 allowed)
            separate_arguments(allowed)
        endif()
        string(LENGTH "${folder}" len)
        string(LENGTH "${best}" best_len)
        if(path MATCHES "^${folder}/" AND len GREATER best_len)
            set(best ${folder})
            set(best_allowed ${allowed})
        endif()
    endforeach()
    set(${out_folder} ${best} PARENT_SCOPE)
    set(${out_allowed} ${best_allowed} PARENT_SCOPE)
endfunction()

set(failures 0)
foreach(root ${checked_roots})
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.cpp ${SOURCE_DIR}/${root}/*.h)
    foreach(file ${files})
        rule_for(${file} folder allowed)
        list(APPEND allowed ${folder})
        file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line ${lines})
            if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
                set(target ${CMAKE_MATCH_1})
                if(NOT target MATCHES "/")
                    continue() # beside the including file
                endif()
                rule_for(${target} target_folder target_allowed)
                if(target_folder STREQUAL "")
                    continue() # a generated header or one of a system library
                endif()
                set(ok FALSE)
                foreach(a ${allowed}) # a folder admits its subfolders
                    if(target_folder STREQUAL a OR target_folder MATCHES "^${a}/")
                        set(ok TRUE)
                    endif()
                endforeach()
                if(NOT ok)
                    message(SEND_ERROR "${file}: includes ${target} (${folder}/ may not use ${target_folder}/)")
                    math(EXPR failures "${failures} + 1")
                endif()
            elseif(folder STREQUAL "library" AND line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
                set(target ${CMAKE_MATCH_1})
                list(FIND widget_headers ${target} widget)
                if(target MATCHES "^QtWidgets" OR NOT widget EQUAL -1)
                    message(SEND_ERROR "${file}: includes ${target} (the album model has no widgets)")
                    math(EXPR failures "${failures} + 1")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} include(s) against the layering")
endif()
message(STATUS "every include follows the layering")
