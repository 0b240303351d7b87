// Which template and page a located page is, told from the texts the
// template prints at the right of its header band: the line naming the
// template and its grid ("Basic Character Set (10x11)") and the page line
// ("Page 2 of 3"). Each line is read off the page into a small patch of
// samples and compared with the line drawn the way the page drawing draws
// it, as the captions are (page_identity.h), in each of the faces the page
// drawing prints headers in (the first of them installed where the page
// was printed). The title, subtitle and logo at the left come from the
// user's settings and are not compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "foundation/text.h"
#include "handwriting/caption_rendering.h"
#include "handwriting/page_analysis.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TFontTemplate;

// The two header lines of one located page; empty patches where the page
// has no header texts.
struct THeaderReading {
  TSamplePatch NameLine;
  TSamplePatch PageLine;
};

struct TNameAgreement {
  // The correlation of the read line with the drawn name.
  double Correlation = 0;
  // How much better than with the same name's characters in another
  // order: near 0 for another name, clearly above for the name printed.
  double AboveDecoys = 0;
  // The face and size the name was read at best (faces and printers differ).
  size_t Face = 0;
  size_t Scale = 0;
};

class THeaderIdentifier {
 public:
  explicit THeaderIdentifier(const TFontTemplate& aTemplate);

  // The template's header band is tall enough to carry its texts.
  bool HasHeaderTexts() const;
  THeaderReading Read(const TBitmap32& aPage, const TFrameRecord& aCellArea);
  // How well the name line agrees with this template's; none when the
  // page shows no text there or the name is too short to tell.
  std::optional<TNameAgreement> NameAgreement(const THeaderReading& aReading);
  // The same with the name line aOf prints (another template's).
  std::optional<TNameAgreement> NameAgreementWith(const THeaderReading& aReading, const TFontTemplate& aOf);
  // The page line's agreement with "Page k of n" for k = 1..n (index
  // k - 1); empty when the page shows no text there.
  // The page line is set in the face and size of the name line, aName.
  std::vector<double> PageLineAgreements(const THeaderReading& aReading, const TNameAgreement& aName);

 private:
  struct TLineWindow {
    double Left = 0, Top = 0;  // page units from the frame's top left
    int32_t Columns = 0, Rows = 0;
    double Anchor = 0;   // where the text ends, in samples
    double LineTop = 0;  // where the line box begins, in samples
  };
  void MeasurePage(const TFrameRecord& aCellArea);
  TSamplePatch ReadLine(const TBitmap32& aPage, const TFrameRecord& aCellArea, const TLineWindow& aWindow) const;
  const TSamplePatch& Drawn(bool aPageLine, const TText& aText, size_t aFace, size_t aScale);
  // The name line aOf prints, its name's characters turned by aShift
  // (0: as printed).
  TText NameText(const TFontTemplate& aOf, size_t aShift = 0) const;
  TText PageText(int32_t aPage) const;
  // The ends of the two lines that every page of the template prints alike.
  TText GridText() const;
  TText CountText() const;

  const TFontTemplate& fTemplate;
  double fHeader = 0;     // header height, page units
  double fAreaHeight = 0;  // cell area height, page units
  double fEm = 0, fStep = 0;
  TLineWindow fName, fPageLine;
  // Drawn lines by line, text, face and scale, for the windows measured last.
  std::map<std::tuple<bool, TText, size_t, size_t>, TSamplePatch> fDrawn;
};

}  // namespace glyphtide
