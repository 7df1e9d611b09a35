#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "DataListConditions.h"
#include "TDataListRec.h"
#include "TDataSentakuListCtl.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace rendo {

//! The data selection ("データ選択"): the data sets of the data list that meet the caller's
//! conditions, one line each, with their sub-data sets below them. A line chosen with F12, Enter or
//! a double click becomes the selected data set once it passes the state check (result 1); ESC
//! gives up and puts back the selection the dialog was opened with, if it is still there.
class TDataSentakuBox : public QDialog {
    Q_OBJECT
public:
    TDataSentakuBox(QWidget* parent, TSessionContext& ctx, const TDataSelectionParams& params);

    //! Reads the data list; false when it could not be read (said why).
    bool LoadList();

    QTableWidget* Grid() const { return grid_; }
    QPushButton* ChooseButton() const { return choose_; }
    QPushButton* EscButton() const { return esc_; }
    QToolButton* InfoButton() const { return info_; }
    QToolButton* RefreshButton() const { return refresh_; }
    QToolButton* TakeButton() const { return take_; }
    QToolButton* ReturnButton() const { return return_; }
    QCheckBox* AutoSharedBox() const { return autoShared_; }
    QLabel* HintArea() const { return hint_; }
    QComboBox* PlaceBox() const { return place_; }
    QPushButton* PlaceSettingsButton() const { return placeSettings_; }
    //! The data list row of a grid line.
    const TDataListRec& Line(int index) const;
    int LineCount() const { return static_cast<int>(lines_.size()); }
    //! Whether F12 would choose the focused line now.
    bool CanChoose() const;

    //! Chooses the focused line (F12, Enter, double click).
    void Choose();
    void ShowInformation();
    void RefreshList();
    void TakeShared();
    void ReturnShared();
    //! Lists the data sets of the data place at `index` of the drop-down.
    void ChoosePlace(int index);
    //! "設定": the data place manager, then the places and the list afresh.
    void ManagePlaces();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    TSessionContext& ctx_;
    struct TLineRef {
        int main;
        int child;  // -1 for the main row
    };
    TDataListRec& Rec(int index);
    int Current() const;
    bool SharedNotTaken(const TDataListRec& row) const;
    void FillGrid();
    void PaintLine(int index);
    void UpdateButtons();
    //! A main line and its sub-data sets taken to this computer (1) or not (0), redrawn.
    void ShowTaken(int main, int32_t kyoyuLock);
    //! The question of a free line without data: "QnKihonWiz" makes a data set there, which is chosen.
    void CreateDataSet(int index);
    //! Fills the drop-down with the named data places, the operator's last choice selected.
    void LoadPlaces(int32_t wanted);
    //! Runs long work with the dialog taking no input; exceptions are shown.
    bool Busy(const std::function<void()>& work, class TxAnimeProgressDialog* progress = nullptr);

    TDataSelectionParams params_;
    int placeMode_;
    TDataSentakuListCtl list_;
    TDataSentakuRecArray rows_;
    std::vector<TLineRef> lines_;
    std::string openedPath_;      // the selection the dialog was opened with
    std::string openedListPath_;
    int32_t openedPlace_ = 0;     // the data place of that selection
    bool placesLoaded_ = false;
    bool busy_ = false;

    QToolButton* take_;
    QToolButton* return_;
    QToolButton* info_;
    QToolButton* refresh_;
    QComboBox* place_;
    QPushButton* placeSettings_;
    QCheckBox* autoShared_;
    QTableWidget* grid_;
    QLabel* hint_;
    QPushButton* esc_;
    QPushButton* choose_;
};

}  // namespace rendo
