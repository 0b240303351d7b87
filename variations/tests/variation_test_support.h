// Helpers of the variation tests: axes built from ranges and maps, and the
// bytes of hand-made streams.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"
#include "variations/variation_axes.h"

namespace glyphtide::testing {

// Builds the small fixtures the variation tests share: axes described in one line, tuples from
// literal numbers, bytes from hex text, and plain vectors that compare directly in an expectation.
// AddAxis does the work behind FillAxes, and MapsOf reads back what it or a later call stored.
struct TAxisSpec {
  const char* tag;
  double minValue, defaultValue, maxValue;
  std::vector<std::pair<double, double>> maps;
};

inline TVariationAxis& AddAxis(TVariationAxes& aAxes, const TAxisSpec& aSpec) {
  TVariationAxis& axis = aAxes.AddVariationAxis();
  // The range is written after InitByTag, so the axis ends up with the numbers of the spec.
  axis.InitByTag(aSpec.tag);
  axis.minValue = aSpec.minValue;
  axis.defaultValue = aSpec.defaultValue;
  axis.maxValue = aSpec.maxValue;
  // Entries go in as listed, without Optimize, so tests can set up unsorted or incomplete maps.
  for (const auto& [from, to] : aSpec.maps) axis.AddMap(from, to);
  return axis;
}

inline void FillAxes(TVariationAxes& aAxes, std::initializer_list<TAxisSpec> aSpecs) {
  for (const TAxisSpec& spec : aSpecs) AddAxis(aAxes, spec);
}

inline std::vector<std::pair<double, double>> MapsOf(const TVariationAxis& aAxis) {
  std::vector<std::pair<double, double>> result;
  for (const TAxisValueMap& m : aAxis.AxisValueMaps.Values()) result.emplace_back(m.fromCoordinate, m.toCoordinate);
  return result;
}

inline TVarTuple Tuple(std::initializer_list<double> aValues) { return TVarTuple(aValues); }
inline TVarCoordinates Coordinates(std::initializer_list<float> aValues) { return TVarCoordinates(aValues); }

inline std::vector<uint8_t> BytesOf(TMemoryStream& aStream) { return aStream.Bytes(); }

inline std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  // Two digits make one byte, "C0" giving 192. A single digit left over at the end is dropped, and
  // spaces are not skipped.
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline std::vector<std::string> SplitLines(const std::string& aText) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line break adds no empty line, but one in the middle does: "a\n\nb\n" gives "a", ""
  // and "b".
  while (start < aText.size()) {
    const size_t end = aText.find('\n', start);
    lines.push_back(aText.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace glyphtide::testing
