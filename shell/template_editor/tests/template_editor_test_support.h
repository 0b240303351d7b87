// What the template editor's tests share: a form over the built-ins and two
// user templates, scripted file dialogs and message boxes.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "handwriting/font_templates.h"
#include "services/app_settings.h"
#include "services/widgets/qt_text.h"
#include "shell/generation/tests/message_recorder.h"
#include "shell/main_window/prompts.h"
#include "shell/template_editor/template_editor_form.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

class TemplateEditorTest : public ::testing::Test {
 protected:
  // Built-ins, then "First" (A-Z) and "Second" (a-z).
  std::unique_ptr<TTemplateEditorForm> MakeForm(int32_t aActiveIndex) {
    auto form = CreateForm<TTemplateEditorForm>(fSettings, fPrompts);
    form->TheFontTemplates->AddBuiltInTemplates();
    fBuiltIns = form->TheFontTemplates->Count();
    AddUserTemplate(*form, u"First", u"$41-$5A");
    AddUserTemplate(*form, u"Second", u"$61-$7A");
    form->ActiveIndex = aActiveIndex < 0 ? fBuiltIns : aActiveIndex;
    form->Initialize();
    return form;
  }
  static TFontTemplate& AddUserTemplate(TTemplateEditorForm& aForm, TTextView aName, TTextView aCharacters) {
    auto added = std::make_unique<TFontTemplate>();
    added->SetName(aName);
    AssignCharacters(*added->Characters, aCharacters);
    return *aForm.TheFontTemplates->Add(std::move(added));
  }
  static TText Codepoints(TTemplateEditorForm& aForm) { return FromQString(aForm.mmCodepoints->toPlainText()); }

  TempDir fDir;
  TAppSettings fSettings;
  TScriptedPrompts fPrompts;
  TMessageRecorder fMessages;
  int32_t fBuiltIns = 0;
};

}  // namespace glyphtide::testing
