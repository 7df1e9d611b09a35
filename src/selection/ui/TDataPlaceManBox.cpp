/*
 * A dialog that lists the data places in a grid and lets the operator name, rename or remove the
 * focused one. LoadPlaces reads the places into places_, and FillGrid mirrors them row for row, so
 * grid row i is places_[i]. ShowCurrent copies the focused place into the edits and decides which
 * buttons and fields can be used. SavePlace and RemovePlace pass the change to the data-place
 * routines, then either explain a refusal or reload and refocus the same record number.
 */
#include "TDataPlaceManBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "FixedFrame.h"
#include "MessageBox.h"

namespace rendo {
namespace {

// colCount is the number of columns, and the order must match the header labels.
enum Column { colNo, colName, colFolder, colCount };

// The text is trimmed, so a name of only spaces reaches NameDataPlace as empty.
std::string Text(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

TDataPlaceManBox::TDataPlaceManBox(QWidget* parent, TSessionContext& ctx) : QDialog(parent), ctx_(ctx) {
    setObjectName("TDataPlaceManBox");
    setWindowTitle("データの場所の設定");
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel("データの場所に名前を付けると、データ選択の「データの場所」に表示されます。\n"
                            "削除するとデータの場所のデータリストがなくなります。データのフォルダは削除されません。");
    note->setObjectName("Note");
    layout->addWidget(note);

    grid_ = new QTableWidget(0, colCount);
    grid_->setObjectName("PlaceGrid");
    grid_->setHorizontalHeaderLabels({"No", "データの場所名", "フォルダ（サーバー上）"});
    grid_->setColumnWidth(colNo, 48);
    grid_->setColumnWidth(colName, 200);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->setTabKeyNavigation(false);
    grid_->setAccessibleName("データの場所");
    // The accessible description is the note with its line breaks removed.
    grid_->setAccessibleDescription(note->text().replace('\n', QString()));
    layout->addWidget(grid_, 1);

    auto* form = new QFormLayout;
    name_ = new QLineEdit;
    name_->setObjectName("PlaceName");
    // The length cap only limits typing; a NameTooLong refusal is still handled in Explain.
    name_->setMaxLength(static_cast<int>(kPlaceNameLength));
    name_->setAttribute(Qt::WA_InputMethodEnabled, true);
    form->addRow(QString("データの場所名（%1文字以内）:").arg(kPlaceNameLength), name_);
    folder_ = new QLineEdit;
    folder_->setObjectName("PlaceFolder");
    folder_->setMaxLength(static_cast<int>(kPlaceFolderLength));
    form->addRow("フォルダ:", folder_);
    layout->addLayout(form);

    auto* keys = new QHBoxLayout;
    save_ = new QPushButton("登録");
    save_->setObjectName("Save");
    remove_ = new QPushButton("削除");
    remove_->setObjectName("Remove");
    close_ = new QPushButton("ESC:閉じる");
    close_->setObjectName("Close");
    // With autoDefault off, Enter in an edit does not press "登録".
    for (QPushButton* b : {save_, remove_, close_}) b->setAutoDefault(false);
    keys->addWidget(save_);
    keys->addWidget(remove_);
    keys->addStretch();
    keys->addWidget(close_);
    layout->addLayout(keys);

    connect(save_, &QPushButton::clicked, this, &TDataPlaceManBox::SavePlace);
    connect(remove_, &QPushButton::clicked, this, &TDataPlaceManBox::RemovePlace);
    // Closing accepts the dialog; each button has already written its change, so nothing is
    // pending.
    connect(close_, &QPushButton::clicked, this, &TDataPlaceManBox::accept);
    // Every focus move, including those made by FillGrid and SelectPlace, refreshes the edits and
    // the buttons.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { ShowCurrent(); });
    // Resizable, but opened within the screen: on a small one its contents scroll.
    QScrollArea* contents = ScrollContents(this);
    // Each dimension takes the larger of 720×520 and the contents' minimum hint, then the size is
    // fitted to the screen.
    resize(SizeWithinScreen(this, contents->widget()->minimumSizeHint().expandedTo({720, 520})));
}

bool TDataPlaceManBox::LoadPlaces() {
    // The grid is refilled even when reading fails, showing whatever places_ holds afterwards.
    const bool read = ReadAllDataPlaces(ctx_, places_);
    FillGrid();
    return read;
}

void TDataPlaceManBox::FillGrid() {
    // The focused row is remembered before rebuilding; with no current row (-1) this becomes 0.
    const int keep = std::max(grid_->currentRow(), 0);
    grid_->setRowCount(static_cast<int>(places_.size()));
    for (int i = 0; i < grid_->rowCount(); ++i) {
        const TDataPlace& p = places_[i];
        const QString texts[colCount] = {QString::number(p.Rec), QString::fromStdString(p.Name), QString::fromStdString(p.Path)};
        for (int c = 0; c < colCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == colNo) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A place without a name is offered nowhere: its folder is only where it would be.
            if (p.Name.empty()) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            grid_->setItem(i, c, item);
        }
    }
    // Focus stays near where it was. Example: with row 5 focused and 3 places left, focus moves to
    // row 2.
    if (grid_->rowCount() > 0) grid_->setCurrentCell(std::min(keep, grid_->rowCount() - 1), colName);
    // Called directly because setCurrentCell emits nothing when the cell does not change, and an
    // empty grid sets no cell at all.
    ShowCurrent();
}

const TDataPlace* TDataPlaceManBox::Current() const {
    const int row = grid_->currentRow();
    // Returns null when there is no current row (-1) or when the row lies beyond places_.
    return row >= 0 && row < static_cast<int>(places_.size()) ? &places_[row] : nullptr;
}

void TDataPlaceManBox::SelectPlace(int32_t rec) {
    for (int i = 0; i < static_cast<int>(places_.size()); ++i)
        if (places_[i].Rec == rec) grid_->setCurrentCell(i, colName);
}

void TDataPlaceManBox::ShowCurrent() {
    const TDataPlace* p = Current();
    name_->setText(p ? QString::fromStdString(p->Name) : QString());
    folder_->setText(p ? QString::fromStdString(p->Path) : QString());
    // The data sets of a named place lie in its folder; only a place without a name takes a new one.
    const bool folderFree = p && p->Name.empty() && p->Rec != 0;
    folder_->setReadOnly(!folderFree);
    folder_->setToolTip(folderFree ? QString() : "名前の付いたデータの場所のフォルダは変更できません。");
    save_->setEnabled(p != nullptr);
    // Only a named place other than record 0 can be removed. RemovePlace checks this enabled state
    // again.
    remove_->setEnabled(p && !p->Name.empty() && p->Rec != 0);
}

void TDataPlaceManBox::SavePlace() {
    const TDataPlace* p = Current();
    if (!p) return;
    // rec is copied because LoadPlaces replaces places_, and that leaves p dangling.
    const int32_t rec = p->Rec;
    // A read-only folder is sent as an empty string, so a named place's folder is never passed on.
    const TPlaceChange change = NameDataPlace(ctx_, rec, Text(name_), folder_->isReadOnly() ? std::string() : Text(folder_));
    if (!change.Made()) {
        Explain(change);
        return;
    }
    // The list is reread from the database instead of patching places_, so the grid shows what was
    // actually stored.
    LoadPlaces();
    SelectPlace(rec);
}

void TDataPlaceManBox::RemovePlace() {
    const TDataPlace* p = Current();
    // Checking the button state makes a direct call obey the same rule as a click.
    if (!p || !remove_->isEnabled()) return;
    const int32_t rec = p->Rec;
    const QString question = QString("データの場所「%1」を削除します。\rこのデータの場所のデータリストも削除されます"
                                     "（データのフォルダは削除されません）。\rよろしいですか？")
                                 .arg(QString::fromStdString(p->Name));
    // Any answer other than Yes cancels.
    if (ctx_.Show(MsgKind::Confirmation, question.toStdString(), {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes) return;
    const TPlaceChange change = RemoveDataPlace(ctx_, rec);
    if (!change.Made()) {
        Explain(change);
        return;
    }
    LoadPlaces();
    // Refocuses the same record number if it is still listed; otherwise the focus stays where
    // FillGrid put it.
    SelectPlace(rec);
}

void TDataPlaceManBox::Explain(const TPlaceChange& change) {
    QString text;
    switch (change.Refusal) {
        case TPlaceRefusal::None:
        // Neither case shows anything: None means there is nothing to explain, and a Failed change
        // was already reported.
        case TPlaceRefusal::Failed: return;
        case TPlaceRefusal::NoSuchPlace: text = "データの場所が見つかりません。"; break;
        case TPlaceRefusal::NoName: text = "データの場所名が入力されていません。"; break;
        case TPlaceRefusal::NameTooLong: text = QString("データの場所名は%1文字以内で入力して下さい。").arg(kPlaceNameLength); break;
        case TPlaceRefusal::NoFolder: text = "フォルダが入力されていません。"; break;
        case TPlaceRefusal::FolderTooLong: text = QString("フォルダは%1文字以内で入力して下さい。").arg(kPlaceFolderLength); break;
        case TPlaceRefusal::FolderMissing:
            text = QString("サーバー上にフォルダ「%1」がありません。\rサーバー上にあるフォルダを指定して下さい。")
                       .arg(QString::fromStdString(change.Detail));
            break;
        case TPlaceRefusal::FolderFixed:
            text = "名前の付いたデータの場所のフォルダは変更できません。\r"
                   "フォルダを変更する場合は、データの場所を削除してから名前を付け直して下さい。";
            break;
        case TPlaceRefusal::StandardPlace: text = "標準の場所は削除できません。"; break;
        case TPlaceRefusal::NotNamed: text = "名前の付いていないデータの場所は削除できません。"; break;
        case TPlaceRefusal::InUse:
            text = QString("このデータの場所のデータは使用中のため、削除できません。\r%1")
                       .arg(QString::fromStdString(change.Detail));
            break;
    }
    ctx_.Show(MsgKind::Warning, text.toStdString());
    // Focus returns to the name field so the entry can be corrected.
    name_->setFocus();
}

void TDataPlaceManBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is re-centred within the screen each time it is shown, and the keyboard starts on
    // the grid.
    CentreWithinScreen(this);
    grid_->setFocus();
}

}  // namespace rendo
