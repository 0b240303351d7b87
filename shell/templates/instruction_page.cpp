/*
 * Draws the printed instructions from top to bottom in one shrinking rectangle. The header takes a
 * strip at the top, a line closes it, and each text block or picture then moves the top edge down,
 * so the order of the calls is the order on the page. The painter's state is saved before the
 * first change and restored at the end.
 */
#include "shell/templates/instruction_page.h"

#include <cmath>

#include "foundation/maker_web_address.h"
#include "foundation/system_utils.h"
#include "shell/templates/template_base_font.h"
#include "shell/templates/template_page_drawing.h"
#include "shell/templates/template_pictures.h"

namespace glyphtide {

namespace {

constexpr int32_t kTopLeftInset = 2540;
constexpr int32_t kBottomRightInset = 1905;

// One word-wrapped block of the page's text.
struct TInstructionBlock {
  bool Bold;
  const char16_t* Text;
};

// The header: logo, product and address, "Instructions", the subtitle.
void DrawInstructionHeader(QPainter& p, const TPaperRect& aArea, int32_t H) {
  // The logo is fitted into the strip with a margin of 254 on each side, and the rectangle it
  // really covers decides where the text begins.
  const TPaperRect logo =
      PaintGraphicEx2(p, BuiltInLogo(), {aArea.Left + 254, aArea.Top + 254, aArea.Right - 254, aArea.Top + H - 254},
                      pvaCenter, phaLeft);
  TPaperRect text{logo.Right + 254, aArea.Top + H / 5, aArea.Right - 254, aArea.Top + H};
  // The last argument tells whether the rectangle moves below the text. Here it stays, so
  // "Instructions" lands on the same line at the right; only then does the subtitle get the next
  // line.
  DrawTextBlock(p, text, TSystemUtils::AppName() + u" - " + kMakerWebAddress, tbfSingleLineLeft, false);
  DrawTextBlock(p, text, u"Instructions", tbfSingleLineRight, true);
  DrawTextBlock(p, text, u"Add a personal touch to your computer", tbfSingleLineLeft, false);
}

// The caller's rectangle is changed, so a later call goes on below the last block. Bold blocks
// serve as headings and are one size larger.
void DrawBlocks(QPainter& p, TPaperRect& aArea, const TTemplateBaseFont& aBase,
                std::initializer_list<TInstructionBlock> aBlocks) {
  for (const TInstructionBlock& block : aBlocks) {
    p.setFont(PaperFont(aBase.Family, aBase.InstructionSize + (block.Bold ? 1 : 0), block.Bold));
    DrawTextBlock(p, aArea, block.Text, tbfWordWrap, true);
  }
}

}  // namespace

void DrawInstructionPage(const TTemplatePageCanvas& aCanvas, bool aFirstTime) {
  QPainter& p = aCanvas.Painter;
  const TPaperRect printable = aCanvas.PrinterPageBounds();
  TPaperRect area{printable.Left + kTopLeftInset, printable.Top + kTopLeftInset, printable.Right - kBottomRightInset,
                  printable.Bottom - kBottomRightInset};
  // The insets take 4445 units from the width and the height; a smaller page gets nothing. This
  // return comes before the save, so save and restore stay paired.
  if (area.Width() <= 0 || area.Height() <= 0) return;
  // The header is a sixteenth of the height: 24000 gives 1500, the line lies 1500 below the top
  // and the text starts another 500 lower.
  const int32_t H = int32_t(std::lround(area.Height() * 0.0625));
  const TTemplateBaseFont base = TemplateBaseFont();
  p.save();
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  p.setFont(PaperFont(base.Family, base.InstructionSize, true));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black));
  DrawInstructionHeader(p, area, H);
  area.Top += H;
  p.setPen(CreateGeometricPenY(kGridPen, 0));
  p.drawLine(QLineF(area.Left, area.Top, area.Right, area.Top));
  p.setPen(QPen(Qt::black));
  area.Top += H / 3;
  DrawBlocks(p, area, base, {{true, u"Welcome to the world of Glyphtide!\r\n"}});
  if (aFirstTime)
    DrawBlocks(p, area, base,
               {{false,
                 u"Because this is the first time you are printing an empty template, this instruction page is "
                 u"printed as well. If you need a new instruction page later, you can print it, or save it as "
                 u"PDF, through the \"File\" menu.\r\n\r\n"}});
  DrawBlocks(p, area, base,
             {{true, u"Step 1 - Filling in the template\r\n"},
              {false, u"Make sure you fill in the template the proper way:\r\n"}});
  const TPaperRect picture = PaintGraphicEx2(p, InstructionIllustration(), area, pvaTop, phaLeft);
  // The text goes on below the space the picture really took.
  area.Top = picture.Bottom;
  DrawBlocks(
      p, area, base,
      {{false,
        u"You can use a guidelines underlay to help you write the characters at the right position. To print "
        u"a guideline underlay for the selected template, choose \"File->Print guideline underlay\" (or "
        u"\"File->Save guideline underlay as PDF\" where no printer is set up)\r\n\r\n"},
       {true, u"Step 2 - Scan the template\r\n"},
       {false,
        u"After you have filled in the template, place the first page as straight as possible onto the "
        u"scanner bed and click the \"Scan\" Button. If your scanner has an auto-feeder we recommend not to "
        u"use it.\r\n\r\n"},
       {true, u"Step 3 - Generating the font\r\n"},
       {false, u"Finally, press the \"Generate...\"  button, fill in your font name, wait, and enjoy your font!"}});
  p.restore();
}

}  // namespace glyphtide
