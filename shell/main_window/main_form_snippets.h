// The main window's texts that translations replace.
#pragma once

#include "services/snippets.h"

namespace glyphtide::main_form_snippets {

// Holds the main window's texts as pairs of a key and the English wording. Callers pass a record
// to TranslateSnippet or TranslateSnippetFmt and put the result into a control, a caption or a
// message. A translation must keep the placeholders in number, kind and order, since the callers
// fill them by position.
inline const TSnippetRec kResetSettings{u"GlobalMainResetSettings",
                                        u"Holding down the CTRL key on starting Glyphtide allows you to reset several "
                                        u"settings."};
inline const TSnippetRec kResetSettingsQuestion{u"GlobalMainResetSettingsQuestion",
                                                u"Do you want to reset these settings?"};
inline const TSnippetRec kSaveFontQuestion{u"GlobalMainSaveFontQuestion", u"Do you want to save the font '%s'?"};
inline const TSnippetRec kConfirmEmptyTemplate{u"GlobalMainConfirmEmptyTemplate", u"Confirm empty template"};
// ConfirmTemplateChange fills in the name of the chosen template, or an empty text when there is
// none.
inline const TSnippetRec kSelectTemplateWarning{
    u"GlobalMainSelectTemplateWarning",
    u"You are about to select %s and as a result your current completed template will be lost. Do you want to "
    u"continue?"};
// FillPagesList joins this with kEmpty to entries such as "Page 2 - <empty>".
inline const TSnippetRec kPage{u"GlobalMainPage", u"Page"};
inline const TSnippetRec kEmpty{u"GlobalMainEmpty", u"empty"};
inline const TSnippetRec kOf{u"GlobalMainOf", u"of"};
// The outer blanks are part of the layout: AdoptTemplate puts a bare "-" between this and
// kEmptyCaption, which gives " Preview - Empty ".
inline const TSnippetRec kPreview{u"GlobalMainPreview", u" Preview "};
inline const TSnippetRec kEmptyCaption{u"GlobalMainEmptyCaption", u" Empty "};
// Used for exactly one page; other counts, 0 included, take kPages.
inline const TSnippetRec kOnePage{u"GlobalMainOnePage", u"%d page"};
inline const TSnippetRec kPages{u"GlobalMainPages", u"%d pages"};
// This and the next two words follow a number in the template info line, as in "8 columns, 10
// rows, 80 characters".
inline const TSnippetRec kColumns{u"GlobalMainColumns", u"columns"};
inline const TSnippetRec kRows{u"GlobalMainRows", u"rows"};
inline const TSnippetRec kCharacters{u"GlobalMainCharacters", u"characters"};
// UpdateTemplateInfo adds the comma before it.
inline const TSnippetRec kSignatureIncluded{u"GlobalMainSignatureIncluded", u"signature included"};
inline const TSnippetRec kStep{u"GlobalMainStep", u"Step"};
// The File menu's sheet commands, printing or, without a printer, saving.
inline const TSnippetRec kPrintUnderlay{u"GlobalMainPrintUnderlay", u"Print &Guideline Underlay..."};
// The & marks the menu's access key, so a translation should carry one too.
inline const TSnippetRec kPrintInstructions{u"GlobalMainPrintInstructions", u"Print &Instruction Page..."};
inline const TSnippetRec kSaveUnderlayPdf{u"GlobalMainSaveUnderlayPdf", u"Save &Guideline Underlay as PDF..."};
inline const TSnippetRec kSaveInstructionsPdf{u"GlobalMainSaveInstructionsPdf", u"Save &Instruction Page as PDF..."};
// Shown while there is no font but CanGenerate holds; otherwise kNoFontNoPage takes its place.
inline const TSnippetRec kNoFontCanGenerate{u"GlobalMainNoFontCanGenerate",
                                            u"No font generated. Click Generate button."};
inline const TSnippetRec kNoFontNoPage{u"GlobalMainNoFontNoPage",
                                       u"No font generated. First add a completed template."};
inline const TSnippetRec kHelpFileMissing{u"GlobalMainHelpFileMissing", u"%s could not open the help page %s."};
// The last entry of the sample list, selected when no stored sample is chosen.
inline const TSnippetRec kCustomSampleText{u"GlobalMainCustomSampleText", u"Custom Sample Text"};
inline const TSnippetRec kTemplateEditsNotApplied{
    u"GlobalMainTemplateEditsNotApplied",
    u"The changes of the template editor were not applied, so that your completed template and font stay. To apply "
    u"them, save the font if you want to keep it and open the template editor again."};

}  // namespace glyphtide::main_form_snippets
