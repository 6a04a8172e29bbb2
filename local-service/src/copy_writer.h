#pragma once
// Texts the stand-in writes: copy plans, poster copy and selling-point suggestions, made from the
// product's own facts so that each product reads differently.

#include <string>
#include <vector>

#include "http_util.h"
#include "state.h"

namespace kestrova::local {

// The thirteen sections of a copy plan plus "platform" and "generation_style" (no id, no times).
Json writeCopyPlan(const ProductRecord& product, const std::string& platform, const std::string& style,
                   const std::string& keywords, const std::string& direction);

// A poster copy plan: style "<type>海报文案", a headline, a subtitle (hook), a selling line (poster_copy),
// a call to action (short_copy) and a concrete "poster_visual_direction".
Json writePosterCopy(const ProductRecord& product, const std::string& posterType,
                     const std::string& direction);

// What is known of a product that does not exist yet.
struct DraftFacts {
    std::string name;
    std::string category;
    std::string brand;
    std::string material;
    std::string audience;
    std::string scenario;
    std::string story;
};

// `count` distinct selling points for a draft product.
std::vector<std::string> suggestSellingPoints(const DraftFacts& facts, int count);
// `count` distinct short lines to be designed into a product picture.
std::vector<std::string> suggestImageTexts(const ProductRecord& product, int count);

}  // namespace kestrova::local
