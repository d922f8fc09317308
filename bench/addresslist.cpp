// addresslist EXTRACT: prints addresses of the extract as people write them, one a line, for mapbench to look up.
//
// Each line holds, separated by tabs: longitude, latitude, house number, street, city, postcode, and how the address
// was written. Each has its city where it is tagged, since a street's name may recur in the next town. The addresses
// are those of the nodes and closed ways that have a street and a house number, taken evenly over the file; how each is
// written goes round a fixed set of habits, so that the list is made from the extract's own tags and not chosen by what
// the search finds. The habits are written here from how addresses are commonly typed, apart from the map's own table
// of words.

#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/visitor.hpp>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr size_t wanted = 400;

struct Entry {
    double longitude;
    double latitude;
    std::string number;
    std::string street;
    std::string city;
    std::string postcode;
    std::string state;
};

/// How addresses are commonly shortened, longest first where one contains another.
const std::vector<std::pair<std::regex, std::string>> contractions = {
    {std::regex("Straße$"), "Str."},       {std::regex("strasse$"), "str."},   {std::regex("Strasse$"), "Str."},
    {std::regex("\\bStreet$"), "St"},      {std::regex("\\bRoad$"), "Rd"},     {std::regex("\\bLane$"), "Ln"},
    {std::regex("\\bAvenue$"), "Ave"},     {std::regex("^Avenue\\b"), "Av."},  {std::regex("^Boulevard\\b"), "Bd"},
    {std::regex("\\bBoulevard$"), "Blvd"}, {std::regex("^Avenida\\b"), "Av."}, {std::regex("\\bSaint\\b"), "St"},
    {std::regex("\\bSainte\\b"), "Ste"},   {std::regex("^Place\\b"), "Pl."},   {std::regex("^улица "), "ул. "},
};

/// How a name that is tagged short is written out.
const std::vector<std::pair<std::regex, std::string>> longForms = {
    {std::regex("^St "), "Saint "},
    {std::regex("Str\\.$"), "Straße"},
    {std::regex("\\bRd$"), "Road"},
    {std::regex("\\bAve$"), "Avenue"},
};

/// "Klenzestraße" as "Klenze Straße".
const std::regex compound("^([^ -]{3,})(straße|strasse|weg|gasse|platz)$", std::regex::icase);

std::string firstApplying(const std::vector<std::pair<std::regex, std::string>> &rules, const std::string &text)
{
    for (const auto &[pattern, replacement] : rules) {
        if (std::regex_search(text, pattern))
            return std::regex_replace(text, pattern, replacement, std::regex_constants::format_first_only);
    }
    return text;
}

std::string postcodeAnotherWay(const std::string &postcode)
{
    std::string joined;
    for (const char c : postcode) {
        if (c != ' ' && c != '-')
            joined += c;
    }
    if (joined != postcode)
        return joined;
    return postcode;
}

class Collector : public osmium::handler::Handler
{
public:
    std::vector<Entry> entries;

    void node(const osmium::Node &node)
    {
        if (node.location().valid())
            take(node, node.location().lon(), node.location().lat());
    }

    void way(const osmium::Way &way)
    {
        if (!way.is_closed() || way.nodes().size() < 4)
            return;
        osmium::Box box;
        for (const osmium::NodeRef &node : way.nodes()) {
            if (!node.location().valid())
                return;
            box.extend(node.location());
        }
        // The centre of the bounds, in degrees; at a house's size the projection does not matter.
        take(way, (box.bottom_left().lon() + box.top_right().lon()) / 2,
             (box.bottom_left().lat() + box.top_right().lat()) / 2);
    }

private:
    void take(const osmium::OSMObject &object, double longitude, double latitude)
    {
        const osmium::TagList &tags = object.tags();
        const char *number = tags.get_value_by_key("addr:housenumber");
        const char *street = tags.get_value_by_key("addr:street");
        if (!number || !street)
            return;
        entries.push_back({longitude, latitude, number, street, tags.get_value_by_key("addr:city", ""),
                           tags.get_value_by_key("addr:postcode", ""), tags.get_value_by_key("addr:state", "")});
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("Usage: addresslist EXTRACT\n", stderr);
        return 2;
    }
    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index index;
    osmium::handler::NodeLocationsForWays<Index> locations(index);
    locations.ignore_errors();
    Collector collector;
    osmium::io::Reader reader(osmium::io::File(argv[1]), osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
    osmium::apply(reader, locations, collector);
    reader.close();

    const std::vector<Entry> &entries = collector.entries;
    const size_t stride = std::max<size_t>(1, entries.size() / wanted);
    const std::regex range("([0-9]+)-([0-9]+)");
    for (size_t i = 0, habit = 0; i < entries.size(); i += stride, ++habit) {
        Entry entry = entries[i];
        std::string how = "as tagged";
        std::smatch bounds;
        if (std::regex_match(entry.number, bounds, range) && std::stoi(bounds[1]) + 1 < std::stoi(bounds[2])) {
            // Within a range there is always a number that the tags do not name.
            entry.number = std::to_string(std::stoi(bounds[1]) + 1);
            how = "inside a range";
        } else if (habit % 6 == 1) {
            const std::string contracted = firstApplying(contractions, entry.street);
            how = contracted != entry.street ? "contracted" : "as tagged";
            entry.street = contracted;
        } else if (habit % 6 == 2 && !entry.postcode.empty()) {
            // A ZIP code is often typed with its four more digits.
            const bool isZip = !entry.state.empty() && std::regex_match(entry.postcode, std::regex("[0-9]{5}"));
            const std::string written = isZip ? entry.postcode + "-0001" : postcodeAnotherWay(entry.postcode);
            how = written != entry.postcode ? "postcode another way" : "with the postcode";
            entry.postcode = written;
        } else if (habit % 6 == 3) {
            std::smatch parts;
            const std::string written =
                std::regex_match(entry.street, parts, compound)
                    ? parts[1].str() + " " + char(std::toupper(parts[2].str()[0])) + parts[2].str().substr(1)
                    : firstApplying(longForms, entry.street);
            how = written != entry.street ? "written out" : "as tagged";
            entry.street = written;
        } else if (habit % 6 == 4 && !entry.state.empty() && !entry.city.empty()) {
            entry.city += ", " + entry.state;
            how = "city with its region";
        }
        const bool withPostcode = how == "postcode another way" || how == "with the postcode";
        std::printf("%.7f\t%.7f\t%s\t%s\t%s\t%s\t%s\n", entry.longitude, entry.latitude, entry.number.c_str(),
                    entry.street.c_str(), entry.city.c_str(), withPostcode ? entry.postcode.c_str() : "", how.c_str());
    }
    return 0;
}
