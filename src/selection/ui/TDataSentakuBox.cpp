/*
 * The data selection dialog. It lists the data sets of the current data place with their child
 * lines and lets the operator choose one, create one in an empty line, view its details, refresh
 * the list, or take and return shared data. list_ reads the rows; LoadList filters them into
 * rows_, FillGrid flattens rows_ into lines_ (each main row followed by its children), and grid
 * row i is painted from Line(i). Long work goes through Busy, which sets busy_ so that place
 * changes, the settings button and cancelling are ignored meanwhile. done and reject decide what
 * the session keeps afterwards.
 */
#include "TDataSentakuBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "BusyWork.h"
#include "FixedFrame.h"
#include "TxAnimeProgressDialog.h"
#include "CompanyFiles.h"
#include "DataCheck.h"
#include "ConnectionSettings.h"
#include "DataGridLine.h"
#include "DataInfoFile.h"
#include "DataListPlace.h"
#include "DataModule.h"
#include "DataPlaces.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "ProcessStarter.h"
#include "SelectedData.h"
#include "SelectionStateCheck.h"
#include "TDataInfomation.h"
#include "TDataSyosaiInfoBox.h"
#include "WorkFolders.h"
#include "WorkingPath.h"

namespace rendo {
namespace {

// The order must match the header labels and kWidths.
enum Column { colNo, colCode, colName, colNendo, colPeriod, colFolder, colVersion, colMarker, colCount };
// Minimum widths in pixels; FillGrid widens a column when its texts need more.
constexpr int kWidths[colCount] = {40, 70, 248, 80, 180, 200, 90, 32};
// The basic settings of a new data set (not part of this program).
const char* const kBasicSettingsScreen = "QnKihonWiz";

// Lines alternate between these two backgrounds by grid row index; a damaged line uses kDamaged
// instead.
const QColor kLineColours[2] = {QColor(255, 255, 255), QColor(234, 242, 255)};
const QColor kDamaged(255, 150, 150);
const QColor kGreyedText(150, 150, 150);

//! The lock picture of the marker column: a padlock, drawn so that no image file has to ship.
QIcon LockIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    // Qt measures arc angles in sixteenths of a degree, so 180 * 16 draws the upper half circle,
    // the shackle.
    p.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
    p.drawLine(QPointF(4, 6), QPointF(4, 8));
    p.drawLine(QPointF(12, 6), QPointF(12, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 150, 30));
    p.drawRoundedRect(QRectF(2, 7, 12, 8), 1.5, 1.5);
    return QIcon(pixmap);
}

//! The width a column's texts need, with the cell's margins.
int ContentWidth(const QTableWidget& grid, int column) {
    int width = 0;
    for (int row = 0; row < grid.rowCount(); ++row)
        if (const QTableWidgetItem* item = grid.item(row, column))
            width = std::max(width, grid.fontMetrics().horizontalAdvance(item->text()));
    // The margin of the focus frame is added on both sides, plus 8 pixels.
    return width + 2 * grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 8;
}

// The hint serves as both status tip, which event() shows in hint_, and tooltip.
QToolButton* SpeedButton(const QString& text, const QString& hint, const char* name) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setObjectName(name);
    button->setStatusTip(hint);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    return button;
}

//! The state a chosen data set must be in to be changed or chosen again, asked without a word to
//! the user.
bool StateAllowsWork(TSessionContext& ctx_, const std::string& path) {
    try {
        // Without a company database, or on any exception from the reads, the answer is false.
        if (!HasCompanyDatabase(ctx_, path)) return false;
        const TConnectionSettings& cs = ctx_.Connection;
        TDataInfomation info(ctx_);
        TDataInfomationRec rec;
        info.ReadIniFile(cs.ServerName, path, rec);
        // A free data set always qualifies; an in-use one qualifies only when DataPlaceMode is 1
        // or 2.
        return rec.Status == dsFree || ((cs.DataPlaceMode == 1 || cs.DataPlaceMode == 2) && rec.Status == dsInUse);
    } catch (const std::exception&) {
        return false;
    }
}

