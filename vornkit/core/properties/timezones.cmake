# The zones of the system's time-zone database as the properties form lists them: shown text, tab, identifier.
find_file(ZONE_TABLE zone.tab PATHS /usr/share/zoneinfo REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZONE_TABLE}")

# A row is: country, position, zone and perhaps a comment, separated by tabs.
file(READ "${ZONE_TABLE}" table)
string(REGEX MATCHALL "\n[A-Z][A-Z]\t[-+0-9]+\t[^\t\n]+" zones "${table}")
list(TRANSFORM zones REPLACE "^.*\t" "")
list(SORT zones)

set(lines "UTC\tUTC\n")
foreach(zone IN LISTS zones)
    string(REPLACE "_" " " text "${zone}")
    string(APPEND lines "${text}\t${zone}\n")
endforeach()
file(CONFIGURE OUTPUT timezones.txt CONTENT "${lines}")
ship_resources(vornkit "${CMAKE_CURRENT_BINARY_DIR}/timezones.txt")
