#pragma once
#include <QDialog>
#include <vector>

#include "DataPlaces.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace rendo {

//! The data place manager ("データの場所の設定"): the office's 100 data places on the database
//! server, each with its name and folder. A place is named or renamed, or a named one removed with
//! its data list; what the data sets hold in their folders is never touched.
class TDataPlaceManBox : public QDialog {
    Q_OBJECT
public:
    TDataPlaceManBox(QWidget* parent, TSessionContext& ctx);

    //! Reads the places; false when they could not be read (said why).
    bool LoadPlaces();

    QTableWidget* Grid() const { return grid_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* FolderEdit() const { return folder_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* CloseButton() const { return close_; }
    //! Focuses the line of place `rec`.
    void SelectPlace(int32_t rec);

    //! "登録": names or renames the focused place.
    void SavePlace();
    //! "削除": removes the focused place's name and data list, after asking.
    void RemovePlace();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TDataPlace* Current() const;
    void ShowCurrent();
    void FillGrid();
    //! Says why a change was not made; nothing for a failure already reported.
    void Explain(const TPlaceChange& change);

    TSessionContext& ctx_;
    std::vector<TDataPlace> places_;
    QTableWidget* grid_;
    QLineEdit* name_;
    QLineEdit* folder_;
    QPushButton* save_;
    QPushButton* remove_;
    QPushButton* close_;
};

}  // namespace rendo
