// The sample texts of the Sample page, edited on the dialog's copy of the
// list, shown by a list view over it.
#include <QAbstractListModel>

#include "services/widgets/qt_text.h"
#include "shell/options/options_form.h"

namespace glyphtide {

// The rows of a sample list: one per sample, its title.
class TSampleListModel : public QAbstractListModel {
 public:
  TSampleListModel(TSampleList& aSamples, QObject* aParent) : QAbstractListModel(aParent), fSamples(aSamples) {}

  // A list has no children, so a valid parent gets 0 rows.
  int rowCount(const QModelIndex& aParent) const override { return aParent.isValid() ? 0 : fSamples.Count(); }
  QVariant data(const QModelIndex& aIndex, int aRole) const override {
    if (!aIndex.isValid() || aIndex.row() >= fSamples.Count()) return {};
    if (aRole != Qt::DisplayRole && aRole != Qt::ToolTipRole) return {};
    return ToQString(fSamples.GetTextSample(aIndex.row()).Title());
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowChanged(int aRow) { emit dataChanged(index(aRow), index(aRow)); }
  void Appended() {
    beginInsertRows({}, fSamples.Count() - 1, fSamples.Count() - 1);
    endInsertRows();
  }
  void BeginRemove(int aRow) { beginRemoveRows({}, aRow, aRow); }
  void EndRemove() { endRemoveRows(); }

 private:
  // A reference, not a copy: the list changes behind the model's back, so the form must report
  // each change through the methods above.
  TSampleList& fSamples;
};

void TOptionsForm::ConnectSampleControls() {
  fSampleModel = new TSampleListModel(*fSamples, this);
  vtTextSamples->setModel(fSampleModel);
  connect(vtTextSamples->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { ShowSelectedSample(); });
  // Both signals are needed: clearSelection() changes the selection but leaves the current index,
  // so currentChanged alone would miss it.
  connect(vtTextSamples->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ShowSelectedSample(); });
  // textEdited comes only from the user's typing, while textChanged on the next line also fires
  // when ShowSelectedSample fills the memo.
  connect(edTextSampleTitle, &QLineEdit::textEdited, this, [this](const QString& aTitle) { SampleTitleEdited(aTitle); });
  connect(mmTextSample, &QPlainTextEdit::textChanged, this, [this] { SampleTextEdited(); });
  connect(btnSampleAdd, &QPushButton::clicked, this, [this] { AddSampleClick(); });
  connect(btnSampleDelete, &QPushButton::clicked, this, [this] { DeleteSampleClick(); });
  connect(btnSampleReset, &QPushButton::clicked, this, [this] { ResetSamplesClick(); });
}

// Returns -1 for no selection, and also for a row the list no longer has.
int32_t TOptionsForm::SelectedSample() const {
  const QModelIndexList rows = vtTextSamples->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  const int row = rows.front().row();
  return row < fSamples->Count() ? row : -1;
}

void TOptionsForm::SelectSample(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= fSamples->Count()) {
    vtTextSamples->selectionModel()->clearSelection();
    // Called directly because an unchanged selection sends no signal, although the list behind it
    // may have changed.
    ShowSelectedSample();
    return;
  }
  const QModelIndex index = fSampleModel->index(aIndex);
  vtTextSamples->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  ShowSelectedSample();
}

void TOptionsForm::ShowSelectedSample() {
  const int32_t selected = SelectedSample();
  // Keeps SampleTextEdited from writing the text being shown back into the sample while the fields
  // are filled.
  fShowingSample = true;
  if (selected < 0) {
    edTextSampleTitle->clear();
    mmTextSample->clear();
  } else {
    const TTextSample& sample = fSamples->GetTextSample(selected);
    edTextSampleTitle->setText(ToQString(sample.Title()));
    mmTextSample->setPlainText(ToQString(sample.Text()));
  }
  fShowingSample = false;
}

void TOptionsForm::SampleTitleEdited(const QString& aTitle) {
  const int32_t selected = SelectedSample();
  if (fShowingSample || selected < 0) return;
  fSamples->GetTextSample(selected).SetTitle(FromQString(aTitle));
  fSampleModel->RowChanged(selected);
}

void TOptionsForm::SampleTextEdited() {
  const int32_t selected = SelectedSample();
  if (fShowingSample || selected < 0) return;
  TTextSample& sample = fSamples->GetTextSample(selected);
  sample.SetText(FromQString(mmTextSample->toPlainText()));
  // If the edited sample is the list's current item, the current text has to follow the edit.
  if (fSamples->ItemIndex() == selected) fSamples->SetCurrentText(sample.Text());
}

// With one sample left Delete is disabled, so the button cannot empty the list.
void TOptionsForm::UpdateSampleButtons() { btnSampleDelete->setEnabled(fSamples->Count() > 1); }

void TOptionsForm::ResetSampleView() {
  fSampleModel->Reset();
  SelectSample(fSamples->Count() > 0 ? 0 : -1);
  UpdateSampleButtons();
}

void TOptionsForm::AddSampleClick() {
  const TText title = u"New sample text";
  // With no current item the list's current text belongs to no sample, so the new sample takes it
  // over; otherwise its text is the same as its title.
  const TText text = fSamples->ItemIndex() < 0 ? fSamples->CurrentText() : title;
  fSamples->Add(title, text);
  fSampleModel->Appended();
  SelectSample(fSamples->Count() - 1);
  UpdateSampleButtons();
}

void TOptionsForm::DeleteSampleClick() {
  const int32_t selected = SelectedSample();
  if (selected < 0) return;
  // Cleared before the deletion, while the index still names this sample.
  if (fSamples->ItemIndex() == selected) fSamples->SetItemIndex(-1);
  // The following sample moves up into the deleted row. Of 3 samples, deleting row 1 selects row 1
  // again (the old row 2), deleting row 2 selects row 1; deleting a sole sample gives -1.
  const int32_t next = selected + 1 < fSamples->Count() ? selected : selected - 1;
  fShowingSample = true;
  // Qt needs the removal announced while the row still exists and finished after it is gone, so
  // Delete stands between the two calls.
  fSampleModel->BeginRemove(selected);
  fSamples->Delete(selected);
  fSampleModel->EndRemove();
  fShowingSample = false;
  SelectSample(next);
  UpdateSampleButtons();
}

void TOptionsForm::ResetSamplesClick() {
  fSamples->RestoreDefaults();
  ResetSampleView();
}

}  // namespace glyphtide
