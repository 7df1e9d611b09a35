#pragma once
#include <QDialog>
#include <string>

#include "SessionContext.h"
#include "DataSyosaiInfo.h"
#include "TDataInfomationRec.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rendo {

//! What the details are opened for: a line of the data selection.
struct TSyosaiLine {
    std::string WorkingPath;
    std::string ListName;  // the line's data list name
    int32_t UpdateLock = 0;
    bool SharedNotTaken = false;
};

//! The details of a data set ("データの詳細情報"): where it is, its state, and its basic information;
//! the data list name and the update lock can be changed and a state left behind cleared.
class TDataSyosaiInfoBox : public QDialog {
    Q_OBJECT
public:
    TDataSyosaiInfoBox(QWidget* parent, TSessionContext& ctx, const TSyosaiLine& line);

    //! After OK: the name, whether the state is to be cleared, and the update lock.
    std::string Name() const;
    bool ClearState() const;
    int32_t UpdateLock() const;

    const TDataInfomationRec& Info() const { return info_; }
    const TSyosaiRules& Rules() const { return rules_; }
    QLineEdit* NameEdit() const { return name_; }
    QCheckBox* ClearBox() const { return clear_; }
    QCheckBox* LockBox() const { return lock_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* RebuildButton() const { return rebuild_; }
    //! Whether the company database was rebuilt while the box was open.
    bool Rebuilt() const { return rebuilt_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TSessionContext& ctx_;
    void Confirm();
    void Rebuild();
    void ReadInfo();
    void ShowInfo();

    TSyosaiLine line_;
    bool rebuilt_ = false;
    QPushButton* rebuild_;

    TDataInfomationRec info_;
    TSyosaiRules rules_;
    QLineEdit* name_;
    QCheckBox* clear_;
    QCheckBox* lock_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace rendo
