// The built-in sample texts of the two products, in list order.
#pragma once

#include <vector>

#include "services/sample_texts.h"

namespace glyphtide {

struct TBuiltInSample {
  TText Title;
  TText Text;
};

// Empty for a value that names no product.
std::vector<TBuiltInSample> BuiltInSamples(TAppTarget aTarget);

}  // namespace glyphtide
