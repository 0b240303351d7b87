// Nearest partners of the optical distance without trying every pair. An
// edge profile is held by pixel row with, for every row, the least and
// greatest x of the rows above it and below it (its envelopes), and the
// same for blocks of kBlockRows rows. A search walks outward from the
// query's row, skips a block whose bounds show none of its rows can be
// nearer than the best found, and stops a direction once the envelope
// shows the same of every row beyond. The bounds do not depend on the
// measurement's offset, which only shifts one profile sideways, so they
// are built once per raster.
//
// While every entry lies on the far side of the query (each dx at least 0),
// a row is never nearer than a row closer to the query's row whose x lies
// nearer the query or as near; so each row also holds the next row above
// and below it with x strictly nearer, and the search follows those chains
// alone.
//
// Faster still, for every query row the rows within kEnvelopeRows are kept
// as lines: with dx = u + T (u the row's x, negated for a right edge, T what
// the query and the offset add), dx^2 + dy^2 = T^2 + 2uT + u^2 + dy^2, so the
// nearest row at T is the least of the lines 2uT + u^2 + dy^2, whichever
// side of the query the rows lie on. Their lower envelope, built once per
// raster in integers, gives the rows that can be nearest at the query's T in
// a search by T; those few are measured with the one distance expression.
// A line off the envelope lies at least 1/4004 above it everywhere (integer
// lines), and a line of the envelope whose stretch ends more than
// kEnvelopeMargin from T lies at least 2 * kEnvelopeMargin above it at T:
// both far beyond rounding, so the least measured distance is the one the
// plain measurement finds (sections: character_raster_rows_envelope.cpp).
// Rows farther off than kEnvelopeRows are searched only when the
// envelope's nearest row lies as far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace glyphtide {

class TSideCoordinateList;

// The horizontal distance of a right-edge pixel of the left glyph at aLeftX
// and a left-edge pixel of the right glyph at aRightX; one expression for
// every path, so that all of them round alike.
inline double EdgeDx(int32_t aLeftX, int32_t aRightX, double aWidth, double aOffset) {
  return (aRightX - aLeftX) + aWidth + aOffset;
}

inline double EdgeDistanceSquared(double aDx, double aDy) { return aDx * aDx + aDy * aDy; }

// A query: a pixel of the other glyph's facing profile and where its sides
// lie. IsLeft: the pixel belongs to the left glyph's right edge and the rows
// searched to the right glyph's left edge.
struct TEdgeQuery {
  int32_t X = 0;
  int32_t Y = 0;
  bool IsLeft = true;
  double Width = 0;   // the left glyph's ink width in pixels
  double Offset = 0;  // the measurement's offset in pixels
};

struct TNearestRow {
  double Squared = std::numeric_limits<double>::infinity();
  int32_t Y = 0;  // the partner's row when Squared is below the limit
};

// An envelope line carried for one query entry from one measurement of a
// pair to the next: the offsets at which that line alone is the entry's
// nearest (inside its stretch by twice kEnvelopeMargin, which covers the
// rounding of the bounds) and what its distance needs, so that such an
// offset is answered with no look at the profile.
struct TCarriedLine {
  int32_t Line = -1;  // none
  int32_t RowY = 0;
  double Low = 0;  // the offsets strictly between Low and High
  double High = 0;
  double Base = 0;  // dx less width and offset: the row's x less the query's (the reverse for a right-glyph query)
  double DySquared = 0;

  // What Nearest gives at aOffset when the line tells it; false when it does not.
  bool Answer(double aWidth, double aOffset, double aLimit, TNearestRow& aBest) const;
};

class TProfileRows {
 public:
  static constexpr int32_t kNoInk = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kBlockRows = 8;

  // Which x of a row lies nearer the queries: the least for a right glyph's
  // left edge, the greatest for a left glyph's right edge.
  enum class TNearerX { nxLeast, nxGreatest };

  static constexpr int32_t kEnvelopeRows = 64;
  static constexpr double kEnvelopeMargin = 1e-6;

  // aProfile's entries are sorted by row, one per row; envelopes are built
  // for the query rows 0 .. aQueryRows - 1.
  void Build(const TSideCoordinateList& aProfile, TNearerX aNearer, int32_t aQueryRows);
  bool Empty() const { return fX.empty(); }
  // The x of all rows nearest the queries; only when not empty.
  int32_t NearestX() const { return fNearestX; }

  // The squared distance of the nearest entry to the query when it is
  // below aLimit; otherwise aLimit (no entry is nearer than that). aHintY,
  // a row tried first, and aCarried, the envelope line the entry's last
  // search ended on (carried anew when this one ends on another), only
  // shorten the search.
  TNearestRow Nearest(const TEdgeQuery& aQuery, double aLimit, int32_t aHintY, TCarriedLine& aCarried) const;
  TNearestRow Nearest(const TEdgeQuery& aQuery, double aLimit, int32_t aHintY) const {
    TCarriedLine carried;
    return Nearest(aQuery, aLimit, aHintY, carried);
  }
  // Rows past kEnvelopeRows lie at least that far plus one off.
  static constexpr double kBeyondRows = double(kEnvelopeRows + 1) * double(kEnvelopeRows + 1);

