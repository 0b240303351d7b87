/*
 * Turns numbers, points and curves into Python tuples and runs scripts made from them against
 * fontTools. Each printed line comes back as one vector of doubles, so callers can match rows to
 * cases by position. Failures are recorded in the running test, and the caller still has to check
 * the row count.
 */
#include "geometry/tests/geometry_test_support.h"

#include <charconv>
#include <sstream>

namespace glyphtide::testing {

// Without a precision, to_chars writes the shortest text that reads back as the same double. It
// adds no terminator, hence the end pointer.
std::string PyNumber(double aValue) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue);
  return std::string(buffer, result.ptr);
}

std::string PyTuple(std::initializer_list<std::string> aItems) {
  std::string text(1, '(');
  for (const std::string& item : aItems) {
    if (text.size() > 1) text.push_back(',');
    text.append(item);
  }
  text.push_back(')');
  return text;
}

std::string PyPoint(const TCoordinatePoint& aPoint) { return PyTuple({PyNumber(aPoint.X), PyNumber(aPoint.Y)}); }

std::string PyCurve(const TBezierQuadratic& aCurve) {
  return PyTuple({PyPoint(aCurve.PointA), PyPoint(aCurve.PointB), PyPoint(aCurve.PointC)});
}

std::string PyCurve(const TBezierCubic& aCurve) {
  return PyTuple({PyPoint(aCurve.PointA), PyPoint(aCurve.PointB), PyPoint(aCurve.PointC), PyPoint(aCurve.PointD)});
}

std::vector<std::vector<double>> RunFontTools(const std::string& aBody) {
  std::string output;
  const int code = RunPython(
      "from fontTools.misc.bezierTools import *\n"
      "from fontTools.misc.bezierTools import calcCubicParameters, calcQuadraticParameters, segmentPointAtT\n" +
          aBody,
      output);
  EXPECT_EQ(code, 0) << output;
  std::vector<std::vector<double>> lines;
  std::istringstream stream(output);
  std::string line;
  while (std::getline(stream, line)) {
    std::vector<double> numbers;
    std::istringstream items(line);
    std::string item;
    while (items >> item) {
      try {
        numbers.push_back(std::stod(item));
      } catch (const std::exception&) {
        ADD_FAILURE() << "fontTools printed " << line;
        // Drops the rows read so far too.
        return {};
      }
    }
    // Blank lines are kept as empty rows.
    lines.push_back(std::move(numbers));
  }
  return lines;
}

}  // namespace glyphtide::testing
