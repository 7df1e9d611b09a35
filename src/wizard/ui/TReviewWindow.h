#pragma once
#include <string>

#include <QDialog>

#include "TExportSession.h"

class QLabel;
class QPushButton;
class QTableView;
class QTreeView;

namespace rendo {

class TFiguresModel;
class TFindingsModel;
class TLastFilePart;

//! "内容確認": what the file would hold, looked at before it is written. The findings of the check
//! first, in Japanese, errors before warnings; a finding about an account or sub-account selects its
//! row. Then the figures beside last year's at the same period end, sub-accounts under their account,
//! and, when the export would replace a file, what the new one changes against it.
//! "CSVに保存" writes the figures as rendo-export --preview --format csv does. The window keeps the
//! size the user gave it for the next time.
class TReviewWindow : public QDialog {
    Q_OBJECT
public:
    //! `csvFile`: the file "CSVに保存" offers first.
    TReviewWindow(TInspection inspection, std::string csvFile, QWidget* parent = nullptr);

    //! Writes the CSV to `path`; false after a message when it could not.
    bool SaveCsv(const std::string& path);

    QTableView* Findings() const { return findings_; }
    QTreeView* Figures() const { return figures_; }
    QLabel* CheckSummary() const { return checkSummary_; }
    QLabel* PriorYearNote() const { return priorNote_; }
    QPushButton* SaveCsvButton() const { return saveCsv_; }
    QPushButton* CloseButton() const { return close_; }
    //! "前回のファイルとの差"; none when the export would replace no file.
    TLastFilePart* LastFile() const { return lastFile_; }

    void done(int result) override;

private:
    void ShowFindingRow(int row);
    void AskAndSaveCsv();
    void SizeColumns();

    const TInspection inspection_;
    const std::string csvFile_;
    TFindingsModel* findingsModel_ = nullptr;
    TFiguresModel* figuresModel_ = nullptr;
    QLabel* checkSummary_ = nullptr;
    QLabel* priorNote_ = nullptr;
    TLastFilePart* lastFile_ = nullptr;
    QTableView* findings_ = nullptr;
    QTreeView* figures_ = nullptr;
    QPushButton* saveCsv_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace rendo