 private:
  struct TBound {
    int32_t Min = 0;
    int32_t Max = 0;
  };
  // A lower bound of |dx| for every entry within aBound.
  static double LeastDx(const TBound& aBound, const TEdgeQuery& aQuery);
  // The dx of the bound's x nearest the query, the least of its rows' dx
  // when none is below 0.
  static double EnvelopeDx(const TBound& aBound, const TEdgeQuery& aQuery);
  double RowSquared(size_t aRow, const TEdgeQuery& aQuery, double aDy) const {
    const double dx = aQuery.IsLeft ? EdgeDx(aQuery.X, fX[aRow], aQuery.Width, aQuery.Offset)
                                    : EdgeDx(fX[aRow], aQuery.X, aQuery.Width, aQuery.Offset);
    return EdgeDistanceSquared(dx, aDy);
  }
  // Nearest through the chains of nearer rows; only when no dx is below 0.
  TNearestRow NearestByChains(const TEdgeQuery& aQuery, double aLimit) const;
  // True when the row nearest in x gives a dx of at least 0, so every row does.
  bool AllOnFarSide(const TEdgeQuery& aQuery) const;
  void BuildChains();
  // --- character_raster_rows_envelope.cpp
  void BuildEnvelopes(int32_t aQueryRows);
  struct TEnvelopeLine;
  // A row of the window an envelope is built over: its u (x, negated for a
  // right edge) and its index.
  struct TWindowRow {
    int64_t U = 0;
    int32_t Row = 0;
  };
  // The envelope of profile row aRow (the query row less fFirstY) over the
  // rows of aWindow, by falling u.
  void BuildEnvelope(int32_t aRow, const std::vector<TWindowRow>& aWindow, std::vector<TEnvelopeLine>& aLines);
  // Nearest through the query row's envelope, searched from the carried
  // line when that is one of the row's (carried anew when another is
  // found); false when the envelope cannot tell (no row within
  // kEnvelopeRows nearer than any row beyond).
  bool NearestByEnvelope(const TEdgeQuery& aQuery, double aLimit, TNearestRow& aBest, TCarriedLine& aCarried) const;
  // aCarried for the query and line aLine of its row's envelope, whose first is aFirst.
  void CarryLine(const TEdgeQuery& aQuery, size_t aFirst, size_t aLine, TCarriedLine& aCarried) const;
  static double EnvelopeT(const TEdgeQuery& aQuery) {
    return aQuery.IsLeft ? aQuery.Width + aQuery.Offset - aQuery.X : aQuery.X + aQuery.Width + aQuery.Offset;
  }
  // The answer of the envelope's nearest row: final when it lies within
  // kEnvelopeRows (false when the rows beyond must be searched).
  static bool EnvelopeAnswer(const TNearestRow& aBest, double aLimit, TNearestRow& aResult) {
    if (aBest.Squared < kBeyondRows) {
      aResult = aBest.Squared < aLimit ? aBest : TNearestRow{aLimit, 0};
      return true;
    }
    if (!(kBeyondRows < aLimit)) {
      aResult = TNearestRow{aLimit, 0};
      return true;
    }
    return false;
  }
  // One step of the walk in one direction (aSign -1 up, +1 down): visits or
  // skips rows from aQuery.Y + aSign * aK; false when the direction ends.
  bool Step(const TEdgeQuery& aQuery, int32_t aSign, int32_t& aK, int32_t aEnd, TNearestRow& aBest) const;

  int32_t fFirstY = 0;
  std::vector<int32_t> fX;      // by row from fFirstY; kNoInk for a row without ink
  std::vector<TBound> fUpTo;    // over the rows fFirstY .. row
  std::vector<TBound> fFrom;    // over the rows row .. the last
  std::vector<TBound> fBlocks;  // over each kBlockRows rows from fFirstY
  TNearerX fNearer = TNearerX::nxLeast;
  int32_t fNearestX = 0;               // the x of all rows nearest the queries
  std::vector<int32_t> fNearerAbove;   // per row: the next row above with x strictly nearer, or -1
  std::vector<int32_t> fNearerBelow;   // the same below, or -1
  std::vector<int32_t> fInkAtOrAbove;  // per row: the nearest inked row at or above it
  std::vector<int32_t> fInkAtOrBelow;  // the same at or below
  // The envelope of query row y: its lines fEnvelopeRow[i] for i in
  // fEnvelopeFirst[y] .. fEnvelopeFirst[y + 1] - 1, by falling slope; line i
  // is the least up to fEnvelopeEnd[i] (infinity for the last).
  std::vector<int32_t> fEnvelopeFirst;
  std::vector<int32_t> fEnvelopeRow;
  std::vector<double> fEnvelopeEnd;
};

inline bool TProfileRows::AllOnFarSide(const TEdgeQuery& aQuery) const {
  // dx grows with the right glyph's x and falls with the left glyph's, and
  // rounding keeps that order.
  if (aQuery.IsLeft)
    return fNearer == TNearerX::nxLeast && EdgeDx(aQuery.X, fNearestX, aQuery.Width, aQuery.Offset) >= 0;
  return fNearer == TNearerX::nxGreatest && EdgeDx(fNearestX, aQuery.X, aQuery.Width, aQuery.Offset) >= 0;
}

inline bool TCarriedLine::Answer(double aWidth, double aOffset, double aLimit, TNearestRow& aBest) const {
  if (!(aOffset > Low && aOffset < High)) return false;
  // The distance expression of EdgeDx and EdgeDistanceSquared, term for term.
  const double dx = (Base + aWidth) + aOffset;
  const double squared = dx * dx + DySquared;
  if (squared < TProfileRows::kBeyondRows) {
    aBest = squared < aLimit ? TNearestRow{squared, RowY} : TNearestRow{aLimit, 0};
    return true;
  }
  if (!(TProfileRows::kBeyondRows < aLimit)) {
    aBest = TNearestRow{aLimit, 0};
    return true;
  }
  return false;
}

}  // namespace glyphtide
