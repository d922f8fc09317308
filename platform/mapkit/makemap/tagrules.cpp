/*
 * Decides from an element's tags whether a layer takes it, as which kind and from which zoom band.
 * ruleFor() has makeRules() build the tables of all layers on its first call, then walks the table
 * of the layer asked for until a rule fits. The order within a table therefore matters twice: an
 * earlier rule wins over a later one, and the position becomes the rank. isOfInterest() is a
 * separate test that does not use the tables.
 */
#include "tagrules.h"

#include <map>

namespace mapkit {

using enum format::Band;

static std::map<Layer, std::vector<TagRule>> makeRules()
{
    std::map<Layer, std::vector<TagRule>> rules;
    // An element with several tags goes by the highest rule that fits, whatever the order of its
    // tags: leisure=park together with landuse=residential gives "park".
    rules[Layer::Land] = {
        {"railway", {"platform"}, "platform", StreetBand},
        {"public_transport", {"platform"}, "platform", StreetBand},
        {"leisure", {"marina"}, "marina", TownBand},
        {"leisure", {"pitch", "track", "playground"}, "pitch", QuarterBand},
        {"leisure", {"park", "garden", "golf_course", "sports_centre", "recreation_ground"}, "park", TownBand},
        {"landuse", {"cemetery", "allotments", "recreation_ground", "village_green"}, "park", TownBand},
        {"amenity", {"school", "kindergarten", "college", "university", "hospital"}, "campus", QuarterBand},
        {"amenity", {"parking"}, "parking", StreetBand},
        {"highway", {"pedestrian"}, "square", QuarterBand},
        {"landuse", {"residential", "farmyard"}, "residential", RegionBand},
        {"landuse", {"commercial", "retail"}, "commercial", DistrictBand},
        {"landuse", {"industrial", "railway", "quarry", "construction", "garages"}, "industrial", DistrictBand},
        {"aeroway", {"aerodrome"}, "industrial", DistrictBand},
        {"landuse", {"forest"}, "forest", CountryBand},
        {"natural", {"wood"}, "forest", CountryBand},
        {"landuse", {"grass", "meadow", "orchard", "vineyard"}, "grass", TownBand},
        {"natural", {"grassland", "heath", "scrub", "wetland"}, "grass", TownBand},
        {"landuse", {"farmland"}, "farmland", TownBand},
        {"natural", {"bare_rock", "scree", "shingle", "sand", "beach"}, "rock", DistrictBand},
    };
    rules[Layer::Waterways] = {
        {"waterway", {"stream", "ditch", "drain"}, "stream", QuarterBand},
        {"waterway", {"canal"}, "canal", DistrictBand},
        {"waterway", {"river"}, "river", RegionBand},
    };
    // The sea areas that main.cpp makes from the coastlines are tagged natural=sea, which is the
    // pair the first rule looks for.
    rules[Layer::Water] = {
        {"natural", {"sea"}, "sea", CountryBand},
        {"man_made", {"pier", "breakwater", "groyne"}, "pier", TownBand},
        {"leisure", {"swimming_pool"}, "pool", StreetBand},
        {"natural", {"water"}, "water", CountryBand},
        {"waterway", {"riverbank"}, "water", CountryBand},
        {"landuse", {"reservoir", "basin"}, "water", CountryBand},
    };
    // The empty list takes any building but "no", so the rule for landmarks has to stand before
    // it. building=church gives "landmark", building=shed gives "building".
    rules[Layer::Buildings] = {
        {"building", {"church", "chapel", "castle", "civic", "public", "train_station"}, "landmark", QuarterBand},
        {"building", {}, "building", QuarterBand},
    };
    rules[Layer::Boundaries] = {
        {"admin_level", {"4"}, "state", CountryBand},
        {"admin_level", {"2"}, "country", CountryBand},
    };
    rules[Layer::Railways] = {
        {"natural", {"cliff"}, "cliff", TownBand},
        {"railway", {"tram", "light_rail", "narrow_gauge", "funicular"}, "tram", QuarterBand},
        {"railway", {"rail"}, "rail", RegionBand},
    };
    // Runs from paths up to motorways, so the greater road has the higher rank: 3 for a footway,
    // 11 for a motorway. The links of trunk roads and motorways count as "primary".
    rules[Layer::Roads] = {
        {"man_made", {"pier", "breakwater", "groyne"}, "pier", QuarterBand},
        {"railway", {"platform"}, "platform", StreetBand},
        {"public_transport", {"platform"}, "platform", StreetBand},
        {"highway", {"footway", "path", "cycleway", "bridleway", "steps"}, "path", StreetBand},
        {"highway", {"track"}, "track", QuarterBand},
        {"highway", {"service"}, "service", StreetBand},
        {"highway", {"pedestrian", "living_street"}, "pedestrian", QuarterBand},
        {"highway", {"residential", "unclassified", "road"}, "minor", TownBand},
        {"highway", {"tertiary", "tertiary_link"}, "tertiary", DistrictBand},
        {"highway", {"secondary", "secondary_link"}, "secondary", RegionBand},
        {"highway", {"primary", "primary_link", "trunk_link", "motorway_link"}, "primary", RegionBand},
        {"highway", {"trunk", "motorway"}, "motorway", CountryBand},
    };
    // Gazetteer looks these kinds up in its placeKinds, so a new kind needs an entry there too.
    // Boroughs and quarters share the kind "suburb" but show from different bands.
    rules[Layer::Places] = {
        {"place", {"city"}, "city", CountryBand},        {"place", {"town"}, "town", RegionBand},
        {"place", {"village"}, "village", DistrictBand}, {"place", {"suburb", "borough"}, "suburb", TownBand},
        {"place", {"hamlet"}, "hamlet", TownBand},       {"place", {"quarter", "neighbourhood"}, "suburb", QuarterBand},
    };
    // The rule for any shop has to stand last: shop=supermarket is caught earlier as "service",
    // while shop=bakery falls through to "shop".
    rules[Layer::Sights] = {
        {"railway", {"station", "halt"}, "station", QuarterBand},
        {"natural", {"peak"}, "peak", TownBand},
        {"historic", {"castle"}, "landmark", StreetBand},
        {"tourism", {"museum"}, "landmark", StreetBand},
        {"amenity", {"townhall", "place_of_worship", "hospital", "school", "university"}, "landmark", StreetBand},
        {"leisure", {"park", "sports_centre", "stadium"}, "park", StreetBand},
        {"amenity", {"police", "fire_station", "post_office", "library", "pharmacy", "fuel"}, "service", StreetBand},
        {"shop", {"supermarket", "mall"}, "service", StreetBand},
        {"amenity", {"restaurant", "cafe", "pub", "bar", "fast_food", "bank"}, "shop", StreetBand},
        {"tourism", {"hotel", "guest_house"}, "shop", StreetBand},
        {"shop", {}, "shop", StreetBand},
    };
    // Ranks start at 0 in each table, so they compare only within a layer. A rule put in or moved
    // shifts the ranks of those after it.
    for (auto &[layer, table] : rules) {
        int rank = 0;
        for (TagRule &rule : table)
            rule.rank = rank++;
    }
    return rules;
}

const TagRule *ruleFor(Layer layer, const Tags &tags)
{
    // Built once and kept until the program ends, so the pointers handed out stay valid. A layer
    // without a table would make at() throw.
    static const auto rules = makeRules();
    for (const TagRule &rule : rules.at(layer)) {
        const auto value = tags.find(rule.key);
        if (value != tags.end() && (rule.values.isEmpty() ? *value != "no" : rule.values.contains(*value)))
            return &rule;
    }
    return nullptr;
}

bool isOfInterest(const Tags &tags)
{
    // For these keys their presence is enough, whatever the value. "highway" is not among them,
    // since every road would then count; only its value "bus_stop" does.
    static const QStringList keys = {"amenity", "shop",     "tourism", "historic", "leisure",          "office",
                                     "craft",   "man_made", "natural", "building", "public_transport", "aeroway"};
    return tags.value("highway") == "bus_stop"
           || std::ranges::any_of(keys, [&tags](const QString &key) { return tags.contains(key); });
}

} // namespace mapkit