//! Starts a processing screen by name, modally: through the frame's starter when the program
//! installed one, else through the registry of this process. −1 when nothing ran (the starter said why).
int StartScreen(TSessionContext& ctx, const char* name, const std::string& params) {
    // Mode 1 asks for a modal start in both paths.
    return ctx.Frame.StartProcess ? ctx.Frame.StartProcess(name, 1, params) : StartProcessScreen(name, 1, params);
}

}  // namespace

TDataSentakuBox::TDataSentakuBox(QWidget* parent, TSessionContext& ctx, const TDataSelectionParams& params)
    : QDialog(parent), ctx_(ctx), params_(params), placeMode_(ctx.Connection.DataPlaceMode), list_(ctx) {
    setObjectName("TDataSentakuBox");
    setWindowTitle(placeMode_ == 0 ? "データ選択" : "データ選択（サーバー）");
    // The opening selection and place are saved so that reject can put them back.
    openedPath_ = ctx_.Connection.SelectedDataPath;
    openedListPath_ = ctx_.Selected.SelectedListPath;
    openedPlace_ = ctx_.Selected.DataPlaceRec;
    list_.PlaceMode = placeMode_;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    return_ = SpeedButton("共有保管", "取得した共有データを共有サーバーへ保管します。", "ReturnShared");
    take_ = SpeedButton("共有取得", "共有サーバーに保管されているデータを取得します。", "TakeShared");
    auto* searchOff = SpeedButton("検索解除", "検索を解除します。", "SearchOff");
    auto* search = SpeedButton("検索", "データを検索します。", "Search");
    info_ = SpeedButton("情報", "選択しているデータの詳細情報を表示します。", "Info");
    refresh_ = SpeedButton("更新", "データリストの情報を最新の状態に更新します。", "Refresh");
    for (QToolButton* b : {return_, take_, searchOff, search, info_, refresh_}) top->addWidget(b);
    // Searching belongs to the other processing types of this screen.
    searchOff->setEnabled(false);
    search->setEnabled(false);
    top->addSpacing(16);
    auto* placeLabel = new QLabel("データの場所:");
    top->addWidget(placeLabel);
    place_ = new QComboBox;
    placeLabel->setBuddy(place_);
    place_->setObjectName("DataPlace");
    // On this computer there is only the standard place; the named places of an office are those
    // of its database server.
    place_->addItem("標準の場所", 0);
    // Both the place combo and "設定" depend on DataPlacesHonoured for this mode.
    place_->setEnabled(DataPlacesHonoured(placeMode_));
    place_->setMinimumWidth(200);
    place_->setStatusTip("表示するデータの場所を選択します。");
    top->addWidget(place_);
    placeSettings_ = new QPushButton("設定");
    placeSettings_->setObjectName("PlaceSettings");
    placeSettings_->setStatusTip("データの場所を設定します。");
    placeSettings_->setVisible(DataPlacesHonoured(placeMode_));
    top->addWidget(placeSettings_);
    top->addStretch();
    autoShared_ = new QCheckBox("共有データの取得と保管を自動化する");
    autoShared_->setObjectName("AutoShared");
    autoShared_->setStatusTip("データを選択したときに共有データの取得と保管を自動でおこないます。");
    // The switch starts from the session's value; the toggled handler below writes it back
    // immediately, whether the dialog is later accepted or cancelled.
    autoShared_->setChecked(ctx_.Selected.SharedAutoMode == 1);
    top->addWidget(autoShared_);
    // Taking and returning shared data exist only in place mode 0.
    if (placeMode_ != 0) {
        return_->hide();
        take_->hide();
        autoShared_->hide();
    }
    layout->addLayout(top);

    grid_ = new QTableWidget(0, colCount);
    grid_->setObjectName("DataGrid");
    grid_->setHorizontalHeaderLabels({"No", "コード", "データ名  ", "会計年度", "会計期間", "データフォルダ", "バージョン",
                                      placeMode_ == 0 ? "共有" : "鍵"});
    for (int c = 0; c < colCount; ++c) grid_->setColumnWidth(c, kWidths[c]);
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    // Tab leaves the list for the other controls instead of walking its cells.
    grid_->setTabKeyNavigation(false);
    grid_->setAccessibleName("データリスト");
    grid_->setStatusTip("処理するデータを選択します。");
    grid_->setAccessibleDescription(grid_->statusTip());
    // The filter lets Enter, Return and F12 choose while the grid has focus.
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    hint_ = new QLabel;
    hint_->setObjectName("Hint");
    hint_->setFrameShape(QFrame::StyledPanel);
    hint_->setMinimumHeight(hint_->fontMetrics().height() + 8);
    hint_->setText(grid_->statusTip());
    layout->addWidget(hint_);

    auto* keys = new QHBoxLayout;
    esc_ = new QPushButton("ESC:ｷｬﾝｾﾙ");
    esc_->setObjectName("Esc");
    esc_->setStatusTip("データ選択を中止します。");
    keys->addWidget(esc_);
    for (int f = 1; f <= 8; ++f) {
        // No function in plain selection: only the key name is shown.
        auto* key = new QPushButton(QString("F%1:").arg(f));
        key->setEnabled(false);
        keys->addWidget(key);
    }
    choose_ = new QPushButton("F12:選択");
    choose_->setObjectName("F12");
    choose_->setStatusTip("選択したデータで処理をおこないます。");
    keys->addWidget(choose_);
    // No button takes focus and none is a default button, so the keyboard stays on the grid and
    // Enter reaches the filter.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The function keys reach the buttons that name one; "設定" names none, so the tab key must.
    placeSettings_->setFocusPolicy(Qt::TabFocus);
    layout->addLayout(keys);

    connect(esc_, &QPushButton::clicked, this, &TDataSentakuBox::reject);
    connect(choose_, &QPushButton::clicked, this, &TDataSentakuBox::Choose);
    connect(info_, &QToolButton::clicked, this, &TDataSentakuBox::ShowInformation);
    connect(refresh_, &QToolButton::clicked, this, &TDataSentakuBox::RefreshList);
    connect(take_, &QToolButton::clicked, this, &TDataSentakuBox::TakeShared);
    connect(return_, &QToolButton::clicked, this, &TDataSentakuBox::ReturnShared);
    // activated fires only on the operator's choice. LoadPlaces also blocks signals while it
    // refills the combo.
    connect(place_, &QComboBox::activated, this, &TDataSentakuBox::ChoosePlace);
    connect(placeSettings_, &QPushButton::clicked, this, &TDataSentakuBox::ManagePlaces);
    connect(autoShared_, &QCheckBox::toggled, this, [this](bool on) {
        ctx_.Selected.SharedAutoMode = on ? 1 : 0;
        UpdateButtons();
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    // A double click does what F12 does; Choose checks CanChoose itself.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { Choose(); });
    FixBorder(this, {992, 564});
}

const TDataListRec& TDataSentakuBox::Line(int index) const {
    const TLineRef& ref = lines_.at(index);
    // A child of -1 marks the main row. at() throws for a bad line index.
    return ref.child < 0 ? rows_[ref.main].Row : rows_[ref.main].Children[ref.child];
}

// Gives writable access to the same record in rows_, so changes last until LoadList or RefreshList
// rebuilds rows_.
TDataListRec& TDataSentakuBox::Rec(int index) { return const_cast<TDataListRec&>(Line(index)); }

int TDataSentakuBox::Current() const {
    const int row = grid_->currentRow();
    // -1 when there is no current row or the grid has more rows than lines_.
    return row >= 0 && row < LineCount() ? row : -1;
}

bool TDataSentakuBox::SharedNotTaken(const TDataListRec& row) const {
    return placeMode_ == 0 && row.NetDrive == 1 && row.KyoyuLock == 0;
}

void TDataSentakuBox::LoadPlaces(int32_t wanted) {
    // Set before the early return, so LoadList tries to read places only once per dialog.
    placesLoaded_ = true;
    if (!DataPlacesHonoured(placeMode_)) return;
    std::vector<TDataPlace> places;
    Busy([&] { ReadDataPlaces(ctx_, places); });
    // When nothing is read, or the read threw (Busy reports it), the combo keeps its items and the
    // standard place (0) is listed.
    if (places.empty()) {
        // The standard place stays offered, and it is the one listed.
        list_.DataPlaceRec = 0;
        ctx_.Selected.DataPlaceRec = 0;
        return;
    }
    // Signals are blocked while refilling so ChoosePlace does not fire for the new items.
    const QSignalBlocker quiet(place_);
    place_->clear();
    int index = 0;
    for (const TDataPlace& p : places) {
        // When wanted is not found, index stays 0 and the first place is shown.
        if (p.Rec == wanted) index = place_->count();
        place_->addItem(QString::fromStdString(p.Name), p.Rec);
    }
    place_->setCurrentIndex(index);
    // list_ and the session both follow the place now shown in the combo.
    list_.DataPlaceRec = place_->currentData().toInt();
    ctx_.Selected.DataPlaceRec = list_.DataPlaceRec;
}

void TDataSentakuBox::ChoosePlace(int index) {
    // Ignored while busy work runs or when no item is given (-1).
    if (index < 0 || busy_) return;
    const int32_t place = place_->itemData(index).toInt();
    // Picking the place already listed does not reload.
    if (place == list_.DataPlaceRec) return;
    // The state of a data set is read in the data list of its own place.
    list_.DataPlaceRec = place;
    ctx_.Selected.DataPlaceRec = place;
    LoadList();
}

void TDataSentakuBox::ManagePlaces() {
    if (busy_) return;
    // Places and list are reread only if the manager actually ran. The current place is kept by
    // record; if it is gone, the first place is shown.
    if (StartScreen(ctx_, kDataPlaceManager, {}) < 0) return;
    LoadPlaces(list_.DataPlaceRec);
    LoadList();
}

bool TDataSentakuBox::LoadList() {
    // The first load picks the session's last place when places are honoured, else the standard
    // place 0.
    if (!placesLoaded_) LoadPlaces(DataPlacesHonoured(placeMode_) ? LastDataPlace(ctx_) : 0);
    bool read = false;
    // A failed Execute is reported by Busy and leaves read false; rows_ is still rebuilt from
    // whatever list_.Rows holds.
    Busy([&] { read = list_.Execute(1); });
    // The selection conditions filter the rows only when JyokenSet is on.
    rows_ = params_.JyokenSet ? FilterDataList(list_.Rows, params_.Conditions) : list_.Rows;
    FillGrid();
    return read;
}

void TDataSentakuBox::FillGrid() {
    // The focused row is taken before lines_ is rebuilt; with no current row (-1) this becomes 0.
    const int keep = std::max(grid_->currentRow(), 0);
    lines_.clear();
    for (int m = 0; m < static_cast<int>(rows_.size()); ++m) {
        // Example: main row A with two children, then main row B, gives lines_ {0,-1}, {0,0},
        // {0,1}, {1,-1}.
        lines_.push_back({m, -1});
        for (int c = 0; c < static_cast<int>(rows_[m].Children.size()); ++c) lines_.push_back({m, c});
    }
    grid_->setRowCount(LineCount());
    for (int i = 0; i < LineCount(); ++i) PaintLine(i);
    // The widths suit the accounting product's own screen font; a larger font widens a column
    // rather than cutting its dates and names off.
    for (int c = 0; c < colCount; ++c) grid_->setColumnWidth(c, std::max(kWidths[c], ContentWidth(*grid_, c)));
    if (LineCount() > 0) {
        // The selection the dialog was opened with is where the operator left off.
        int start = std::min(keep, LineCount() - 1);
        for (int i = 0; i < LineCount() && !openedPath_.empty(); ++i)
            if (Line(i).LocalPath == openedPath_) start = i;
        grid_->setCurrentCell(start, colName);
    }
    // Called directly because setCurrentCell may not emit currentCellChanged.
    UpdateButtons();
}

void TDataSentakuBox::PaintLine(int index) {
    const TDataListRec& row = Line(index);
    const TDataGridLine line = MakeDataGridLine(row, WorkFolders().DataDir);
    const std::string texts[colCount] = {line.No,     line.Code,   line.Name,    line.Nendo,
                                         line.Period, line.Folder, line.Version, {}};
    // Damage overrides the stripe.
    const QColor background = line.Damaged ? kDamaged : kLineColours[index % 2];
    for (int c = 0; c < colCount; ++c) {
        auto* item = new QTableWidgetItem(QString::fromStdString(texts[c]));
        item->setBackground(background);
        if (line.Greyed) item->setForeground(kGreyedText);
        if (c == colNo || c == colNendo) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(index, c, item);
    }
    // The loop above set an item in every column, so the marker item exists.
    QTableWidgetItem* marker = grid_->item(index, colMarker);
    // In non-zero modes, a lock takes the marker instead of the shared mark. The UserRole text
    // names which icon is shown.
    if (placeMode_ != 0 && row.DataLock != 0) {
        marker->setIcon(LockIcon());
        marker->setData(Qt::UserRole, "lock");
    } else if (SharedNotTaken(row)) {
        marker->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
        marker->setData(Qt::UserRole, "shared");
    }
}

bool TDataSentakuBox::CanChoose() const {
    const int i = Current();
    if (i < 0 || !grid_->isEnabled()) return false;
    const TDataListRec& row = Line(i);
    // A line is chosen only when its DataStatus is 0.
    if (row.DataStatus != 0) return false;
    // A shared line not yet taken can be chosen only while automatic taking and returning is on.
    return !(SharedNotTaken(row) && ctx_.Selected.SharedAutoMode == 0);
}

void TDataSentakuBox::UpdateButtons() {
    const bool can = CanChoose();
    choose_->setText(can ? "F12:選択" : "F12:");
    choose_->setEnabled(can);
    const int i = Current();
    // Manual take and return apply only to a shared line in mode 0 with the automatic switch off.
    // Take needs KyoyuLock 0 and return needs KyoyuLock 1.
    const bool shared = i >= 0 && placeMode_ == 0 && Line(i).NetDrive == 1 && ctx_.Selected.SharedAutoMode == 0;
    take_->setEnabled(shared && Line(i).KyoyuLock == 0);
    return_->setEnabled(shared && Line(i).KyoyuLock == 1);
}

// busy_ covers the work, so handlers that check it ignore input meanwhile. A std::exception is
// shown, busy_ is cleared, and false is returned.
bool TDataSentakuBox::Busy(const std::function<void()>& work, TxAnimeProgressDialog* progress) {
    busy_ = true;
    bool ok = true;
    try {
        RunBusy(this, work, progress);
    } catch (const std::exception& e) {
        ctx_.Show(MsgKind::Error, e.what());
        ok = false;
    }
    busy_ = false;
    return ok;
}

void TDataSentakuBox::Choose() {
    if (!CanChoose()) return;
    const int i = Current();
    // A line with no name and no company database is offered for creation; a named line without a
    // database still goes to ChooseDataLine.
    if (Line(i).EntText.empty() && !HasCompanyDatabase(ctx_, Line(i).LocalPath)) {
        CreateDataSet(i);
        return;
    }
    bool chosen = false;
    // ChooseDataLine gets the writable record and may change it.
    Busy([&] { chosen = ChooseDataLine(ctx_, Rec(i)); });
    if (chosen) {
        // done(1) keeps the place and the settings, then closes with result 1.
        done(1);
        return;
    }
    // The record may have changed, so the line is repainted and CanChoose is reevaluated.
    PaintLine(i);  // the check may have found the data damaged
    UpdateButtons();
}

void TDataSentakuBox::CreateDataSet(int i) {
    if (ctx_.Show(MsgKind::Confirmation, "選択したパスにはデータが存在しません。\r新規にデータを作成しますか？",
                  {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    const TDataListRec& row = Line(i);
    // The parameters are "\r"-separated key=value pairs; PHandle carries this window's native id.
    const std::string params = "DataPath=" + row.LocalPath + "\rDataListRec=" + std::to_string(row.Rec) +
                               "\rPHandle=" + std::to_string(static_cast<long long>(effectiveWinId()));
    // Only a data set that the basic settings really made can be chosen; an empty folder would
    // fail later, when it is opened.
    if (StartScreen(ctx_, kBasicSettingsScreen, params) < 0 || !HasCompanyDatabase(ctx_, row.LocalPath)) return;
    bool chosen = false;
    Busy([&] { chosen = ChooseDataLine(ctx_, Rec(i)); });
    if (chosen) done(1);
}

void TDataSentakuBox::ShowInformation() {
    if (!grid_->isEnabled()) {
        ctx_.Show(MsgKind::Information, "データリストが応答状態ではないので処理は行えません。");
        return;
    }
    const int i = Current();
    if (i < 0) return;
    TDataListRec& row = Rec(i);
    const TConnectionSettings& cs = ctx_.Connection;
    // The period is known if either the start or the end differs from kZeroDate.
    const bool hasPeriod = row.Kishu != kZeroDate || row.Kimatu != kZeroDate;
    if (hasPeriod && row.DataStatus == 0 && HasCompanyDatabase(ctx_, row.LocalPath)) {
        int sound = 1;
        Busy([&] { sound = RunDataCheck(ctx_, cs.ServerName, row.LocalPath, 0, 0); });
        // A check result of 0 marks the line with DataStatus 1 and repaints it.
        if (sound == 0) {
            row.DataStatus = 1;
            PaintLine(i);
        }
    }
    // The keys move the list again afterwards, not the button that opened the details.
    struct BackToList {
        QWidget* grid;
        ~BackToList() {
            grid->activateWindow();
            grid->setFocus();
        }
    } backToList{grid_};
    TDataSyosaiInfoBox details(this, ctx_, {row.LocalPath, row.EntText, row.UpdateLock, SharedNotTaken(row)});
    const int answer = details.exec();
    // A rebuild clears the line's status even if the details are then cancelled.
    if (details.Rebuilt()) {
        row.DataStatus = 0;
        PaintLine(i);
        // The line can be chosen at once, without the focus moving first.
        UpdateButtons();
    }
    if (answer != QDialog::Accepted) return;

    TDataInfomation info(ctx_);
    TDataInfomationRec rec = details.Info();
    rec.DataListName = details.Name();
    rec.UpdateLock = details.UpdateLock();
    // The database is updated only when StateAllowsWork agrees; the row in memory is updated
    // regardless.
    if (StateAllowsWork(ctx_, row.LocalPath)) Busy([&] { info.UpdateDataInfomation(cs.ServerName, row.LocalPath, rec); });
    row.EntText = rec.DataListName;
    // A main row (RowNo 0) shows its name alone; a child gets its 1-based position, so the second
    // child shows "02 name".
    row.DispName = row.RowNo == 0 ? row.EntText : ChildDisplayName(lines_[i].child + 1, row.EntText);
    row.UpdateLock = rec.UpdateLock;
    // The info file is written in mode 0 and in modes above 2, but not in modes 1 and 2.
    if (placeMode_ == 0 || placeMode_ > 2) {
        IniFile file(DataInfoFile(row.LocalPath));
        file.WriteString("DATAINFO", "DATALISTNAME", rec.DataListName);
        file.WriteInteger("DATASTS", "UPDATE_LOCK", rec.UpdateLock);
    }
    // Clearing the state sets the data set free and removes its lock mark.
    if (details.ClearState()) {
        info.SetStatus(row.LocalPath, dsFree);
        row.DataLock = 0;
    }
    // Whoever takes the shared data next sees the name and the lock given here.
    if (placeMode_ == 0 && row.NetDrive == 1) Busy([&] { list_.UpdateServerListSummary(row); });
    PaintLine(i);
    UpdateButtons();
}

void TDataSentakuBox::RefreshList() {
    if (!grid_->isEnabled()) {
        ctx_.Show(MsgKind::Information, "データリストが応答状態ではないので処理は行えません。");
        return;
    }
    if (ctx_.Show(MsgKind::Confirmation, "データリストの更新をおこないます。\rよろしいですか？",
                  {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    // The progress box can be cancelled; the loop checks CancelRequested before each line.
    TxAnimeProgressDialog box("更新中", "データリストの更新中…", true);
    const TConnectionSettings& cs = ctx_.Connection;
    // Damage is recorded per line during the loop and carried by path afterwards, because rows_ is
    // rebuilt.
    std::vector<bool> damaged(lines_.size(), false);
    // The mark tells of each line's own connection here; the chosen data's mark is put back after.
    const int damagedMark = ctx_.Selected.DataDamagedMark;
    Busy(
        [&] {
            if (placeMode_ == 1 || placeMode_ == 2) list_.CloseExtraRowGaps();
            for (int i = 0; i < LineCount() && !box.CancelRequested(); ++i) {
                box.SetInfoLabel(QString("データリスト（%1行目）の更新中…").arg(i + 1));
                TDataListRec& row = Rec(i);
                // Lines already marked with a status are skipped; lines with any Gassan other than
                // 0, 1, 2 or 10 are skipped.
                if (row.DataStatus != 0) continue;
                if (row.Gassan != 0 && row.Gassan != 1 && row.Gassan != 2 && row.Gassan != 10) continue;
                if (HasCompanyDatabase(ctx_, row.LocalPath)) {
                    TDataInfomation info(ctx_);
                    if (placeMode_ == 0) {
                        // The mark is reset for each line, so after RefreshListInfo it reflects
                        // only this line.
                        ctx_.Selected.DataDamagedMark = 0;
                        TDataInfomationRec fresh;
                        if (info.RefreshListInfo(cs.ServerName, row.LocalPath, fresh))
                            list_.UpdateListSummary(row.DataPath, fresh);
                        else if (ctx_.Selected.DataDamagedMark == 1)
                            damaged[i] = true;
                    } else {
                        TDataInfomationRec rec;
                        info.ReadIniFile(cs.ServerName, row.LocalPath, rec);
                        list_.UpdateListSummary(row.DataPath, rec);
                    }
                } else if (!row.EntText.empty()) {
                    // The info file is deleted only for a local (NetDrive 0) line in mode 0.
                    if (placeMode_ == 0 && row.NetDrive == 0) {
                        std::error_code ec;
                        std::filesystem::remove(DataInfoFile(row.LocalPath), ec);
                    }
                    // A main row whose data set is gone is written back as an empty record that
                    // keeps Rec, GroupId, DataPath and NetDrive, and its children are deleted. A
                    // lost child is simply deleted.
                    if (row.RowNo == 0) {
                        // The data set has gone: its row becomes a free row again.
                        TDataListRec emptied;
                        emptied.Rec = row.Rec;
                        emptied.GroupId = row.GroupId;
                        emptied.DataPath = row.DataPath;
                        emptied.NetDrive = row.NetDrive;
                        list_.InsertDataListRecord(emptied);
                        // rows_ is unchanged during the loop, so it still lists the children that
                        // were shown.
                        for (const TDataListRec& child : rows_[lines_[i].main].Children)
                            list_.DeleteDataListChildRecord(child.Rec, child.RowNo);
                    } else {
                        list_.DeleteDataListChildRecord(row.Rec, row.RowNo);
                    }
                }
            }
            // The list is reread after all changes; the result is not checked.
            list_.Execute(1);
            // Shared data taken to this computer tells the shared data list what was read from it.
            if (placeMode_ == 0)
                for (const TDataSentakuRec& main : list_.Rows)
                    for (size_t c = 0; c <= main.Children.size(); ++c) {
                        const TDataListRec& line = c == 0 ? main.Row : main.Children[c - 1];
                        if (line.NetDrive == 1 && line.KyoyuLock == 1 && !line.EntText.empty())
                            list_.UpdateServerListSummary(line);
                    }
        },
        &box);
    ctx_.Selected.DataDamagedMark = damagedMark;
    // What the database said of each line, read afresh; damage found on the way stays marked.
    std::vector<std::string> damagedPaths;
    for (int i = 0; i < LineCount(); ++i)
        if (damaged[i] || Line(i).DataStatus != 0) damagedPaths.push_back(Line(i).LocalPath);
    rows_ = params_.JyokenSet ? FilterDataList(list_.Rows, params_.Conditions) : list_.Rows;
    for (auto& main : rows_) {
        for (const auto& path : damagedPaths) {
            if (main.Row.LocalPath == path) main.Row.DataStatus = 1;
            for (auto& child : main.Children)
                if (child.LocalPath == path) child.DataStatus = 1;
        }
    }
    // FillGrid keeps the focus near the previous row, or on the opened selection.
    FillGrid();
}

void TDataSentakuBox::TakeShared() {
    const int i = Current();
    if (i < 0 || !take_->isEnabled()) return;
    if (ctx_.Show(MsgKind::Confirmation, "共有データの取得を行います。よろしいですか？",
                  {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    // The whole main row and its children are taken, even when a child line is focused.
    TDataSentakuRec& main = rows_[lines_[i].main];
    TxAnimeProgressDialog box("共有データ受信中", "共有データから受信中…", false);
    int result = 0;
    Busy(
        [&] {
            try {
                // Only a main row with NetDrive 1 is taken; otherwise the result stays 0.
                result = main.Row.NetDrive == 1 ? list_.TakeSharedData(main, true) : 0;
            } catch (const ESharedDataError& e) {
                result = 0;
                ctx_.Show(MsgKind::Warning, e.what());
            }
            // Any result other than 1 sets the share status to not taken.
            if (result != 1) TDataInfomation(ctx_).SetShareStatus(main.Row.LocalPath, ssNotTaken);
        },
        &box);
    // On success every line of the group shows as taken (1); otherwise the main row's current lock
    // is kept.
    ShowTaken(lines_[i].main, result == 1 ? 1 : main.Row.KyoyuLock);
}

void TDataSentakuBox::ReturnShared() {
    const int i = Current();
    if (i < 0 || !return_->isEnabled()) return;
    TDataSentakuRec& main = rows_[lines_[i].main];
    const std::string& host = ctx_.Connection.ServerName;
    bool damaged = false;
    Busy([&] {
        damaged = RunDataCheck(ctx_, host, main.Row.LocalPath, 0, 1) == 0;
        // "|| damaged" comes after the call, so every child is checked even after damage is found.
        // Any check returning 0 stops the return.
        for (const auto& child : main.Children) damaged = RunDataCheck(ctx_, host, child.LocalPath, 0, 1) == 0 || damaged;
    });
    if (damaged) {
        ctx_.Show(MsgKind::Warning,
                  "合算・分散データに破損したデータが存在するため、共有データの保管を中止します。\r"
                  "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
                  "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。");
        return;
    }
    if (ctx_.Show(MsgKind::Confirmation, "共有データの保管を行います。よろしいですか？",
                  {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    TxAnimeProgressDialog box("共有データ送信中", "共有データへ送信中…", false);
    int result = 0;
    Busy([&] { result = list_.ReturnSharedData(main, true); }, &box);
    // A successful return shows the group as not taken (0).
    ShowTaken(lines_[i].main, result == 1 ? 0 : main.Row.KyoyuLock);
}

void TDataSentakuBox::ShowTaken(int main, int32_t kyoyuLock) {
    // The lock is set on the main row and every child, then each grid line of that group is
    // repainted.
    rows_[main].Row.KyoyuLock = kyoyuLock;
    for (auto& child : rows_[main].Children) child.KyoyuLock = kyoyuLock;
    for (int l = 0; l < LineCount(); ++l)
        if (lines_[l].main == main) PaintLine(l);
    UpdateButtons();
}

bool TDataSentakuBox::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Status tips from any control appear in hint_, and an empty tip falls back to the grid's
        // own tip. Returning true ends the event here.
        hint_->setText(tip.isEmpty() ? grid_->statusTip() : tip);
        return true;
    }
    return QDialog::event(event);
}

bool TDataSentakuBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without the filter the grid would consume these keys; each one chooses instead.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F12) {
            Choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDataSentakuBox::keyPressEvent(QKeyEvent* event) {
    // Handles F12 when the key reaches the dialog itself.
    if (event->key() == Qt::Key_F12) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDataSentakuBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    grid_->setFocus();
}

void TDataSentakuBox::reject() {
    // Cancelling is ignored while busy work runs.
    if (busy_) return;
    // Giving up puts back the selection the dialog was opened with, if it can still be worked on.
    if (!openedPath_.empty()) {
        // If the opened data set is gone, the operator is told and the session's selection is left
        // as it is.
        if (!HasCompanyDatabase(ctx_, openedPath_)) {
            ctx_.Show(MsgKind::Information, "前回、選択したデータは削除されています。\r");
        } else if (StateAllowsWork(ctx_, openedPath_)) {
            ctx_.Connection.SelectedDataPath = openedPath_;
            ctx_.Selected.SelectedListPath = openedListPath_;
        }
    }
    // The data place is restored whatever happened above.
    ctx_.Selected.DataPlaceRec = openedPlace_;
    QDialog::reject();
}

void TDataSentakuBox::done(int result) {
    // The operator's last data folder, the shared-data switch and the data place shown are kept for
    // the next start.
    if (ctx_.HasDM() && ctx_.DM().IBDatabaseDEF.Connected()) {
        if (DataPlacesHonoured(placeMode_)) KeepDataPlace(ctx_, list_.DataPlaceRec);
        ctx_.DM().fnPutSysDef();
    }
    // QDialog::reject calls done(Rejected), so cancelling also passes through here and keeps these
    // settings.
    QDialog::done(result);
}

}  // namespace rendo
