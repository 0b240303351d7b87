// The relations between the paths of an element list: which pairs overlap
// and which path lies inside which, as the direction and overlap checks of
// an outline use them.
#pragma once

namespace glyphtide {

class TContourPairs;
class TElementSelection;
class TOutlineElements;

// Every pair of paths i < j in order: crossing outlines add i and j to
// aOverlapping (when given) and two uncertain pairs; otherwise a path with a
// point strictly inside the other is recorded as inside it. The uncertain
// pairs are then settled against the certain ones.
void CollectContourPairs(const TOutlineElements& aElements, TContourPairs& aPairs, TElementSelection* aOverlapping);

}  // namespace glyphtide
