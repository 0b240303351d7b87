// Must not compile: a form class without Q_OBJECT would be translated
// under its base's name (the CTest check form_without_q_object).
#include "services/widgets/base_form.h"

namespace {
class TNamelessForm : public glyphtide::TQVBaseForm {};
}  // namespace

int main() { return glyphtide::CreateForm<TNamelessForm>() ? 0 : 1; }
