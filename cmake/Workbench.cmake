# The build tree has the shape of an installed one (bin/, plugins/, share/atelion/), so that the program finds its
# parts relative to itself in both.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")
set(PLUGIN_BUILD_DIR "${PROJECT_BINARY_DIR}/plugins")
set(PLUGIN_INSTALL_DIR lib/atelion/plugins)
# A folder of its own below lib/atelion, where the package's libraries are private and no ldconfig run is wanted.
set(LIBRARY_INSTALL_DIR lib/atelion/libraries)
set(RESOURCE_DIR share/atelion)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${LIBRARY_INSTALL_DIR};$ORIGIN/../libraries")

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# Everything that a user runs, without the tests.
add_custom_target(workbench ALL)

# embed_resources(<library> <Name>)
# Gives whatever links the library the drawings of resources/icons/<Name>/ as ":/<Name>/icons/*.png", at their own
# size, and resources/metadata/<Name>Metadata.xml where there is one.
function(embed_resources library name)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/resources")
    file(GLOB drawings CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/icons/${name}/*.svg")
    foreach(drawing IN LISTS drawings)
        get_filename_component(icon "${drawing}" NAME_WLE)
        add_custom_command(OUTPUT "${folder}/${icon}.png" DEPENDS "${drawing}" VERBATIM
            COMMAND "${RSVG_CONVERT}" "${drawing}" -o "${folder}/${icon}.png")
        list(APPEND files "${folder}/${icon}.png")
        string(APPEND entries "<file alias=\"${name}/icons/${icon}.png\">${icon}.png</file>\n")
    endforeach()
    set(metadata "${PROJECT_SOURCE_DIR}/resources/metadata/${name}Metadata.xml")
    if(EXISTS "${metadata}")
        configure_file("${metadata}" "${folder}/${name}Metadata.xml" COPYONLY)
        list(APPEND files "${folder}/${name}Metadata.xml")
        string(APPEND entries "<file>${name}Metadata.xml</file>\n")
    endif()
    file(CONFIGURE OUTPUT "${folder}/${name}.qrc" CONTENT "<RCC><qresource>\n${entries}</qresource></RCC>\n")
    add_custom_command(OUTPUT "${folder}/${name}.cpp" DEPENDS ${files} "${folder}/${name}.qrc" VERBATIM
        COMMAND Qt5::rcc --name ${name} "${folder}/${name}.qrc" -o "${folder}/${name}.cpp")

    # Nothing refers to this object, so the linker would leave it behind in an archive.
    add_library(${library}_resources OBJECT "${folder}/${name}.cpp")
    set_target_properties(${library}_resources PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    target_link_libraries(${library} INTERFACE "$<TARGET_OBJECTS:${library}_resources>")
    add_dependencies(${library} ${library}_resources)
endfunction()

# add_plugin(<Name> <source>...)
# The static library <name> in lower case, and the loadable module around it.
function(add_plugin name)
    string(TOLOWER ${name} library)
    add_library(${library} STATIC ${ARGN})
    target_link_libraries(${library} PUBLIC interfaces)
    embed_resources(${library} ${name})

    add_library(${library}_module MODULE module.cpp)
    target_link_libraries(${library}_module PRIVATE ${library})
    target_link_options(${library}_module PRIVATE
        "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map" -Wl,--no-undefined)
    set_target_properties(${library}_module PROPERTIES
        OUTPUT_NAME ${name} PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${PLUGIN_BUILD_DIR}" AUTOMOC OFF AUTOUIC OFF)
    add_dependencies(workbench ${library}_module)
    install(TARGETS ${library}_module LIBRARY DESTINATION ${PLUGIN_INSTALL_DIR})
endfunction()

# ship_resources(<folder> <file>...)
# Puts files into that folder below ICore::resourcePath(), in the build tree and when installing.
function(ship_resources folder)
    foreach(file IN LISTS ARGN)
        get_filename_component(name "${file}" NAME)
        configure_file("${file}" "${PROJECT_BINARY_DIR}/${RESOURCE_DIR}/${folder}/${name}" COPYONLY)
    endforeach()
    install(FILES ${ARGN} DESTINATION "${RESOURCE_DIR}/${folder}")
endfunction()

# add_qt_test(<name> [SOURCES <more sources>...] [LIBRARIES <library>...] [LAUNCHER <command>...] [TIMEOUT <seconds>])
# The test program made from <name>.cpp. Its label is the name of its folder.
function(add_qt_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" TIMEOUT "SOURCES;LIBRARIES;LAUNCHER")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    get_filename_component(label "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    add_executable(${name} ${name}.cpp ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE testsupport ${arg_LIBRARIES})
    add_test(NAME ${name} COMMAND ${arg_LAUNCHER} "$<TARGET_FILE:${name}>")
    set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${arg_TIMEOUT})
    if(SANITIZE)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1"
            "LSAN_OPTIONS=print_suppressions=0:suppressions='${PROJECT_SOURCE_DIR}/tests/support/leaks.supp'")
    endif()
endfunction()

# add_benchmark(<name> FIGURES <figure>... [SOURCES <more sources>...] [LIBRARIES <library>...])
# The program made from <name>.cpp, which prints each of its figures as "name value" on a line.
function(add_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FIGURES;SOURCES;LIBRARIES")
    add_executable(${name} ${name}.cpp ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE testsupport ${arg_LIBRARIES})
    foreach(figure IN LISTS arg_FIGURES)
        file(APPEND "${PROJECT_BINARY_DIR}/figures.txt" "${figure} ${name}\n")
    endforeach()
endfunction()
